/*
 * Runs a button that either confirms the chosen skin or first asks for a rewarded video. OnStart
 * finds the icon and hooks the press; OnUpdate copies the stored skin into `number`, and OnClick
 * works from that copy. GrantUnlock writes the unlock mark to the store, where a later OnClick
 * reads it and goes on to Confirm.
 */
#include "frontend/Xuanzepf.h"

#include "engine/core/Diagnostics.h"
#include "engine/core/GameObject.h"
#include "engine/core/Registration.h"
#include "engine/core/Runtime.h"
#include "engine/core/Str.h"
#include "engine/core/Transform.h"
#include "engine/store/Store.h"
#include "engine/ui/Button.h"
#include "frontend/MainScene_PP.h"
#include "gameflow/PersistentKeys.h"
#include "gameflow/SceneLinks.h"
#include "platform/ads/AdvertisingBridge.h"

void Xuanzepf::OnStart() {
  const auto& children = GetTransform().GetChildren();
  if (children.empty()) {
    hr::ReportSkip(*this, "this button has no child to be its video icon", "finding the video icon");
  } else {
    // A child found here replaces what the scene set in Videoicon; with no child, that value
    // stays.
    Videoicon = &children.front()->GetGameObject();
  }
  // Sampled once, for the icon only: OnClick asks the bridge again at each press.
  isgg0 = hr::AdvertisingBridge::Ensure(GetRuntime()).GetAdMode() == 0;
  if (isgg0) gameflow::SetShown(*this, "Videoicon", Videoicon, false, gameflow::Need::Optional);

  hr::Button* button = GetGameObject().GetComponent<hr::Button>();
  if (!button) {
    hr::ReportSkip(*this, "no Button on this object", "taking over its press");
    return;
  }
  // The listener lives with the button, which lives with this object; the handle covers the
  // rest (a press after this component was removed does nothing).
  button->AddListener([self = hr::Ref<Xuanzepf>(this)] {
    if (Xuanzepf* live = self.Get()) live->OnClick();
  });
}

void Xuanzepf::OnUpdate() {
  const hr::Store* store = GetRuntime().GetService<hr::Store>();
  if (!store) {
    hr::ReportSkipOnce(*this, "no persistent store is installed", "showing the video icon");
    return;
  }
  // Read before the icon test, so a button without an icon still has the current skin for its
  // press.
  number = store->GetInt(PersistentKeys::kSelectedTexture, 0);
  hr::GameObject* icon = Videoicon.Get();
  if (!icon) return;  // told when it started
  const bool needsVideo =
      !isgg0 && number != 0 && store->GetInt(PersistentKeys::SkinUnlockKey(number), 0) == 0;
  // Skin 4 with adverts on and no mark needs the icon; once its key holds 1 it does not. SetActive
  // runs only when that answer changes.
  if (icon->IsActiveSelf() != needsVideo) icon->SetActive(needsVideo);
}

void Xuanzepf::OnClick() {
  hr::AdvertisingBridge& bridge = hr::AdvertisingBridge::Ensure(GetRuntime());
  // With adverts off the press confirms without a store or an unlock mark.
  if (bridge.GetAdMode() == 0) {
    Confirm();
    return;
  }
  hr::Store* store = gameflow::GetStore(*this, "unlocking the skin");
  if (!store) return;
  if (store->GetInt(PersistentKeys::SkinUnlockKey(number), 0) != 0) {
    Confirm();
    return;
  }
  // The reward runs later, once, on the main thread: it keeps the skin it was asked for.
  hr::Runtime& runtime = GetRuntime();
  // The runtime is captured by reference, so it must still exist when the reward runs; the button
  // may be gone by then and is held by a handle.
  bridge.ShowRewardedVideo(
      [self = hr::Ref<Xuanzepf>(this), &runtime, skin = number] { GrantUnlock(self, runtime, skin); });
}

void Xuanzepf::GrantUnlock(hr::Ref<Xuanzepf> button, hr::Runtime& runtime, int skin) {
  Xuanzepf* live = button.Get();
  // The mark is stored even when the button is gone, which is why the store comes from the runtime
  // and not from the button.
  if (hr::Store* store = runtime.GetService<hr::Store>()) {
    store->SetInt(PersistentKeys::SkinUnlockKey(skin), 1);
  } else if (live) {
    hr::ReportSkip(*live, "no persistent store is installed", hr::Str("keeping the unlock of skin ", skin));
  } else {
    hr::ReportSkip("Xuanzepf", "no persistent store is installed", hr::Str("keeping the unlock of skin ", skin));
  }
  // If another skin is selected by now, the next OnUpdate sets the icon to suit that one.
  if (live) gameflow::SetShown(*live, "Videoicon", live->Videoicon, false, gameflow::Need::Optional);
}

void Xuanzepf::Confirm() {
  if (MainScene_PP* main = MainScene_PP::instance.Get()) {
    main->OnOkay();
  } else {
    hr::ReportSkip(*this, "no title screen controller (MainScene_PP) in the scene",
                   "going back to the main menu");
  }
}

namespace {

const auto kRegistration = hr::Registration<Xuanzepf>("Xuanzepf")
    .Field("Videoicon", &Xuanzepf::Videoicon)
    .Field("number", &Xuanzepf::number)
    .Field("isgg0", &Xuanzepf::isgg0)
    .Operation("OnClick", &Xuanzepf::OnClick);

}  // namespace

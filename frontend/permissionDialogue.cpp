/*
 * Asks a consent question and passes control on to the next scene. OnCreate looks for the mark
 * that the question was asked and, if it is there, runs loadLevel without waiting for a button.
 * Otherwise consent stores the answer and the mark and swaps the answer buttons for the close
 * button. The store alone carries the result from one start to the next.
 */
#include "frontend/permissionDialogue.h"

#include "engine/core/Diagnostics.h"
#include "engine/core/GameObject.h"
#include "engine/core/Registration.h"
#include "engine/core/Runtime.h"
#include "engine/scenes/SceneFiles.h"
#include "engine/store/Store.h"
#include "engine/ui/Text.h"
#include "frontend/ConsentSettings.h"
#include "gameflow/SceneLinks.h"
#include "platform/host/Host.h"

using gameflow::SetShown;

namespace {
// The design's name of the scene after the dialog: the start of the game, our title screen.
constexpr std::string_view kStartSceneName = "init";
constexpr int kTitleScene = 0;
}  // namespace

void permissionDialogue::OnCreate() {
  const hr::Store* store = gameflow::GetStore(*this, "reading whether the question was asked");
  // A missing store counts as not asked, so the dialog stays up.
  if (!store || store->GetInt(PersistentKeys::kFirstTime, 0) != 1) return;
  // Nothing of the dialog is shown on the way through.
  GetGameObject().SetActive(false);
  loadLevel();
}

const std::string& permissionDialogue::GetPrivacyUrl() const {
  const std::string& option = frontend::ConsentSettings::Current().privacyUrl;
  // An empty option means none was given.
  return option.empty() ? privacyURL : option;
}

void permissionDialogue::openUrl() { hr::Host::OpenUrl(GetPrivacyUrl()); }

void permissionDialogue::consent(bool val) {
  hr::Store* store = gameflow::GetStore(*this, "recording the answer");
  // Without a store the message and buttons still change, but neither the answer nor the mark is
  // recorded.
  if (store) store->SetInt(answerKey, val ? 1 : 0);
  gameflow::SetLabelText(*this, "privacyText", privacyText,
                         val ? consentMessageAccepted : consentMessageDisagreed);
  SetShown(*this, "closeButton", closeButton, true);
  SetShown(*this, "consentButtonsPanel", consentButtonsPanel, false);
  if (!store) return;
  // Written after the answer and only on this path, so the mark is not set by a dialog that was
  // merely shown or cancelled.
  store->SetInt(PersistentKeys::kFirstTime, 1);
  // Both writes reach the disk before the next scene loads.
  store->Save();
}

void permissionDialogue::loadLevel() {
  const hr::BuildList* list = hr::GetBuildList(GetRuntime());
  // "init" with no build list, or with a list that lacks it, loads scene 0; "init" in the list
  // goes by name. Any other name skips this fallback, even when the list lacks it.
  if (sceneName == kStartSceneName && (!list || list->Find(sceneName) < 0)) {
    GetRuntime().RequestLoad(hr::SceneRequest::ByIndex(kTitleScene));
    return;
  }
  if (sceneName.empty()) {
    hr::ReportSkip(*this, "sceneName is empty", "loading the next scene");
    return;
  }
  // A name the build list lacks is refused by the load, with its reason; this scene stays.
  GetRuntime().RequestLoad(hr::SceneRequest::ByName(sceneName));
}

void permissionDialogue::cancel() { GetRuntime().Quit(0); }

namespace {

const auto kRegistration = hr::Registration<permissionDialogue>("permissionDialogue")
    .Field("privacyURL", &permissionDialogue::privacyURL)
    .Field("sceneName", &permissionDialogue::sceneName)
    .Field("answerKey", &permissionDialogue::answerKey)
    .Field("privacyText", &permissionDialogue::privacyText)
    .Field("consentMessageAccepted", &permissionDialogue::consentMessageAccepted)
    .Field("consentMessageDisagreed", &permissionDialogue::consentMessageDisagreed)
    .Field("closeButton", &permissionDialogue::closeButton)
    .Field("consentButtonsPanel", &permissionDialogue::consentButtonsPanel)
    .Operation("openUrl", &permissionDialogue::openUrl)
    .Operation("consent", &permissionDialogue::consent)
    .Operation("loadLevel", &permissionDialogue::loadLevel)
    .Operation("cancel", &permissionDialogue::cancel);

}  // namespace

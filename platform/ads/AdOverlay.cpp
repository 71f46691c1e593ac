/*
 * Builds the advert and toast panels in code and keeps them in step with the advertising bridge.
 * Build creates the whole object tree once, with both canvases off, and stores references to the
 * parts that change. From then on OnLateUpdate reads the bridge's state each frame and copies it
 * into those parts. The only way back is the close button, which calls CloseAdvert on the bridge;
 * the panel then disappears when the bridge reports that nothing is showing.
 */
#include "platform/ads/AdOverlay.h"

#include <algorithm>

#include "engine/core/Assets.h"
#include "engine/core/Registration.h"
#include "engine/core/Runtime.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiImage.h"
#include "platform/ads/AdvertisingBridge.h"

namespace hr {
namespace {

// Above every panel of the game, the toasts above the adverts.
constexpr int kAdvertSortOrder = 1000;
constexpr int kToastSortOrder = 1001;
constexpr Color kCardColor{0.11f, 0.12f, 0.16f, 1.0f};
constexpr Color kAccent{0.95f, 0.62f, 0.12f, 1.0f};

GameObject& Child(GameObject& parent, const char* name) {
  return *parent.GetScene().CreateObject(name, &parent.GetTransform());
}

// Reuses a RectTransform that is already there, so an object doesn't end up with a second one.
RectTransform& Rect(GameObject& object) {
  auto* rect = object.GetComponent<RectTransform>();
  return rect ? *rect : *object.AddComponent<RectTransform>();
}

UiImage& Panel(GameObject& object, const Color& color, bool rounded) {
  auto* image = object.AddComponent<UiImage>();
  image->color = color;
  if (rounded) {
    // Sliced drawing keeps the sprite's corners at their size, so one rounded sprite serves the
    // card, the bar and the buttons alike.
    image->sprite = object.GetRuntime().GetAssets().Load<Sprite>("builtin:panel");
    image->imageType = ImageType::Sliced;
  }
  return *image;
}

Text& Label(GameObject& object, int size, TextAnchor alignment, const Color& color) {
  auto* text = object.AddComponent<Text>();
  text->fontSize = size;
  text->alignment = alignment;
  text->color = color;
  return *text;
}

}  // namespace

// Everything between BeginBatch and EndBatch has to run through; an early return added here would
// leave the batch open.
AdOverlay& AdOverlay::Build(GameObject& bridgeObject, AdvertisingBridge& bridge) {
  Runtime& runtime = bridgeObject.GetRuntime();
  runtime.BeginBatch();
  GameObject& root = Child(bridgeObject, "Advert overlay");
  auto* overlay = root.AddComponent<AdOverlay>();
  overlay->bridge_ = &bridge;

  // The advert: a shade over the whole screen (it also takes every touch) and a card.
  GameObject& advert = Child(root, "Advert");
  auto* advertCanvas = advert.AddComponent<Canvas>();
  advertCanvas->sortOrder = kAdvertSortOrder;
  // Off until OnLateUpdate sees an advert, so the freshly built panel doesn't flash up.
  advertCanvas->SetEnabled(false);
  overlay->advertCanvas_ = advertCanvas;
  GameObject& shade = Child(advert, "Shade");
  Rect(shade).Stretch();
  Panel(shade, {0.0f, 0.0f, 0.0f, 0.82f}, false);

  GameObject& card = Child(advert, "Card");
  Rect(card).Place({0.5f, 0.5f}, {760.0f, 420.0f});
  Panel(card, kCardColor, true);

  GameObject& title = Child(card, "Title");
  // Vertical offsets grow downwards from the anchor: title, body and bar sit at 40, 140 and 250
  // from the card's top edge, while the close button uses -60 from the bottom edge.
  Rect(title).Place({0.5f, 0.0f}, {700.0f, 60.0f}, {0.0f, 40.0f});
  overlay->title_ = &Label(title, 40, TextAnchor::MiddleCenter, kAccent);

  GameObject& body = Child(card, "Body");
  Rect(body).Place({0.5f, 0.0f}, {680.0f, 120.0f}, {0.0f, 140.0f});
  overlay->body_ = &Label(body, 26, TextAnchor::MiddleCenter, Color::White());

  GameObject& bar = Child(card, "Progress");
  Rect(bar).Place({0.5f, 0.0f}, {600.0f, 22.0f}, {0.0f, 250.0f});
  Panel(bar, {0.22f, 0.24f, 0.29f, 1.0f}, true);
  overlay->progressBar_ = &bar;
  GameObject& fill = Child(bar, "Fill");
  Rect(fill).Stretch();
  UiImage& fillImage = Panel(fill, kAccent, true);
  // Replaces the Sliced type that Panel has just set; the fill amount set in OnLateUpdate needs
  // the Filled type to show as a growing bar.
  fillImage.imageType = ImageType::Filled;
  fillImage.fillMethod = FillMethod::Horizontal;
  overlay->progress_ = &fillImage;

  GameObject& close = Child(card, "Close");
  Rect(close).Place({0.5f, 1.0f}, {220.0f, 64.0f}, {0.0f, -60.0f});
  Panel(close, kAccent, true);
  auto* closeButton = close.AddComponent<Button>();
  // The listener holds a handle instead of the raw pointer, so a click after the bridge is gone
  // does nothing.
  Ref<AdvertisingBridge> bridgeRef(&bridge);
  closeButton->AddListener([bridgeRef] {
    if (AdvertisingBridge* live = bridgeRef.Get()) live->CloseAdvert();
  });
  overlay->close_ = closeButton;
  GameObject& closeLabel = Child(close, "Label");
  Rect(closeLabel).Stretch();
  Label(closeLabel, 26, TextAnchor::MiddleCenter, {0.05f, 0.05f, 0.05f, 1.0f}).text = "关闭 Close";

  // Toasts: a pill near the bottom of the screen.
  GameObject& toast = Child(root, "Toast");
  auto* toastCanvas = toast.AddComponent<Canvas>();
  toastCanvas->sortOrder = kToastSortOrder;
  toastCanvas->SetEnabled(false);
  overlay->toastCanvas_ = toastCanvas;
  GameObject& pill = Child(toast, "Pill");
  Rect(pill).Place({0.5f, 1.0f}, {640.0f, 64.0f}, {0.0f, -110.0f});
  Panel(pill, {0.05f, 0.05f, 0.07f, 0.88f}, true);
  GameObject& toastText = Child(pill, "Text");
  Rect(toastText).Stretch({16.0f, 0.0f, 16.0f, 0.0f});
  overlay->toast_ = &Label(toastText, 26, TextAnchor::MiddleCenter, Color::White());
  runtime.EndBatch();
  return *overlay;
}

Button* AdOverlay::GetCloseButton() const { return close_.Get(); }

// Reads the canvas and not the bridge, so a change in the bridge shows up here only after the next
// OnLateUpdate.
bool AdOverlay::IsShowingAdvert() const {
  const Canvas* canvas = advertCanvas_.Get();
  return canvas && canvas->IsEnabled();
}

bool AdOverlay::IsShowingToast() const {
  const Canvas* canvas = toastCanvas_.Get();
  return canvas && canvas->IsEnabled();
}

void AdOverlay::OnLateUpdate() {
  const AdvertisingBridge* bridge = bridge_.Get();
  // With the bridge gone, both canvases stay as they last were.
  if (!bridge) return;
  const AdKind showing = bridge->GetShowing();
  if (Canvas* canvas = advertCanvas_.Get()) canvas->SetEnabled(showing != AdKind::None);
  if (showing != AdKind::None) {
    const bool video = showing == AdKind::RewardedVideo;
    const bool domestic = bridge->IsDomestic();
    if (Text* title = title_.Get()) {
      title->text = video ? (domestic ? "奖励视频" : "Rewarded video") : (domestic ? "广告" : "Advertisement");
    }
    if (Text* body = body_.Get()) {
      body->text = video ? (domestic ? "观看完整视频可获得奖励" : "Watch the full video for a reward")
                         : (domestic ? "高楼 · 新关卡即将上线" : "Highrise · new floors coming soon");
    }
    const float length = bridge->GetShowingLength();
    if (UiImage* fill = progress_.Get()) {
      // 3 s into a 12 s video fills 0.25 of the bar. The clamp holds it at full if the time runs
      // past the length, and a length of zero shows it full instead of dividing by zero.
      fill->SetFillAmount(length > 0.0f ? std::clamp(bridge->GetShowingSeconds() / length, 0.0f, 1.0f) : 1.0f);
    }
    // The fill is a child of the bar's object, so hiding that object for interstitials removes
    // both.
    if (GameObject* bar = progressBar_.Get()) bar->SetActive(video);
    // The whole button object is switched off until the bridge allows closing, so there is nothing
    // to press before that.
    if (Button* close = close_.Get()) close->GetGameObject().SetActive(bridge->CanClose());
  }
  // Toasts are handled apart from the advert: an empty text means none, and one can appear with or
  // without an advert behind it.
  const bool toastShown = !bridge->GetToast().empty();
  if (Canvas* canvas = toastCanvas_.Get()) canvas->SetEnabled(toastShown);
  // The label is left alone while the toast is hidden, so it is written only when it can be seen.
  if (Text* toast = toast_.Get(); toast && toastShown) toast->text = bridge->GetToast();
}

namespace {
// No fields are registered, since the references are filled by Build and not by a scene.
const auto kRegistration = Registration<AdOverlay>("AdOverlay");
}  // namespace

}  // namespace hr

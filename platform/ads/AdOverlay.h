// What the simulated advert channel shows: a full-screen advert card (an interstitial, or a
// rewarded video with its progress bar) with a close button once closing is allowed, and toasts.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Handle.h"

namespace hr {

class AdvertisingBridge;
class Button;
class Canvas;
class GameObject;
class Text;
class UiImage;

// Built by the bridge under its own object, so it lives as long as the bridge does.
class AdOverlay : public Component {
public:
  // Makes the overlay's objects under `bridgeObject`.
  static AdOverlay& Build(GameObject& bridgeObject, AdvertisingBridge& bridge);

  // Brings what is shown up to date with the bridge's state (each late frame).
  void OnLateUpdate() override;

  // The close button (for tests and the bot).
  Button* GetCloseButton() const;
  bool IsShowingAdvert() const;
  bool IsShowingToast() const;

private:
  Ref<AdvertisingBridge> bridge_;
  Ref<Canvas> advertCanvas_;
  Ref<Canvas> toastCanvas_;
  Ref<Text> title_;
  Ref<Text> body_;
  Ref<UiImage> progress_;
  Ref<GameObject> progressBar_;
  Ref<Button> close_;
  Ref<Text> toast_;
};

}  // namespace hr

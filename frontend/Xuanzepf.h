// The character panel's confirm button, with its video icon (the button's first child). With
// adverts on, a skin other than skin 0 shows the icon until a watched rewarded video unlocked it
// ("SelectedTexture" followed by the skin number holds 1); pressing then asks for that video and
// keeps the panel open. Confirming goes back to the main menu (MainScene_PP::OnOkay).
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Handle.h"

namespace hr {
class GameObject;
}

class Xuanzepf : public hr::Component {
public:
  hr::Ref<hr::GameObject> Videoicon;  // the first child of this object, found when it starts
  int number = 0;       // the stored skin, read every frame
  bool isgg0 = false;   // adverts were off when the button started

  // The press: confirms, or asks for the video that unlocks the skin shown (skin 0 too: its
  // icon never shows, yet with adverts on it needs its video like any other).
  void OnClick();

  // Finds the icon, notes the advert mode and takes over its own button's press.
  void OnStart() override;
  // Shows the icon exactly while the stored skin needs its video.
  void OnUpdate() override;

private:
  void Confirm();
  // The reward of a watched video for skin `skin`; runs later, maybe after the button went.
  static void GrantUnlock(hr::Ref<Xuanzepf> button, hr::Runtime& runtime, int skin);
};

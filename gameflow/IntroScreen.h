// The screen while a level intro runs: the play controls (the HUD, the touch controls) draw
// nothing and take no finger, whatever the game flow has switched on (ShowUI still runs where it
// does; the canvases are held back, not switched off), and a skip button is shown while the
// intro plays on (not while the game stands frozen before play). The button ends the intro
// exactly as its end does.
#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"

namespace hr {
class Canvas;
}

class IntroScreen : public hr::Component {
public:
  // [SECTION] Set in the scene
  hr::Ref<hr::GameObject> SkipButton;                // shown while an intro plays
  std::vector<hr::Ref<hr::Canvas>> HideWhileIntro;   // held back while an intro runs

  // The skip button's call: ends the running intro now (nothing when none runs).
  void SkipIntro();

  // Whether an intro ran in the last frame's check.
  bool IsIntroShown() const { return introShown_; }

  void OnUpdate() override;
  void OnDisable() override;

private:
  void Hold(bool held);

  bool introShown_ = false;
};

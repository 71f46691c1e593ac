// The back key during play: Escape (the phone's back button) or a controller's Start presses the
// pause button while it is shown, and the resume button while the paused panel is up, exactly as
// a tap on them would. Nothing happens while neither is shown (the intro, the result panels).
//
// The player's absence pauses play the same way: when the window loses the focus the pause button
// is pressed as a tap would; when the program is minimised or sent to the background the pause
// takes hold at once (the loop may not run again until the player is back), and a pause already
// pending freezes at once. Only during play (the game controller in `Start`, the pause button
// shown, no paused panel up yet); coming back does nothing: resuming is the player's.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Handle.h"

namespace hr {
class Button;
}

class PauseKey : public hr::Component {
public:
  hr::Ref<hr::Button> Pause;   // the in-play pause button
  hr::Ref<hr::Button> Resume;  // the paused panel's resume button

  void OnUpdate() override;

  // The window lost (false) or regained (true) the focus.
  void OnApplicationFocus(const bool& hasFocus);
  // The program was minimised or sent to the background (true), or is back (false).
  void OnApplicationPause(const bool& paused);

private:
  // Pauses play for the player's absence; `atOnce` when frames may stop before the freeze.
  void PauseForAbsence(bool atOnce, const char* why);
};

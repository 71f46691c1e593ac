// The back key during play: Escape (the phone's back button) or a controller's Start presses the
// pause button while it is shown, and the resume button while the paused panel is up, exactly as
// a tap on them would. Nothing happens while neither is shown (the intro, the result panels).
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
};

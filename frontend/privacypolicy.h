// The in-game privacy text: a button opens it over the screen, a cross closes it.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Handle.h"

namespace hr {
class GameObject;
}

class privacypolicy : public hr::Component {
public:
  // [SECTION] Set in the scene
  hr::Ref<hr::GameObject> scrollview;     // the privacy text
  hr::Ref<hr::GameObject> crossbt;        // its close button
  hr::Ref<hr::GameObject> privacyButton;  // the button that opens it

  // [SECTION] Operations
  // Shows the text and its close button, hides the opening button.
  void OnPrivacyButtonClicked();
  // The other way round.
  void OnExitButtonClicked();
};

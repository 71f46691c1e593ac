// A title-screen panel whose own controller is still to come (rating, skins): its close button
// plays the click sound and hides it.
#pragma once

#include "engine/core/Component.h"

class PlaceholderPanel : public hr::Component {
public:
  // Plays the click sound and hides this panel.
  void Close();
};

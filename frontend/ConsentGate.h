// Sends the program's first title screen on to the consent scene while the consent question has
// not been answered ("firstTime" is not 1). Only the scene the program starts with asks: a title
// screen reached later (from the game, from the consent scene) stays, and a run started on
// another scene (--scene 1) is not asked.
#pragma once

#include <string>

#include "engine/core/Component.h"

class ConsentGate : public hr::Component {
public:
  std::string consentScene = "consent";  // the scene holding permissionDialogue; set in the scene

  // Whether the consent scene is loaded next (asked in this scene's creation).
  bool IsSendingOn() const { return sendingOn_; }

  void OnCreate() override;

private:
  bool sendingOn_ = false;
};

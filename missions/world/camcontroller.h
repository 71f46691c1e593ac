// The level camera sweep: before play the intro camera follows each of the level's camera points
// in turn, then the main camera takes over and the game waits, frozen, for the play button. Its
// object is tagged "camcontrol" for the game controller.
#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"

class camcontroller : public hr::Component {
public:
  hr::Ref<hr::GameObject> Maincam;
  hr::Ref<hr::GameObject> introcam;                // carries the follow camera
  hr::Ref<hr::GameObject> campoint;                // followed by lastcam
  std::vector<hr::Ref<hr::GameObject>> camposition;
  int num = 0;                                     // the next camera point
  int currentLevel = 0;

  // One step of the sweep; calls itself again after 0 s until the points are done.
  void swichposition();
  void lastcam();

  void OnStart() override;

private:
  void SetPlayButtonShown(bool shown);
  void Follow(hr::GameObject* target);
};

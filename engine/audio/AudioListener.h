// The ear of the scene: puts the audio system's listener where its object is, usually the main
// camera.
#pragma once

#include "engine/core/Component.h"

namespace hr {

// One should be active at a time; with several, the last one updated in the frame wins. It
// follows its object at the end of every frame.
class AudioListener : public Component {
public:
  void OnLateUpdate() override;
};

}  // namespace hr

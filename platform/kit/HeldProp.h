// Holds its object in a socket of a modelled body every frame, after the body's clips are
// sampled: the title's hero holds its rifle in "Grip.R" without a motor or weapon slots (an
// armed character's motor and CharacterAnimation place its weapons themselves).
//
//   { "name": "Rifle", "components": [ { "type": "HeldProp", "Body": "#heroBody" },
//                                      { "type": "SkinnedMeshRenderer", "model": "models/rifle.glb" } ] }
#pragma once

#include <string>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"

namespace hr {

class SkinnedMeshRenderer;

class HeldProp final : public Component {
public:
  // [SECTION] Set in the scene
  Ref<SkinnedMeshRenderer> Body;  // the modelled body that holds this object
  std::string Socket = "Grip.R";  // the joint or socket of its model

  void OnLateUpdate() override;
};

}  // namespace hr

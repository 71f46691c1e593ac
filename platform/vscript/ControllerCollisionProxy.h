// ControllerCollisionProxy: the event source of character-controller contacts. It reports to
// the handlers graphs attach every collider its object's character controller touches while it
// moves ("OnControllerColliderHit", during CharacterController::Move). Graphs fetch it, or add
// it when absent.
#pragma once

#include "engine/core/Component.h"
#include "engine/physics/Collision.h"
#include "platform/vscript/EventHandlers.h"

namespace hr::vscript {

class ControllerCollisionProxy;

// The contact's nine items (hit object, controller, collider, rigid body, transform, point,
// normal, move direction, move length); its pointers are valid for the call only.
using ControllerHitHandlers = EventHandlers<ControllerCollisionProxy, ControllerColliderHit>;

class ControllerCollisionProxy final : public Component {
public:
  ControllerHitHandlers onControllerColliderHit;

  // The object's proxy, added when it has none.
  static ControllerCollisionProxy& FetchOrAdd(GameObject& object);

  // The physics message.
  void OnControllerColliderHit(const ControllerColliderHit& hit);
};

}  // namespace hr::vscript

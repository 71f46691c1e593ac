// ControllerCollisionProxy: the event source of character-controller contacts. It reports to
// the handlers graphs attach every collider its object's character controller touches while it
// moves ("OnControllerColliderHit", during CharacterController::Move). Graphs fetch it, or add
// it when absent.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/physics/Collision.h"
#include "platform/vscript/EventHandlers.h"

namespace hr::vscript {

class ControllerCollisionProxy;

// The contact's nine items (hit object, controller, collider, rigid body, transform, point,
// normal, move direction, move length); its pointers are valid for the call only.
using ControllerHitHandlers = EventHandlers<ControllerCollisionProxy, ControllerColliderHit>;

// A contact's nine items as a graph keeps them from one report to the next (handles, not
// pointers).
struct ControllerHitData {
  Ref<GameObject> hitObject;
  Ref<CharacterController> controller;
  Ref<Collider> collider;
  Ref<Rigidbody> rigidbody;
  Ref<GameObject> transform;  // the object whose transform was hit
  Vec3 point{0.0f};
  Vec3 normal{0.0f};
  Vec3 moveDirection{0.0f};
  float moveLength = 0.0f;

  // Keeps the items of `hit`.
  void Take(const ControllerColliderHit& hit);
};

class ControllerCollisionProxy final : public Component {
public:
  ControllerHitHandlers onControllerColliderHit;

  // The object's proxy, added when it has none.
  static ControllerCollisionProxy& FetchOrAdd(GameObject& object);

  // The physics message.
  void OnControllerColliderHit(const ControllerColliderHit& hit);
};

}  // namespace hr::vscript

/*
 * Passes each controller contact on to the handlers graphs have attached, and copies a contact's
 * items into handles for graphs that need them later.
 */
#include "platform/vscript/ControllerCollisionProxy.h"

#include "engine/core/GameObject.h"
#include "engine/core/Registration.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/Rigidbody.h"

namespace hr::vscript {

void ControllerHitData::Take(const ControllerColliderHit& hit) {
  hitObject = hit.gameObject;
  controller = hit.controller;
  collider = hit.collider;
  rigidbody = hit.rigidbody;
  // The transform is kept as its game object, since that is what the handle refers to; a hit
  // without a transform leaves it empty.
  transform = hit.transform ? &hit.transform->GetGameObject() : nullptr;
  point = hit.point;
  normal = hit.normal;
  moveDirection = hit.moveDirection;
  moveLength = hit.moveLength;
}

ControllerCollisionProxy& ControllerCollisionProxy::FetchOrAdd(GameObject& object) {
  // Reusing the present proxy keeps all graphs on one handler list.
  if (auto* proxy = object.GetComponent<ControllerCollisionProxy>()) return *proxy;
  return *object.AddComponent<ControllerCollisionProxy>();
}

void ControllerCollisionProxy::OnControllerColliderHit(const ControllerColliderHit& hit) {
  onControllerColliderHit.Raise(*this, hit);
}

namespace {
const auto kRegistration =
    Registration<ControllerCollisionProxy>("ControllerCollisionProxy")
        .Message<ControllerColliderHit>("OnControllerColliderHit",
                                        &ControllerCollisionProxy::OnControllerColliderHit);
}  // namespace

}  // namespace hr::vscript

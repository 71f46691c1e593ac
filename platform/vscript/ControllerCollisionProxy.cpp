#include "platform/vscript/ControllerCollisionProxy.h"

#include "engine/core/GameObject.h"
#include "engine/core/Registration.h"

namespace hr::vscript {

ControllerCollisionProxy& ControllerCollisionProxy::FetchOrAdd(GameObject& object) {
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

/*
 * Hands a character's moves to the physics world of its scene, describes its shape as a capsule
 * and registers its fields by name.
 */
#include "engine/physics/CharacterController.h"

#include "engine/core/GameObject.h"
#include "engine/core/Registration.h"
#include "engine/physics/PhysicsScene.h"

namespace hr {

CollisionFlags CharacterController::Move(const Vec3& motion) {
  PhysicsScene* physics = PhysicsScene::Find(GetScene());
  // This early return leaves flags_ alone, so GetCollisionFlags() still reports the previous move.
  if (!physics || !IsActiveAndEnabled()) return CollisionFlags::None;
  physics->Move(*this, motion);
  // Only PhysicsScene, a friend, can have updated flags_ during the call above.
  return flags_;
}

bool CharacterController::MakeShape(PhysicsScene&, ShapeDesc& shape) const {
  // The fixed Y axis is what keeps the capsule upright.
  shape = ShapeDesc::Capsule(radius, height, ShapeAxis::Y, center);
  return true;
}

namespace {
const auto kRegistration = Registration<CharacterController>("CharacterController")
                               .Base<Collider>()
                               .Field("radius", &CharacterController::radius)
                               .Field("height", &CharacterController::height)
                               .Field("stepOffset", &CharacterController::stepOffset)
                               .Field("slopeLimit", &CharacterController::slopeLimit)
                               .Field("skinWidth", &CharacterController::skinWidth);
}  // namespace

}  // namespace hr

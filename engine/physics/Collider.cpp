/*
 * Keeps each collider entered in the physics world of the scene it belongs to, and describes box,
 * sphere and capsule shapes for that world. Enabling, disabling and changing scene all end in
 * PhysicsScene's Enable() and Disable(); the world itself is looked up from the scene each time,
 * not stored.
 */
#include "engine/physics/Collider.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Registration.h"
#include "engine/core/Runtime.h"
#include "engine/physics/PhysicsScene.h"

namespace hr {

// Null when the scene has no physics world; otherwise the world decides which body this collider
// belongs to.
Rigidbody* Collider::GetAttachedRigidbody() const {
  const PhysicsScene* physics = PhysicsScene::Find(GetScene());
  return physics ? physics->RigidbodyOf(*this) : nullptr;
}

void Collider::OnEnable() { PhysicsScene::Of(GetScene()).Enable(*this); }

void Collider::OnDisable() {
  // Without a world there is nothing to leave, so a null result is simply skipped.
  if (PhysicsScene* physics = PhysicsScene::Find(GetScene())) physics->Disable(*this);
}

void Collider::OnSceneChanged() {
  // Kept across a load: the body moves from the old scene's world to the new one's.
  Runtime& runtime = GetRuntime();
  // GetScene() already names the new scene here, so the old world is found by asking the other
  // candidates whether they own this collider.
  for (Scene* scene : {runtime.GetActiveScene(), &runtime.GetPersistentScene()}) {
    if (!scene || scene == &GetScene()) continue;
    if (PhysicsScene* physics = PhysicsScene::Find(*scene); physics && physics->Owns(*this)) physics->Disable(*this);
  }
  // A disabled collider only leaves the old world; OnEnable() enters it in the new one later.
  if (IsActiveAndEnabled()) PhysicsScene::Of(GetScene()).Enable(*this);
}

bool BoxCollider::MakeShape(PhysicsScene&, ShapeDesc& shape) const {
  // Box() is given half extents: a size of 2 becomes 1 each way from the centre.
  shape = ShapeDesc::Box(size * 0.5f, center);
  return true;
}

bool SphereCollider::MakeShape(PhysicsScene&, ShapeDesc& shape) const {
  shape = ShapeDesc::Sphere(radius, center);
  return true;
}

bool CapsuleCollider::MakeShape(PhysicsScene&, ShapeDesc& shape) const {
  // Out-of-range directions are reported by the world as an unknown direction.
  const auto axis = static_cast<ShapeAxis>(std::clamp(direction, 0, 3));
  shape = ShapeDesc::Capsule(radius, height, axis, center);
  return true;
}

namespace {
const auto kCollider = Registration<Collider>("Collider")
                           .Field("isTrigger", &Collider::isTrigger)
                           .Field("center", &Collider::center);
const auto kBox = Registration<BoxCollider>("BoxCollider").Base<Collider>().Field("size", &BoxCollider::size);
const auto kSphere =
    Registration<SphereCollider>("SphereCollider").Base<Collider>().Field("radius", &SphereCollider::radius);
const auto kCapsule = Registration<CapsuleCollider>("CapsuleCollider")
                          .Base<Collider>()
                          .Field("radius", &CapsuleCollider::radius)
                          .Field("height", &CapsuleCollider::height)
                          .Field("direction", &CapsuleCollider::direction);
}  // namespace

}  // namespace hr

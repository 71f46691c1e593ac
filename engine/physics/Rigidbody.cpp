/*
 * Connects a rigid body component to the physics world of the scene its object is in. Each method
 * looks that scene's physics up afresh, so nothing here holds a pointer across a scene change.
 * Where the lookup finds none, the call does nothing, and IsSleeping answers false. The force
 * methods go through Synced first; the others act on the world as it stands.
 */
#include "engine/physics/Rigidbody.h"

#include "engine/core/GameObject.h"
#include "engine/core/Registration.h"
#include "engine/core/Runtime.h"
#include "engine/core/Transform.h"
#include "engine/physics/PhysicsScene.h"

namespace hr {

void Rigidbody::OnEnable() { PhysicsScene::Of(GetScene()).Enable(*this); }

void Rigidbody::OnDisable() {
  if (PhysicsScene* physics = PhysicsScene::Find(GetScene())) physics->Disable(*this);
}

void Rigidbody::OnSceneChanged() {
  Runtime& runtime = GetRuntime();
  // The hook is not told which scene was left, so the active and persistent scenes are asked
  // whether they still own the body.
  for (Scene* scene : {runtime.GetActiveScene(), &runtime.GetPersistentScene()}) {
    if (!scene || scene == &GetScene()) continue;
    // Its colliders move with it and find their way on their own.
    if (PhysicsScene* physics = PhysicsScene::Find(*scene); physics && physics->Owns(*this))
      physics->Disable(*this, false);
  }
  // A body that is inactive or disabled during the move joins the new scene later, through
  // OnEnable.
  if (IsActiveAndEnabled()) PhysicsScene::Of(GetScene()).Enable(*this);
}

namespace {

// The world of the scene, with this body's field changes handed over first.
PhysicsWorld* Synced(Rigidbody& rigidbody) {
  PhysicsScene* physics = PhysicsScene::Find(rigidbody.GetScene());
  if (!physics) return nullptr;
  // A mass set just before a push has to reach the world first, or the push would use the old one.
  physics->SyncRigidbody(rigidbody);
  return &physics->GetWorld();
}

}  // namespace

void Rigidbody::AddForce(const Vec3& force, ForceMode mode) {
  if (PhysicsWorld* world = Synced(*this)) {
    world->AddForce(body_, force, mode);
    // These two modes act at once: an impulse of 6 on a resting 2 kg body should read back as 3
    // m/s without waiting for the step.
    if (mode == ForceMode::Impulse || mode == ForceMode::VelocityChange) velocity = world->GetLinearVelocity(body_);
  }
}

void Rigidbody::AddForceAtPosition(const Vec3& force, const Vec3& worldPoint, ForceMode mode) {
  if (PhysicsWorld* world = Synced(*this)) world->AddForceAtPosition(body_, force, worldPoint, mode);
}

void Rigidbody::AddTorque(const Vec3& torque, ForceMode mode) {
  if (PhysicsWorld* world = Synced(*this)) world->AddTorque(body_, torque, mode);
}

void Rigidbody::MovePosition(const Vec3& position) {
  // The target is a whole pose, so the current rotation fills the other half.
  if (PhysicsScene* physics = PhysicsScene::Find(GetScene())) physics->MoveKinematic(*this, position, GetTransform().GetRotation());
}

void Rigidbody::MoveRotation(const Quat& rotation) {
  if (PhysicsScene* physics = PhysicsScene::Find(GetScene())) physics->MoveKinematic(*this, GetTransform().GetPosition(), rotation);
}

bool Rigidbody::IsSleeping() const {
  const PhysicsScene* physics = PhysicsScene::Find(GetScene());
  return physics && const_cast<PhysicsScene*>(physics)->GetWorld().IsSleeping(body_);
}

void Rigidbody::WakeUp() {
  if (PhysicsScene* physics = PhysicsScene::Find(GetScene())) physics->GetWorld().WakeUp(body_);
}

namespace {
// Initialising this constant does the registering, so no function has to call it.
const auto kRegistration = Registration<Rigidbody>("Rigidbody")
                               .Field("mass", &Rigidbody::mass)
                               .Field("drag", &Rigidbody::drag)
                               .Field("angularDrag", &Rigidbody::angularDrag)
                               .Field("useGravity", &Rigidbody::useGravity)
                               .Field("isKinematic", &Rigidbody::isKinematic)
                               .Field("velocity", &Rigidbody::velocity)
                               .Field("angularVelocity", &Rigidbody::angularVelocity)
                               .Operation("WakeUp", &Rigidbody::WakeUp);
}  // namespace

}  // namespace hr

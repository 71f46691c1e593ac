// Rigidbody: makes its object's colliders (and those of its children without a rigid body of
// their own) one body moved by the simulation, or by code when kinematic. The simulation writes
// the body's pose back to the object's transform after each fixed step; moving the transform
// from code teleports the body.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/physics/PhysicsTypes.h"

namespace hr {

class Rigidbody final : public Component {
public:
  // [Fields] Code may change any of them at run time.
  float mass = 1.0f;                 // kg
  float drag = 0.0f;                 // linear damping, 0..1 per second
  float angularDrag = 0.05f;
  bool useGravity = true;
  bool isKinematic = false;          // moved by code only, pushes dynamic bodies
  Vec3 velocity{0.0f};               // m/s; kept up to date after every fixed step
  Vec3 angularVelocity{0.0f};        // rad/s

  // Force: over the next fixed step; Acceleration: the same without mass; Impulse: at once;
  // VelocityChange: at once, without mass. Ignored while kinematic.
  void AddForce(const Vec3& force, ForceMode mode = ForceMode::Force);
  void AddForceAtPosition(const Vec3& force, const Vec3& worldPoint, ForceMode mode = ForceMode::Force);
  void AddTorque(const Vec3& torque, ForceMode mode = ForceMode::Force);
  // Moves a kinematic body so that it carries what it pushes (a transform change teleports).
  void MovePosition(const Vec3& position);
  void MoveRotation(const Quat& rotation);
  bool IsSleeping() const;
  void WakeUp();

  void OnEnable() override;
  void OnDisable() override;
  void OnSceneChanged() override;

private:
  friend class PhysicsScene;
  BodyId body_;
};

}  // namespace hr

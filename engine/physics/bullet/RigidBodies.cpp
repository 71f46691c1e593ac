// PhysicsWorld's rigid-body calls: kind, mass, gravity, damping, velocities, forces and sleep.
// They act on dynamic bodies only, unless said.
#include <algorithm>
#include <cmath>

#include "engine/core/Str.h"
#include "engine/physics/bullet/WorldImpl.h"

namespace hr {

using phys::BodySlot;
using phys::InertiaOf;
using phys::Report;
using phys::ToBt;
using phys::ToGlm;

// Takes the body out of the world, changes its kind and adds it again. Bullet decides on adding
// whether a body belongs in its non-static list, and AddToWorld files the slot by its roles, so
// changing the kind in place would leave both out of date.
void PhysicsWorld::SetBodyKind(BodyId id, BodyKind kind) {
  Impl& w = *impl_;
  ++w.changes;
  BodySlot* slot = w.Find(id);
  if (!slot || slot->IsCharacter() || slot->kind == kind) return;
  if (kind == BodyKind::Dynamic && slot->shapes.HasMesh()) {
    Report(slot->name, "a mesh collider cannot move with a dynamic body; rigid body ignored");
    return;
  }
  // The negated test also catches NaN. With mass 0 Bullet would store an inverse mass of 0 and
  // forces could not move the body.
  if (kind == BodyKind::Dynamic && !(slot->massKg > 0.0f)) slot->massKg = 1.0f;
  w.RemoveFromWorld(*slot);
  // This reads the old kind, so it must come before the assignment below: only dynamic slots sit
  // in dynamicSlots.
  if (slot->kind == BodyKind::Dynamic) w.ListRemove(w.dynamicSlots, *slot);
  slot->kind = kind;
  w.ApplyKind(*slot);
  if (kind == BodyKind::Dynamic) {
    w.ListAdd(w.dynamicSlots, *slot, id.index);
    slot->wasActive = false;
  }
  // Bullet derives a kinematic body's velocity from the gap between this pose and the current one.
  // Making them equal keeps an old pose from showing up as a sudden speed.
  slot->body->setInterpolationWorldTransform(slot->body->getWorldTransform());
  w.AddToWorld(*slot, id.index);
}

// The mass is stored for every kind. On a static or kinematic body it waits in the slot until
// SetBodyKind makes the body dynamic and ApplyKind uses it.
void PhysicsWorld::SetMass(BodyId id, float massKg) {
  BodySlot* slot = impl_->Find(id);
  if (!slot) return;
  if (!(std::isfinite(massKg) && massKg > 0.0f)) {
    Report(slot->name, Str("mass ", massKg, " is not positive; mass unchanged"));
    return;
  }
  slot->massKg = massKg;
  if (slot->kind != BodyKind::Dynamic || slot->IsCharacter()) return;
  slot->body->setMassProps(massKg, InertiaOf(slot->shapes.root, slot->shapes.IsEmpty(), massKg));
  // setMassProps changes only the local inertia; the world-space tensor that torques go through is
  // cached and needs this refresh.
  slot->body->updateInertiaTensor();
}

float PhysicsWorld::GetMass(BodyId id) const {
  const BodySlot* slot = impl_->Find(id);
  return slot ? slot->massKg : 0.0f;
}

// Sets both the flag and the current gravity: the flag keeps Bullet from handing out world gravity
// again when the body is re-added, the vector takes effect now. The choice is stored for any kind,
// and ApplyKind applies it again.
void PhysicsWorld::SetUseGravity(BodyId id, bool useGravity) {
  BodySlot* slot = impl_->Find(id);
  if (!slot || slot->useGravity == useGravity) return;
  slot->useGravity = useGravity;
  btRigidBody& body = *slot->body;
  if (useGravity) {
    body.setFlags(body.getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
    body.setGravity(impl_->world.getGravity());
  } else {
    body.setFlags(body.getFlags() | BT_DISABLE_WORLD_GRAVITY);
    body.setGravity(btVector3(0, 0, 0));
  }
  body.activate(true);
}

void PhysicsWorld::SetDamping(BodyId id, float linear, float angular) {
  BodySlot* slot = impl_->Find(id);
  if (!slot) return;
  // Checked before the clamp because std::clamp passes NaN through. Bullet keeps (1 - damping)^dt
  // of the velocity per step, so 0.5 halves it over a second and 1 stops the body.
  if (!std::isfinite(linear) || !std::isfinite(angular)) {
    Report(slot->name, "non-finite drag ignored");
    return;
  }
  slot->body->setDamping(std::clamp(linear, 0.0f, 1.0f), std::clamp(angular, 0.0f, 1.0f));
}

namespace {

// The dynamic body behind an id, or null (forces and velocities only act on those).
btRigidBody* DynamicBody(PhysicsWorld::Impl& w, BodyId id, glm::vec3 value, std::string_view what) {
  BodySlot* slot = w.Find(id);
  if (!slot || slot->kind != BodyKind::Dynamic || slot->IsCharacter()) return nullptr;
  if (!phys::IsFinite(value)) {
    Report(slot->name, Str("non-finite ", what, " ignored"));
    return nullptr;
  }
  return slot->body.get();
}

}  // namespace

void PhysicsWorld::SetLinearVelocity(BodyId id, glm::vec3 velocity) {
  if (btRigidBody* body = DynamicBody(*impl_, id, velocity, "velocity")) {
    body->setLinearVelocity(ToBt(velocity));
    // Bullet does not integrate a sleeping body, so without waking it the new velocity would have
    // no effect yet.
    body->activate(true);
  }
}

glm::vec3 PhysicsWorld::GetLinearVelocity(BodyId id) const {
  const BodySlot* slot = impl_->Find(id);
  return slot ? ToGlm(slot->body->getLinearVelocity()) : glm::vec3(0.0f);
}

void PhysicsWorld::SetAngularVelocity(BodyId id, glm::vec3 velocity) {
  if (btRigidBody* body = DynamicBody(*impl_, id, velocity, "angular velocity")) {
    body->setAngularVelocity(ToBt(velocity));
    body->activate(true);
  }
}

glm::vec3 PhysicsWorld::GetAngularVelocity(BodyId id) const {
  const BodySlot* slot = impl_->Find(id);
  return slot ? ToGlm(slot->body->getAngularVelocity()) : glm::vec3(0.0f);
}

// Force and Acceleration add up until the next step; the other two change the velocity at once.
// For a 4 kg body and a value of 8, ignoring gravity and damping: Force gives 2 m/s after one
// second, Acceleration applies 32 N and gives 8 m/s, Impulse gives 2 m/s immediately,
// VelocityChange 8 m/s.
void PhysicsWorld::AddForce(BodyId id, glm::vec3 force, ForceMode mode) {
  btRigidBody* body = DynamicBody(*impl_, id, force, "force");
  if (!body) return;
  const btVector3 f = ToBt(force);
  switch (mode) {
    case ForceMode::Force: body->applyCentralForce(f); break;
    case ForceMode::Acceleration: body->applyCentralForce(f / body->getInvMass()); break;
    case ForceMode::Impulse: body->applyCentralImpulse(f); break;
    case ForceMode::VelocityChange: body->setLinearVelocity(body->getLinearVelocity() + f); break;
  }
  body->activate(true);
}

void PhysicsWorld::AddForceAtPosition(BodyId id, glm::vec3 force, glm::vec3 worldPoint,
                                      ForceMode mode) {
  btRigidBody* body = DynamicBody(*impl_, id, force, "force");
  if (!body || !phys::IsFinite(worldPoint)) return;
  const btVector3 f = ToBt(force);
  // Bullet wants the point relative to the centre of mass, in world axes: centre (0, 2, 0) and
  // point (1, 2, 0) give the arm (1, 0, 0).
  const btVector3 arm = ToBt(worldPoint) - body->getCenterOfMassPosition();
  const btScalar mass = btScalar(1) / body->getInvMass();
  switch (mode) {
    case ForceMode::Force: body->applyForce(f, arm); break;
    case ForceMode::Acceleration: body->applyForce(f * mass, arm); break;
    case ForceMode::Impulse: body->applyImpulse(f, arm); break;
    // Goes through an impulse so that the arm also adds spin: 3 m/s on 4 kg becomes an impulse of
    // 12.
    case ForceMode::VelocityChange: body->applyImpulse(f * mass, arm); break;
  }
  body->activate(true);
}

void PhysicsWorld::AddTorque(BodyId id, glm::vec3 torque, ForceMode mode) {
  btRigidBody* body = DynamicBody(*impl_, id, torque, "torque");
  if (!body) return;
  const btVector3 t = ToBt(torque);
  const btMatrix3x3& invInertia = body->getInvInertiaTensorWorld();
  switch (mode) {
    case ForceMode::Force: body->applyTorque(t); break;
    // Inverting the inverse gives the world inertia tensor. Bullet multiplies the torque by the
    // inverse again, which leaves the requested angular acceleration whatever the body's shape.
    case ForceMode::Acceleration: body->applyTorque(invInertia.inverse() * t); break;
    case ForceMode::Impulse: body->applyTorqueImpulse(t); break;
    case ForceMode::VelocityChange: body->setAngularVelocity(body->getAngularVelocity() + t); break;
  }
  body->activate(true);
}

// False for static and kinematic bodies and for ids that no longer resolve, so false does not
// prove that the body exists.
bool PhysicsWorld::IsSleeping(BodyId id) const {
  const BodySlot* slot = impl_->Find(id);
  return slot && slot->kind == BodyKind::Dynamic && !slot->body->isActive();
}

void PhysicsWorld::WakeUp(BodyId id) {
  BodySlot* slot = impl_->Find(id);
  if (slot && slot->kind == BodyKind::Dynamic) slot->body->activate(true);
}
}  // namespace hr

// The Bullet side of PhysicsWorld: the Bullet world with its pair filter and narrowed passes,
// body slots, and how a slot joins the world. Private to engine/physics.
//
// [SECTION] Helpers
// [SECTION] Bullet's world, narrowed
// [SECTION] Impl: construction and slots
// [SECTION] Impl: world membership
#include "engine/physics/bullet/WorldImpl.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/Str.h"

namespace hr {

using phys::BodySlot;
using phys::InertiaOf;
using phys::ToBt;
using phys::ToGlm;

namespace phys {

// [SECTION] Helpers

void Report(std::string_view name, std::string_view problem, std::string_view unnamed) {
  const std::string who = name.empty() ? std::string(unnamed) : std::string(name);
  // The name and problem together form the key, so all unnamed bodies share one warning per
  // problem.
  Log::WarnOnce(Str("physics:", who, ":", problem), Str("physics: ", who, ": ", problem));
}

btVector3 InertiaOf(const btCollisionShape* shape, bool empty, btScalar mass) {
  btVector3 inertia(0, 0, 0);
  // A solid ball has inertia 0.4 * m * r^2; with r = 0.5 that is 0.1 * m. The empty shape cannot
  // be asked, as its own inertia call only asserts.
  if (empty) {
    // A body without shapes still turns; give it the inertia of a 1 m ball.
    inertia.setValue(btScalar(0.1) * mass, btScalar(0.1) * mass, btScalar(0.1) * mass);
  } else {
    shape->calculateLocalInertia(mass, inertia);
  }
  return inertia;
}

// [SECTION] Bullet's world, narrowed

bool PairFilter::needBroadphaseCollision(btBroadphaseProxy* proxy0, btBroadphaseProxy* proxy1) const {
  // Both sides must accept the other's layer. A body without shapes is added with group and mask
  // 0, so it fails here against everything.
  if (!(proxy0->m_collisionFilterGroup & proxy1->m_collisionFilterMask) ||
      !(proxy1->m_collisionFilterGroup & proxy0->m_collisionFilterMask))
    return false;
  const auto* object0 = static_cast<const btCollisionObject*>(proxy0->m_clientObject);
  const auto* object1 = static_cast<const btCollisionObject*>(proxy1->m_clientObject);
  const int roles0 = object0->getUserIndex2();
  const int roles1 = object1->getUserIndex2();
  const int either = roles0 | roles1;
  if (roles0 & roles1 & kRoleTrigger) return false;
  // Owner 0 means no owner, so two unowned bodies may still meet.
  const std::uint32_t owner = PhysicsWorld::Impl::OwnerOf(object0);
  if (owner != 0 && owner == PhysicsWorld::Impl::OwnerOf(object1)) return false;
  // A trigger pairs with a kinematic, dynamic or character body, or with a static one if the
  // trigger itself has a moving role. Two solids need a dynamic body, so a character on a
  // kinematic platform makes no pair.
  if (either & kRoleTrigger) return (either & kRoleMoving) != 0;
  return (either & kRoleDynamic) != 0;
}

void DynamicsWorld::updateAabbs() {
  const btCollisionObjectArray& objects = getCollisionObjectArray();
  for (int i = 0; i < objects.size(); ++i) {
    btCollisionObject* object = objects[i];
    if (object->getUserIndex2() & kRoleCharacter) continue;
    // Bullet puts static bodies to sleep when they are added, so this passes over them as well as
    // over sleeping dynamic ones. Code that moves such a body must refresh its bounds itself.
    if (getForceUpdateAllAabbs() || object->isActive()) updateSingleAabb(object);
  }
}

void DynamicsWorld::saveKinematicState(btScalar timeStep) {
  // The velocity below is a distance divided by this time.
  if (timeStep == btScalar(0)) return;
  const btCollisionObjectArray& objects = getCollisionObjectArray();
  for (int i = 0; i < objects.size(); ++i) {
    btRigidBody* body = btRigidBody::upcast(objects[i]);
    if (!body || body->getActivationState() == ISLAND_SLEEPING || !body->isKinematicObject()) continue;
    if (!(body->getUserIndex2() & kRoleCharacter)) {
      body->saveKinematicState(timeStep);
      continue;
    }
    const btTransform& now = body->getWorldTransform();
    // The interpolation pose still holds the centre from the previous step: 0.1 m covered in 1/60
    // s gives 6 m/s.
    const btVector3 linear = (now.getOrigin() - body->getInterpolationWorldTransform().getOrigin()) / timeStep;
    body->setLinearVelocity(linear);
    body->setAngularVelocity(btVector3(0, 0, 0));
    body->setInterpolationLinearVelocity(linear);
    body->setInterpolationAngularVelocity(btVector3(0, 0, 0));
    // Becomes the starting point for the next step. Left unchanged, the next difference would span
    // several steps and the speed would come out too high.
    body->setInterpolationWorldTransform(now);
  }
}

}  // namespace phys

// [SECTION] Impl: construction and slots

PhysicsWorld::Impl::Impl() {
  world.setGravity(btVector3(0, btScalar(-9.81), 0));
  // Static bodies only change when code moves them, and then we update them ourselves.
  world.setForceUpdateAllAabbs(false);
  // Leaves the search for new pairs to the step's collide pass, so a body moved several times
  // between steps does not pay for a search each time.
  broadphase.m_deferedcollide = true;
  world.getPairCache()->setOverlapFilterCallback(&pairFilter);
  // Until the matrix is changed, every layer collides with every layer.
  std::fill(std::begin(layerMatrix), std::end(layerMatrix), LayerMask::All().bits);
  queryObject.setCollisionShape(&querySphere);
  slots.reserve(256);
  movingSolids.reserve(64);
  triggerSlots.reserve(64);
  rayStack.reserve(256);  // deeper than any broadphase tree gets
  events.reserve(256);
  moved.reserve(256);
  touching.reserve(256);
  touchingNext.reserve(256);
  touchingEvents.reserve(256);
  touchingEventsNext.reserve(256);
}

// The slots are declared after the world and so are destroyed before it. Bodies must leave first,
// or the world's own teardown would touch freed ones. The filter also dies before the world, hence
// the reset at the end.
PhysicsWorld::Impl::~Impl() {
  for (BodySlot& slot : slots)
    if (slot.alive) RemoveFromWorld(slot);
  world.getPairCache()->setOverlapFilterCallback(nullptr);
}
// Reuses the most recently freed slot before growing. Growing may move the whole vector, so a
// BodySlot pointer or reference, such as one from Find, must not be kept across this call.
std::uint32_t PhysicsWorld::Impl::AllocateSlot() {
  if (!freeSlots.empty()) {
    const std::uint32_t index = freeSlots.back();
    freeSlots.pop_back();
    return index;
  }
  slots.emplace_back();
  return static_cast<std::uint32_t>(slots.size() - 1);
}

// Gives one base role, plus the trigger bit if set. Being a character overrides the slot's kind.
int PhysicsWorld::Impl::RolesOf(const BodySlot& slot) const {
  int roles = 0;
  if (slot.IsCharacter()) {
    roles = phys::kRoleCharacter;
  } else {
    switch (slot.kind) {
      case BodyKind::Static: roles = phys::kRoleStatic; break;
      case BodyKind::Kinematic: roles = phys::kRoleKinematic; break;
      case BodyKind::Dynamic: roles = phys::kRoleDynamic; break;
    }
  }
  return slot.isTrigger ? roles | phys::kRoleTrigger : roles;
}

// [SECTION] Impl: world membership

void PhysicsWorld::Impl::AddToWorld(BodySlot& slot, std::uint32_t slotIndex) {
  btRigidBody& body = *slot.body;
  // The user indices are written before addRigidBody so that they are in place whenever PairFilter
  // reads them. RemoveFromWorld also relies on them later.
  body.setUserIndex(static_cast<int>(slotIndex));
  body.setUserIndex2(RolesOf(slot));
  body.setUserIndex3(static_cast<int>(slot.owner));
  // A body without shapes takes part in nothing but the integration.
  const bool collides = !slot.shapes.IsEmpty();
  // Layer 3, for example, gives group 8 and row 3 of the layer matrix as the mask.
  const int group = collides ? static_cast<int>(phys::LayerBit(slot.layer)) : 0;
  const int mask = collides ? static_cast<int>(layerMatrix[slot.layer]) : 0;
  world.addRigidBody(&body, group, mask);
  const int roles = body.getUserIndex2();
  // Each body is filed in one place: characters in the grid, even if they are triggers, then
  // triggers of any kind, then static solids as a mere count, and the remaining solids in
  // movingSolids.
  if (slot.IsCharacter()) {
    FileCharacter(slotIndex);
  } else if (roles & phys::kRoleTrigger) {
    slot.triggerIndex = static_cast<std::int32_t>(triggerSlots.size());
    triggerSlots.push_back(slotIndex);
  } else {
    if (roles & phys::kRoleStatic) {  // (a static body without shapes counts too: it is rare)
      ++solidChanges;
    } else {
      slot.solidIndex = static_cast<std::int32_t>(movingSolids.size());
      movingSolids.push_back(slotIndex);
    }
  }
}

void PhysicsWorld::Impl::RemoveFromWorld(BodySlot& slot) {
  btRigidBody& body = *slot.body;
  const auto slotIndex = static_cast<std::uint32_t>(body.getUserIndex());
  if (slot.IsCharacter()) UnfileCharacter(slotIndex);
  // Uses the roles stored when the body was added, not slot.kind, which may have changed since.
  // Masking both bits leaves out static triggers, which AddToWorld did not count either.
  if ((body.getUserIndex2() & (phys::kRoleStatic | phys::kRoleTrigger)) == phys::kRoleStatic) ++solidChanges;
  if (slot.solidIndex >= 0) {
    const auto at = static_cast<std::size_t>(slot.solidIndex);
    // Fills the gap with the last entry, so removal takes constant time but does not keep the
    // order. Removing 7 from [4, 7, 9] gives [4, 9], and slot 9 now records position 1. If the
    // slot is itself the last, it is rewritten in place, which is why its index is cleared only at
    // the end.
    movingSolids[at] = movingSolids.back();
    slots[movingSolids[at]].solidIndex = slot.solidIndex;
    movingSolids.pop_back();
    slot.solidIndex = -1;
  }
  if (slot.triggerIndex >= 0) {
    const auto at = static_cast<std::size_t>(slot.triggerIndex);
    triggerSlots[at] = triggerSlots.back();
    slots[triggerSlots[at]].triggerIndex = slot.triggerIndex;
    triggerSlots.pop_back();
    slot.triggerIndex = -1;
  }
  world.removeRigidBody(&body);
}

// Brings the Bullet body in line with the slot. SetBodyKind calls it while the body is outside the
// world, since adding it reads these flags.
void PhysicsWorld::Impl::ApplyKind(BodySlot& slot) {
  btRigidBody& body = *slot.body;
  const bool dynamic = slot.kind == BodyKind::Dynamic && !slot.IsCharacter();
  if (dynamic) {
    body.setMassProps(slot.massKg, InertiaOf(slot.shapes.root, slot.shapes.IsEmpty(), slot.massKg));
  } else {
    body.setMassProps(0, btVector3(0, 0, 0));  // also marks it static; the flags below decide
    body.setLinearVelocity(btVector3(0, 0, 0));
    body.setAngularVelocity(btVector3(0, 0, 0));
  }
  // Computed after setMassProps, which sets or clears the static flag by mass alone and would
  // otherwise turn a kinematic body static.
  int flags = body.getCollisionFlags() & ~(btCollisionObject::CF_STATIC_OBJECT |
                                           btCollisionObject::CF_KINEMATIC_OBJECT |
                                           btCollisionObject::CF_NO_CONTACT_RESPONSE);
  // Contacts are still found, but the solver does not push the bodies apart.
  if (slot.isTrigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
  if (slot.IsCharacter() || slot.kind == BodyKind::Kinematic)
    flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
  else if (slot.kind == BodyKind::Static)
    flags |= btCollisionObject::CF_STATIC_OBJECT;
  body.setCollisionFlags(flags);

  if (dynamic) {
    // Has to be forced: the ordinary setter will not leave DISABLE_DEACTIVATION, the state a
    // formerly kinematic body is in.
    body.forceActivationState(ACTIVE_TAG);
    body.setDeactivationTime(0);
  } else if (slot.kind == BodyKind::Kinematic || slot.IsCharacter()) {
    // Kinematic velocities come from Bullet's per-step look at the pose, which sleeping skips.
    body.forceActivationState(DISABLE_DEACTIVATION);
  }
  if (slot.useGravity) {
    body.setFlags(body.getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
    body.setGravity(world.getGravity());
  } else {
    // Without the flag, adding a dynamic body to the world would overwrite the zero below with
    // world gravity.
    body.setFlags(body.getFlags() | BT_DISABLE_WORLD_GRAVITY);
    body.setGravity(btVector3(0, 0, 0));
  }
  body.updateInertiaTensor();
}

// A slot has a single listIndex for dynamicSlots and characterSlots, so it may be in only one of
// them at a time.
void PhysicsWorld::Impl::ListAdd(std::vector<std::uint32_t>& list, BodySlot& slot,
                                 std::uint32_t slotIndex) {
  slot.listIndex = static_cast<std::int32_t>(list.size());
  list.push_back(slotIndex);
}

// Does nothing for a slot that is in no list. Otherwise the list passed must be the one the slot
// was added to, as the stored position means nothing in another.
void PhysicsWorld::Impl::ListRemove(std::vector<std::uint32_t>& list, BodySlot& slot) {
  if (slot.listIndex < 0) return;
  const auto at = static_cast<std::size_t>(slot.listIndex);
  list[at] = list.back();
  slots[list[at]].listIndex = slot.listIndex;
  list.pop_back();
  slot.listIndex = -1;
}

btTransform PhysicsWorld::Impl::BodyTransformFor(const BodySlot& slot, glm::vec3 position,
                                                 glm::quat rotation) const {
  // Characters stay upright, so the rotation passed in is ignored.
  if (slot.IsCharacter())
    return btTransform(btQuaternion::getIdentity(), ToBt(position) + slot.character->centerOffset);
  const btTransform object(ToBt(glm::normalize(rotation)), ToBt(position));
  // The offset turns with the object: at (10, 0, 0), turned 90 degrees about Z, an offset of (0,
  // 1, 0) puts the body at (9, 0, 0).
  return slot.hasOffset ? object * slot.offset : object;
}

// The inverse of BodyTransformFor, so a change to one needs the matching change in the other. A
// character's rotation comes back as identity, not as what was once passed in.
void PhysicsWorld::Impl::ObjectPoseOf(const BodySlot& slot, glm::vec3& position,
                                      glm::quat& rotation) const {
  const btTransform& body = slot.body->getWorldTransform();
  if (slot.IsCharacter()) {
    position = ToGlm(body.getOrigin() - slot.character->centerOffset);
    rotation = glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
    return;
  }
  const btTransform object = slot.hasOffset ? body * slot.offset.inverse() : body;
  position = ToGlm(object.getOrigin());
  rotation = ToGlm(object.getRotation());
}

}  // namespace hr

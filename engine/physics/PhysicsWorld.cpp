// PhysicsWorld over Bullet: bodies, meshes, layers and the fixed step. Queries, characters and
// events live in engine/physics/bullet/.
//
// [SECTION] Impl: construction and slots
// [SECTION] Impl: world membership
// [SECTION] PhysicsWorld: bodies
// [SECTION] PhysicsWorld: rigid bodies
// [SECTION] PhysicsWorld: meshes
// [SECTION] PhysicsWorld: layers
// [SECTION] PhysicsWorld: simulation
#include "engine/physics/PhysicsWorld.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>

#include "engine/core/Log.h"
#include "engine/core/Str.h"
#include "engine/physics/bullet/WorldImpl.h"

namespace hr {

using phys::BodySlot;
using phys::ToBt;
using phys::ToGlm;

namespace phys {

bool IsFinite(float value) { return std::isfinite(value); }
bool IsFinite(glm::vec3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
bool IsFinite(glm::quat q) {
  return std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) && std::isfinite(q.w);
}

// Decides which overlapping pairs are kept at all. The layer test must pass in both directions,
// two triggers never pair, and bodies with the same nonzero owner ignore each other. A trigger
// then needs a partner pair with a role in kRoleMoving, while two solid bodies need at least one
// dynamic one, so a kinematic body resting against a static one makes no pair.
bool PairFilter::needBroadphaseCollision(btBroadphaseProxy* proxy0, btBroadphaseProxy* proxy1) const {
  if (!(proxy0->m_collisionFilterGroup & proxy1->m_collisionFilterMask) ||
      !(proxy1->m_collisionFilterGroup & proxy0->m_collisionFilterMask))
    return false;
  const auto* object0 = static_cast<const btCollisionObject*>(proxy0->m_clientObject);
  const auto* object1 = static_cast<const btCollisionObject*>(proxy1->m_clientObject);
  const int roles0 = object0->getUserIndex2();
  const int roles1 = object1->getUserIndex2();
  const int either = roles0 | roles1;
  if (roles0 & roles1 & kRoleTrigger) return false;
  // Owner 0 means no owner, so two bodies that both have 0 are still allowed to pair.
  const std::uint32_t owner = PhysicsWorld::Impl::OwnerOf(object0);
  if (owner != 0 && owner == PhysicsWorld::Impl::OwnerOf(object1)) return false;
  if (either & kRoleTrigger) return (either & kRoleMoving) != 0;
  return (either & kRoleDynamic) != 0;
}

// Refreshes the broadphase boxes of active objects only. Anything inactive, such as a static body,
// keeps its old box, which is why code that moves a body calls updateSingleAabb itself. Characters
// are skipped here even though they never sleep.
void DynamicsWorld::updateAabbs() {
  const btCollisionObjectArray& objects = getCollisionObjectArray();
  for (int i = 0; i < objects.size(); ++i) {
    btCollisionObject* object = objects[i];
    if (object->getUserIndex2() & kRoleCharacter) continue;
    if (getForceUpdateAllAabbs() || object->isActive()) updateSingleAabb(object);
  }
}

// Derives the velocity of kinematic bodies from how far they moved since the last step. Characters
// take their own path below, and all others use Bullet's version.
void DynamicsWorld::saveKinematicState(btScalar timeStep) {
  // A zero step would divide by zero below.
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
    // The interpolation transform still holds the pose of the previous step. A character that
    // moved 0.1 m during a 0.02 s step gets 5 m/s.
    const btVector3 linear = (now.getOrigin() - body->getInterpolationWorldTransform().getOrigin()) / timeStep;
    body->setLinearVelocity(linear);
    // Characters stay upright, so they have no angular velocity to derive.
    body->setAngularVelocity(btVector3(0, 0, 0));
    body->setInterpolationLinearVelocity(linear);
    body->setInterpolationAngularVelocity(btVector3(0, 0, 0));
    // Storing the present pose makes it the start of the next measurement. Without it, a character
    // that stopped would keep reporting a velocity.
    body->setInterpolationWorldTransform(now);
  }
}

}  // namespace phys

namespace {

// Diagnostics name the object, and repeat only once per object and problem.
void Report(std::string_view name, std::string_view problem) {
  // Nameless bodies share one name and so one log key per problem: once one has reported a
  // problem, a second nameless body with the same problem stays quiet.
  const std::string who = name.empty() ? std::string("unnamed body") : std::string(name);
  Log::WarnOnce(Str("physics:", who, ":", problem), Str("physics: ", who, ": ", problem));
}

bool ValidLayer(int layer) { return layer >= 0 && layer < phys::kLayers; }

// The fallback follows from the solid ball formula 2/5 * m * r * r with r = 0.5, which is 0.1 * m.
// A 2 kg body without shapes gets 0.2 on each axis; leaving it at zero would keep torques from
// turning it.
btVector3 InertiaOf(const btCollisionShape* shape, bool empty, btScalar mass) {
  btVector3 inertia(0, 0, 0);
  if (empty) {
    // A body without shapes still turns; give it the inertia of a 1 m ball.
    inertia.setValue(btScalar(0.1) * mass, btScalar(0.1) * mass, btScalar(0.1) * mass);
  } else {
    shape->calculateLocalInertia(mass, inertia);
  }
  return inertia;
}

}  // namespace

// [SECTION] Impl: construction and slots

PhysicsWorld::Impl::Impl() {
  world.setGravity(btVector3(0, btScalar(-9.81), 0));
  // Static bodies only change when code moves them, and then we update them ourselves.
  world.setForceUpdateAllAabbs(false);
  // New pairs are searched for when the broadphase runs inside a step, not each time a box
  // changes, so adding or moving many bodies between steps does not repeat the search for each
  // one.
  broadphase.m_deferedcollide = true;
  world.getPairCache()->setOverlapFilterCallback(&pairFilter);
  std::fill(std::begin(layerMatrix), std::end(layerMatrix), LayerMask::All().bits);
  queryObject.setCollisionShape(&querySphere);
  slots.reserve(256);
  rayStack.reserve(256);  // deeper than any broadphase tree gets
  events.reserve(256);
  moved.reserve(256);
  touching.reserve(256);
  touchingNext.reserve(256);
  touchingEvents.reserve(256);
  touchingEventsNext.reserve(256);
}

// The world holds raw pointers to bodies that the slots own, so live bodies must leave it before
// the slots are destroyed.
PhysicsWorld::Impl::~Impl() {
  for (BodySlot& slot : slots)
    if (slot.alive) RemoveFromWorld(slot);
  // The pair cache also holds a raw pointer to the filter. Clearing it keeps the cache from
  // calling a filter that may already be gone during teardown.
  world.getPairCache()->setOverlapFilterCallback(nullptr);
}

// Resolves an id to its slot, or null when the id is null, out of range or stale. If slot 3 had
// generation 1 and its body was destroyed, the slot now has generation 2, so the old id {3, 1} no
// longer matches, even after the slot is reused.
BodySlot* PhysicsWorld::Impl::Find(BodyId id) {
  if (id.IsNull() || id.index >= slots.size()) return nullptr;
  BodySlot& slot = slots[id.index];
  return slot.alive && slot.generation == id.generation ? &slot : nullptr;
}

const BodySlot* PhysicsWorld::Impl::Find(BodyId id) const {
  return const_cast<Impl*>(this)->Find(id);
}

// Reuses the most recently freed slot before growing the array. A reused slot keeps its advanced
// generation and old field values, so the caller must set what it needs. Growing can move the
// slots, so a BodySlot reference taken earlier must not be used after this call.
std::uint32_t PhysicsWorld::Impl::AllocateSlot() {
  if (!freeSlots.empty()) {
    const std::uint32_t index = freeSlots.back();
    freeSlots.pop_back();
    return index;
  }
  slots.emplace_back();
  return static_cast<std::uint32_t>(slots.size() - 1);
}

// Being a character outranks the body kind, and the trigger bit is added on top of either.
// AddToWorld stores the result on the Bullet object, where the pair filter and the step overrides
// read it.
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

phys::MeshSlot* PhysicsWorld::Impl::FindMesh(MeshId id) {
  if (id.IsNull() || id.index >= meshes.size()) return nullptr;
  phys::MeshSlot& mesh = meshes[id.index];
  return mesh.alive && !mesh.released && mesh.generation == id.generation ? &mesh : nullptr;
}

// [SECTION] Impl: world membership

void PhysicsWorld::Impl::AddToWorld(BodySlot& slot, std::uint32_t slotIndex) {
  btRigidBody& body = *slot.body;
  // The user indices lead from a Bullet object back to its slot, roles and owner. They are
  // refreshed on every add, so a change of kind takes effect in the filter only once the body is
  // added again.
  body.setUserIndex(static_cast<int>(slotIndex));
  body.setUserIndex2(RolesOf(slot));
  body.setUserIndex3(static_cast<int>(slot.owner));
  // A body without shapes takes part in nothing but the integration.
  const bool collides = !slot.shapes.IsEmpty();
  // A group and mask of 0 fail the layer test against every partner.
  const int group = collides ? static_cast<int>(phys::LayerBit(slot.layer)) : 0;
  const int mask = collides ? static_cast<int>(layerMatrix[slot.layer]) : 0;
  world.addRigidBody(&body, group, mask);
}

void PhysicsWorld::Impl::RemoveFromWorld(BodySlot& slot) { world.removeRigidBody(slot.body.get()); }

// Brings mass, flags, activation and gravity in line with the slot. It does not touch world
// membership, so a body that is already in the world has to be removed first and added again
// afterwards, as SetBodyKind does.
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
  // Clear all three flags before setting the ones that apply, or a body that changes kind would
  // keep the flag of its old one. This has to follow setMassProps, which changes the static flag
  // itself.
  int flags = body.getCollisionFlags() & ~(btCollisionObject::CF_STATIC_OBJECT |
                                           btCollisionObject::CF_KINEMATIC_OBJECT |
                                           btCollisionObject::CF_NO_CONTACT_RESPONSE);
  // A trigger still gets contacts, but the solver does not push anything apart because of them.
  if (slot.isTrigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
  if (slot.IsCharacter() || slot.kind == BodyKind::Kinematic)
    flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
  else if (slot.kind == BodyKind::Static)
    flags |= btCollisionObject::CF_STATIC_OBJECT;
  body.setCollisionFlags(flags);

  if (dynamic) {
    // The forced variant is needed because setActivationState refuses to leave
    // DISABLE_DEACTIVATION, the state a formerly kinematic body is in.
    body.forceActivationState(ACTIVE_TAG);
    body.setDeactivationTime(0);
  } else if (slot.kind == BodyKind::Kinematic || slot.IsCharacter()) {
    // Kinematic velocities come from Bullet's per-step look at the pose, which sleeping skips.
    body.forceActivationState(DISABLE_DEACTIVATION);
  }
  // The flag stops Bullet from overwriting the body's gravity when it is added or when world
  // gravity changes. setGravity turns the acceleration into a force using the mass, so the mass
  // must already be set.
  if (slot.useGravity) {
    body.setFlags(body.getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
    body.setGravity(world.getGravity());
  } else {
    body.setFlags(body.getFlags() | BT_DISABLE_WORLD_GRAVITY);
    body.setGravity(btVector3(0, 0, 0));
  }
  body.updateInertiaTensor();
}

// A slot has a single listIndex, so it can be in only one list at a time: dynamicSlots or
// characterSlots.
void PhysicsWorld::Impl::ListAdd(std::vector<std::uint32_t>& list, BodySlot& slot,
                                 std::uint32_t slotIndex) {
  slot.listIndex = static_cast<std::int32_t>(list.size());
  list.push_back(slotIndex);
}

// Removes in constant time by moving the last entry into the gap, so list order is not kept.
// Removing slot 7 from {4, 7, 9} writes 9 at position 1, sets slot 9's listIndex to 1 and leaves
// {4, 9}. The list passed must be the one the slot is in.
void PhysicsWorld::Impl::ListRemove(std::vector<std::uint32_t>& list, BodySlot& slot) {
  if (slot.listIndex < 0) return;
  const auto at = static_cast<std::size_t>(slot.listIndex);
  list[at] = list.back();
  slots[list[at]].listIndex = slot.listIndex;
  list.pop_back();
  // This must come last: when the slot is itself the last entry, the line that updates the moved
  // slot has just written to this same listIndex.
  slot.listIndex = -1;
}

// Turns the owning object's pose into the pose of the Bullet body; ObjectPoseOf is the inverse. An
// unrotated object at x = 2 with an offset of 0.5 along x has its body at 2.5. Characters ignore
// the rotation. For other bodies it is normalized, so callers must reject one of zero length
// beforehand.
btTransform PhysicsWorld::Impl::BodyTransformFor(const BodySlot& slot, glm::vec3 position,
                                                 glm::quat rotation) const {
  if (slot.IsCharacter())
    return btTransform(btQuaternion::getIdentity(), ToBt(position) + slot.character->centerOffset);
  const btTransform object(ToBt(glm::normalize(rotation)), ToBt(position));
  return slot.hasOffset ? object * slot.offset : object;
}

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

// Gives back the mesh uses that CreateBody counted, one per mesh leaf. The last use of a mesh that
// DestroyMesh has already released frees it here. The Bullet body must be gone by now, as it
// points at these shapes.
void PhysicsWorld::Impl::ReleaseShapes(BodySlot& slot) {
  phys::BodyShapes shapes = std::move(slot.shapes);
  slot.shapes = phys::BodyShapes{};
  std::vector<ShapeDesc> leaves = std::move(shapes.leaves);
  shapes = phys::BodyShapes{};  // the scaled wrappers go before the meshes they wrap
  for (const ShapeDesc& leaf : leaves) {
    if (leaf.kind != ShapeKind::Mesh) continue;
    phys::MeshSlot& mesh = meshes[leaf.mesh.index];
    if (--mesh.users == 0 && mesh.released) FreeMesh(leaf.mesh.index);
  }
}

// Call only when no body uses the mesh, since assigning an empty slot destroys its shape. The
// raised generation invalidates old ids, and on overflow it skips 0 and continues at 1.
void PhysicsWorld::Impl::FreeMesh(std::uint32_t index) {
  const std::uint32_t next = meshes[index].generation + 1;
  meshes[index] = phys::MeshSlot{};
  meshes[index].generation = next == 0 ? 1 : next;
  freeMeshes.push_back(index);
}

// [SECTION] PhysicsWorld: bodies

PhysicsWorld::PhysicsWorld() : impl_(std::make_unique<Impl>()) {}
// Defined here because unique_ptr needs the complete Impl type to delete it.
PhysicsWorld::~PhysicsWorld() = default;

// Checks the whole description before taking a slot, so a refused body leaves nothing to undo.
// Lesser problems are repaired and reported instead: a bad layer becomes 0, a bad mass becomes 1
// kg, and unusable colliders are dropped one at a time.
BodyId PhysicsWorld::CreateBody(const BodyDesc& desc) {
  Impl& w = *impl_;
  ++w.changes;
  // A rotation of almost zero length is refused as well, because it is normalized later and that
  // would divide by about zero.
  if (!phys::IsFinite(desc.position) || !phys::IsFinite(desc.rotation) ||
      !phys::IsFinite(desc.scale) || glm::length(desc.rotation) < 1e-6f) {
    Report(desc.name, "non-finite position, rotation or scale; body not created");
    return {};
  }
  BodyKind kind = desc.kind;
  int layer = desc.layer;
  if (!ValidLayer(layer)) {
    Report(desc.name, Str("layer ", layer, " is outside 0..31; using layer 0"));
    layer = 0;
  }

  phys::BodyShapes shapes;
  shapes.leaves.reserve(desc.shapes.size());
  for (const ShapeDesc& leaf : desc.shapes) {
    const char* problem = phys::ShapeProblem(leaf);
    if (!problem && leaf.kind == ShapeKind::Mesh && !w.FindMesh(leaf.mesh))
      problem = "mesh collider's mesh is not registered";
    if (problem) {
      Report(desc.name, Str(problem, "; collider ignored"));
      continue;
    }
    shapes.leaves.push_back(leaf);
  }
  // Tested after the filter above, so a mesh collider that was dropped does not turn the body
  // static.
  if (shapes.HasMesh() && kind == BodyKind::Dynamic) {
    Report(desc.name, "a mesh collider cannot move with a dynamic body; rigid body ignored");
    kind = BodyKind::Static;
  }
  // A dynamic body may exist without shapes, but other kinds would have no effect. Colliders
  // dropped above have already been reported, so only a description that had none to begin with is
  // reported here.
  if (shapes.IsEmpty() && kind != BodyKind::Dynamic) {
    if (desc.shapes.empty()) Report(desc.name, "collider without a shape; ignored");
    return {};
  }
  float massKg = desc.massKg;
  if (kind == BodyKind::Dynamic && !(std::isfinite(massKg) && massKg > 0.0f)) {
    Report(desc.name, Str("mass ", massKg, " is not positive; using 1 kg"));
    massKg = 1.0f;
  }
  const glm::vec3 scale = phys::SafeScale(desc.scale);
  if (glm::any(glm::lessThan(glm::abs(desc.scale), glm::vec3(phys::kMinScale))))
    Report(desc.name, "zero scale; colliders kept at a minimum size");

  const std::uint32_t index = w.AllocateSlot();
  BodySlot& slot = w.slots[index];
  slot.alive = true;
  slot.kind = kind;
  slot.isTrigger = desc.isTrigger;
  slot.layer = layer;
  slot.userData = desc.userData;
  slot.owner = desc.owner;
  slot.name = desc.name;
  slot.massKg = massKg;
  slot.useGravity = desc.useGravity;
  slot.wasActive = false;
  slot.scale = scale;
  slot.shapes = std::move(shapes);
  slot.shapes.Build(scale, w.meshes);
  // Counts one use per leaf, so a body with the same mesh in two leaves holds two uses.
  // ReleaseShapes takes them back the same way.
  for (const ShapeDesc& leaf : slot.shapes.leaves)
    if (leaf.kind == ShapeKind::Mesh) ++w.meshes[leaf.mesh.index].users;
  slot.hasOffset = false;
  slot.offset.setIdentity();
  // With a single collider the body sits at the collider's center, and the offset leads there from
  // the object. A center of (0, 1, 0) at scale 2 gives an offset of (0, 2, 0). With several
  // colliders the body shares the object's pose. The unscaled center is kept so that SetBodyScale
  // can derive the offset again.
  if (slot.shapes.leaves.size() == 1) {
    const ShapeDesc& leaf = slot.shapes.leaves.front();
    slot.unscaledOffset = ToBt(leaf.center);
    slot.offsetRotation = ToBt(glm::normalize(leaf.rotation));
    slot.offset = btTransform(slot.offsetRotation, ToBt(leaf.center * scale));
    slot.hasOffset = leaf.center != glm::vec3(0.0f) || slot.offsetRotation != btQuaternion::getIdentity();
  }

  // Mass 0 is only a placeholder until ApplyKind sets the real one. There is no motion state, so
  // poses are read directly from the body's world transform.
  btRigidBody::btRigidBodyConstructionInfo info(0, nullptr, slot.shapes.root);
  info.m_startWorldTransform = w.BodyTransformFor(slot, desc.position, desc.rotation);
  info.m_friction = desc.friction;
  info.m_restitution = desc.restitution;
  info.m_linearDamping = std::clamp(desc.linearDamping, 0.0f, 1.0f);
  info.m_angularDamping = std::clamp(desc.angularDamping, 0.0f, 1.0f);
  slot.body = std::make_unique<btRigidBody>(info);
  w.ApplyKind(slot);
  if (kind == BodyKind::Dynamic) {
    // A non-finite start velocity is skipped without a report, and the body starts at rest in that
    // respect.
    if (phys::IsFinite(desc.linearVelocity)) slot.body->setLinearVelocity(ToBt(desc.linearVelocity));
    if (phys::IsFinite(desc.angularVelocity)) slot.body->setAngularVelocity(ToBt(desc.angularVelocity));
    w.ListAdd(w.dynamicSlots, slot, index);
  }
  // Comes after ApplyKind because Bullet looks at the collision flags on entry, for example to put
  // static bodies to sleep.
  w.AddToWorld(slot, index);
  ++w.liveBodies;
  return w.IdOf(index);
}

// Order matters: the body leaves the world while it still exists, then the body is deleted, and
// only then the shapes it points at. Raising the generation makes every id handed out for this
// body stale before the slot can be reused.
void PhysicsWorld::DestroyBody(BodyId id) {
  Impl& w = *impl_;
  ++w.changes;
  BodySlot* slot = w.Find(id);
  if (!slot) return;
  w.RemoveFromWorld(*slot);
  if (slot->IsCharacter())
    w.ListRemove(w.characterSlots, *slot);
  else if (slot->kind == BodyKind::Dynamic)
    w.ListRemove(w.dynamicSlots, *slot);
  slot->body.reset();
  w.ReleaseShapes(*slot);
  slot->character.reset();
  slot->alive = false;
  slot->name.clear();
  if (++slot->generation == 0) slot->generation = 1;
  w.freeSlots.push_back(id.index);
  --w.liveBodies;
}

bool PhysicsWorld::IsAlive(BodyId id) const { return impl_->Find(id) != nullptr; }
std::size_t PhysicsWorld::BodyCount() const { return impl_->liveBodies; }

// Places the body from its object's pose. Without teleport, a kinematic body or character keeps
// its old interpolation pose, so the next step reads the distance as motion: 0.5 m before a 0.02 s
// step gives 25 m/s.
void PhysicsWorld::SetBodyPose(BodyId id, glm::vec3 position, glm::quat rotation, bool teleport) {
  Impl& w = *impl_;
  ++w.changes;
  BodySlot* slot = w.Find(id);
  if (!slot) return;
  if (!phys::IsFinite(position) || !phys::IsFinite(rotation) || glm::length(rotation) < 1e-6f) {
    Report(slot->name, "non-finite position or rotation ignored");
    return;
  }
  btRigidBody& body = *slot->body;
  const btTransform transform = w.BodyTransformFor(*slot, position, rotation);
  body.setWorldTransform(transform);
  if (slot->IsCharacter()) {
    slot->character->needsRecovery = true;
    slot->character->support = {};
    // An ordinary move keeps the grounded state; only a teleport drops it.
    if (teleport) slot->character->grounded = false;
  }
  const bool kinematic = slot->IsCharacter() || slot->kind == BodyKind::Kinematic;
  // Bullet derives a kinematic body's velocity from its interpolation pose; a teleport resets it.
  if (!kinematic || teleport) body.setInterpolationWorldTransform(transform);
  if (kinematic && teleport) {
    body.setLinearVelocity(btVector3(0, 0, 0));
    body.setAngularVelocity(btVector3(0, 0, 0));
  }
  // A sleeping body would otherwise stay hanging at its new place.
  if (slot->kind == BodyKind::Dynamic && !slot->IsCharacter()) body.activate(true);
  // Refreshes the box now, so queries find the body before the next step and inactive bodies are
  // covered too, as updateAabbs skips those.
  w.world.updateSingleAabb(&body);
}

bool PhysicsWorld::GetBodyPose(BodyId id, glm::vec3& position, glm::quat& rotation) const {
  const BodySlot* slot = impl_->Find(id);
  if (!slot) return false;
  impl_->ObjectPoseOf(*slot, position, rotation);
  return true;
}

void PhysicsWorld::SetBodyScale(BodyId id, glm::vec3 scale) {
  Impl& w = *impl_;
  ++w.changes;
  BodySlot* slot = w.Find(id);
  if (!slot) return;
  if (!phys::IsFinite(scale)) {
    Report(slot->name, "non-finite scale ignored");
    return;
  }
  const glm::vec3 safe = phys::SafeScale(scale);
  // The comparison uses the corrected scale, so setting the same zero scale again does not rebuild
  // anything.
  if (glm::all(glm::lessThan(glm::abs(safe - slot->scale), glm::vec3(1e-6f)))) return;
  if (slot->IsCharacter()) {
    CharacterDesc desc = slot->character->settings;
    desc.scale = scale;
    SetCharacterShape(id, desc);
    return;
  }
  glm::vec3 position;
  glm::quat rotation;
  // The object's pose has to be read with the old offset, before the scale changes it. With a
  // center at x = 1 and an unrotated object at x = 10, going from scale 1 to 3 moves the body from
  // 11 to 13 while the object stays at 10.
  w.ObjectPoseOf(*slot, position, rotation);
  slot->scale = safe;
  slot->shapes.Rescale(safe);
  if (slot->shapes.leaves.size() == 1)
    slot->offset = btTransform(slot->offsetRotation, slot->unscaledOffset * ToBt(safe));
  btRigidBody& body = *slot->body;
  const btTransform transform = w.BodyTransformFor(*slot, position, rotation);
  body.setWorldTransform(transform);
  // Keeps the shift caused by the new offset from being read as a velocity of a kinematic body.
  body.setInterpolationWorldTransform(transform);
  if (slot->kind == BodyKind::Dynamic) {
    // Inertia depends on the size of the shapes, so it is computed again although the mass is the
    // same.
    body.setMassProps(slot->massKg, InertiaOf(slot->shapes.root, slot->shapes.IsEmpty(), slot->massKg));
    body.updateInertiaTensor();
    body.activate(true);
  }
  w.world.updateSingleAabb(&body);
}

void PhysicsWorld::SetBodyLayer(BodyId id, int layer) {
  Impl& w = *impl_;
  ++w.changes;
  BodySlot* slot = w.Find(id);
  if (!slot || slot->layer == layer) return;
  if (!ValidLayer(layer)) {
    Report(slot->name, Str("layer ", layer, " is outside 0..31; layer unchanged"));
    return;
  }
  slot->layer = layer;
  // Group and mask are handed to Bullet only when a body is added, so a new layer takes effect by
  // removing and adding it. Removal also drops the pairs made under the old layer.
  w.RemoveFromWorld(*slot);
  w.AddToWorld(*slot, id.index);
}

int PhysicsWorld::GetBodyLayer(BodyId id) const {
  const BodySlot* slot = impl_->Find(id);
  return slot ? slot->layer : -1;
}

// A dead id reads as Static, so check IsAlive where the difference matters.
BodyKind PhysicsWorld::GetBodyKind(BodyId id) const {
  const BodySlot* slot = impl_->Find(id);
  return slot ? slot->kind : BodyKind::Static;
}

bool PhysicsWorld::IsTrigger(BodyId id) const {
  const BodySlot* slot = impl_->Find(id);
  return slot && slot->isTrigger;
}

std::uint64_t PhysicsWorld::GetUserData(BodyId id) const {
  const BodySlot* slot = impl_->Find(id);
  return slot ? slot->userData : 0;
}

// [SECTION] PhysicsWorld: rigid bodies

void PhysicsWorld::SetBodyKind(BodyId id, BodyKind kind) {
  Impl& w = *impl_;
  ++w.changes;
  BodySlot* slot = w.Find(id);
  if (!slot || slot->IsCharacter() || slot->kind == kind) return;
  if (kind == BodyKind::Dynamic && slot->shapes.HasMesh()) {
    Report(slot->name, "a mesh collider cannot move with a dynamic body; rigid body ignored");
    return;
  }
  // The mass of a non-dynamic body is not checked at creation, so a zero, negative or NaN value is
  // replaced here before Bullet uses it.
  if (kind == BodyKind::Dynamic && !(slot->massKg > 0.0f)) slot->massKg = 1.0f;
  // Removal and the list update come before the kind changes, because both must match how the body
  // was entered.
  w.RemoveFromWorld(*slot);
  if (slot->kind == BodyKind::Dynamic) w.ListRemove(w.dynamicSlots, *slot);
  slot->kind = kind;
  w.ApplyKind(*slot);
  if (kind == BodyKind::Dynamic) {
    w.ListAdd(w.dynamicSlots, *slot, id.index);
    slot->wasActive = false;
  }
  // Starts the velocity measurement at the present pose, so a body that has just become kinematic
  // does not show a velocity from an older one.
  slot->body->setInterpolationWorldTransform(slot->body->getWorldTransform());
  w.AddToWorld(*slot, id.index);
}

// For a body that is not dynamic the value is only stored, and ApplyKind uses it if the body
// becomes dynamic later.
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
  slot->body->updateInertiaTensor();
}

float PhysicsWorld::GetMass(BodyId id) const {
  const BodySlot* slot = impl_->Find(id);
  return slot ? slot->massKg : 0.0f;
}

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
  // A sleeping body would not react to its new gravity.
  body.activate(true);
}

void PhysicsWorld::SetDamping(BodyId id, float linear, float angular) {
  BodySlot* slot = impl_->Find(id);
  if (!slot) return;
  if (!std::isfinite(linear) || !std::isfinite(angular)) {
    Report(slot->name, "non-finite drag ignored");
    return;
  }
  // Damping is the share of velocity lost per second: at 0.5 a free body keeps half its speed
  // after one second, and at 1 it loses all of it in a step.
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

// Force and Acceleration act over the next step, while Impulse and VelocityChange alter the
// velocity at once. For a 2 kg body, a value of 10 and a 0.02 s step, they add 0.1, 0.2, 5 and 10
// m/s in that order. The division by the inverse mass is valid because a dynamic body has a
// positive mass.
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
  // The arm starts at the center of mass, which is the body's origin and not always the object's.
  // A force off that center also turns the body.
  const btVector3 arm = ToBt(worldPoint) - body->getCenterOfMassPosition();
  // Multiplying by the mass cancels Bullet's division by it, so the two mass-independent modes
  // change the center's velocity equally for light and heavy bodies. The turn still depends on the
  // inertia.
  const btScalar mass = btScalar(1) / body->getInvMass();
  switch (mode) {
    case ForceMode::Force: body->applyForce(f, arm); break;
    case ForceMode::Acceleration: body->applyForce(f * mass, arm); break;
    case ForceMode::Impulse: body->applyImpulse(f, arm); break;
    case ForceMode::VelocityChange: body->applyImpulse(f * mass, arm); break;
  }
  body->activate(true);
}

void PhysicsWorld::AddTorque(BodyId id, glm::vec3 torque, ForceMode mode) {
  btRigidBody* body = DynamicBody(*impl_, id, torque, "torque");
  if (!body) return;
  const btVector3 t = ToBt(torque);
  // Bullet stores the inverse inertia. Inverting it again gives the inertia in world space, and
  // multiplying by that yields the torque that produces the requested angular acceleration.
  const btMatrix3x3& invInertia = body->getInvInertiaTensorWorld();
  switch (mode) {
    case ForceMode::Force: body->applyTorque(t); break;
    case ForceMode::Acceleration: body->applyTorque(invInertia.inverse() * t); break;
    case ForceMode::Impulse: body->applyTorqueImpulse(t); break;
    case ForceMode::VelocityChange: body->setAngularVelocity(body->getAngularVelocity() + t); break;
  }
  body->activate(true);
}

bool PhysicsWorld::IsSleeping(BodyId id) const {
  const BodySlot* slot = impl_->Find(id);
  return slot && slot->kind == BodyKind::Dynamic && !slot->body->isActive();
}

void PhysicsWorld::WakeUp(BodyId id) {
  BodySlot* slot = impl_->Find(id);
  if (slot && slot->kind == BodyKind::Dynamic) slot->body->activate(true);
}

// [SECTION] PhysicsWorld: meshes

MeshId PhysicsWorld::CreateMesh(std::span<const glm::vec3> vertices,
                                std::span<const std::uint32_t> indices, std::string_view name) {
  Impl& w = *impl_;
  const std::string who = Str("mesh '", name, "'");
  // A single bad vertex rejects the whole mesh, even if no triangle uses it.
  for (const glm::vec3& v : vertices) {
    if (!phys::IsFinite(v)) {
      Report(who, "has non-finite vertices; ignored");
      return {};
    }
  }
  if (indices.size() % 3 != 0) Report(who, "index count is not a multiple of 3; extra indices ignored");
  phys::MeshSlot mesh;
  mesh.name = name;
  mesh.vertices.reserve(vertices.size() * 3);
  for (const glm::vec3& v : vertices) mesh.vertices.insert(mesh.vertices.end(), {v.x, v.y, v.z});
  // The bound leaves out an incomplete last triangle: 8 indices give two triangles and the last
  // two indices are unused.
  for (std::size_t i = 0; i + 2 < indices.size(); i += 3) {
    const std::uint32_t a = indices[i], b = indices[i + 1], c = indices[i + 2];
    // Unlike a zero-area triangle, which is just left out, an index out of range rejects the whole
    // mesh.
    if (a >= vertices.size() || b >= vertices.size() || c >= vertices.size()) {
      Report(who, Str("triangle ", i / 3, " names a vertex past the ", vertices.size(),
                      " given; ignored"));
      return {};
    }
    // Zero-area triangles can never be hit and only confuse the normals.
    const glm::vec3 cross = glm::cross(vertices[b] - vertices[a], vertices[c] - vertices[a]);
    // The length of the cross product is twice the area, so this drops triangles of up to 5e-7
    // square metres.
    if (glm::dot(cross, cross) <= 1e-12f) continue;
    mesh.indices.insert(mesh.indices.end(), {static_cast<int>(a), static_cast<int>(b), static_cast<int>(c)});
  }
  if (mesh.indices.empty()) {
    Report(who, "has no triangles; ignored");
    return {};
  }
  // The array refers to the index and vertex buffers without copying them, so neither vector may
  // grow from here on.
  mesh.array = std::make_unique<btTriangleIndexVertexArray>(
      static_cast<int>(mesh.indices.size() / 3), mesh.indices.data(), static_cast<int>(3 * sizeof(int)),
      static_cast<int>(vertices.size()), mesh.vertices.data(), static_cast<int>(3 * sizeof(float)));
  mesh.shape = std::make_unique<btBvhTriangleMeshShape>(mesh.array.get(), true, true);
  mesh.alive = true;

  std::uint32_t index;
  if (!w.freeMeshes.empty()) {
    index = w.freeMeshes.back();
    w.freeMeshes.pop_back();
  } else {
    index = static_cast<std::uint32_t>(w.meshes.size());
    w.meshes.emplace_back();
  }
  // The slot's generation carries over, since the new MeshSlot would otherwise replace it with its
  // default and old ids could match again.
  mesh.generation = w.meshes[index].generation;
  // Moving the vectors hands over their buffers at the same address, so the pointers inside the
  // Bullet array stay valid.
  w.meshes[index] = std::move(mesh);
  return {index, w.meshes[index].generation};
}

// Once released, the mesh is hidden from FindMesh: new bodies cannot use it and a second call does
// nothing. If bodies still use it, the last of them frees it through ReleaseShapes.
void PhysicsWorld::DestroyMesh(MeshId id) {
  Impl& w = *impl_;
  phys::MeshSlot* mesh = w.FindMesh(id);
  if (!mesh) return;
  mesh->released = true;
  if (mesh->users == 0) w.FreeMesh(id.index);
}

// [SECTION] PhysicsWorld: layers

void PhysicsWorld::SetLayerCollision(int layerA, int layerB, bool collide) {
  Impl& w = *impl_;
  ++w.changes;
  if (!ValidLayer(layerA) || !ValidLayer(layerB)) {
    Report("layer matrix", Str("layers ", layerA, " and ", layerB, " are not both in 0..31"));
    return;
  }
  // Without a change there is no reason to add every body on the two layers again.
  if (GetLayerCollision(layerA, layerB) == collide) return;
  // Both rows are written to keep the matrix symmetric. With layerA equal to layerB, the same bit
  // is simply written twice.
  if (collide) {
    w.layerMatrix[layerA] |= phys::LayerBit(layerB);
    w.layerMatrix[layerB] |= phys::LayerBit(layerA);
  } else {
    w.layerMatrix[layerA] &= ~phys::LayerBit(layerB);
    w.layerMatrix[layerB] &= ~phys::LayerBit(layerA);
  }
  // Re-adding refilters the body's pairs; the next step finds the ones still allowed.
  for (std::uint32_t i = 0; i < w.slots.size(); ++i) {
    BodySlot& slot = w.slots[i];
    // Only bodies on these two layers carry a mask copied from a row that changed.
    if (!slot.alive || (slot.layer != layerA && slot.layer != layerB)) continue;
    w.RemoveFromWorld(slot);
    w.AddToWorld(slot, i);
  }
}

bool PhysicsWorld::GetLayerCollision(int layerA, int layerB) const {
  if (!ValidLayer(layerA) || !ValidLayer(layerB)) return false;
  return (impl_->layerMatrix[layerA] & phys::LayerBit(layerB)) != 0;
}

LayerMask PhysicsWorld::GetLayerCollisionMask(int layer) const {
  return ValidLayer(layer) ? LayerMask{impl_->layerMatrix[layer]} : LayerMask::None();
}

// [SECTION] PhysicsWorld: simulation

void PhysicsWorld::SetGravity(glm::vec3 gravity) {
  if (!phys::IsFinite(gravity)) {
    Report("world", "non-finite gravity ignored");
    return;
  }
  Impl& w = *impl_;
  w.world.setGravity(ToBt(gravity));
  // Bullet hands the new gravity only to awake bodies; sleeping ones must get it too.
  for (const std::uint32_t index : w.dynamicSlots) {
    BodySlot& slot = w.slots[index];
    // Bodies with gravity turned off keep their zero gravity, though they are woken like the
    // others.
    if (slot.useGravity) slot.body->setGravity(ToBt(gravity));
    slot.body->activate(true);
  }
}

glm::vec3 PhysicsWorld::GetGravity() const { return ToGlm(impl_->world.getGravity()); }

// Runs one simulation step and gathers its results in order: moved bodies, then touching pairs,
// then events.
void PhysicsWorld::Step(float dtSeconds) {
  Impl& w = *impl_;
  // Cleared before the check of dtSeconds, so an ignored step leaves empty lists instead of the
  // previous step's results.
  w.events.clear();
  w.moved.clear();
  if (!(std::isfinite(dtSeconds) && dtSeconds > 0.0f)) {
    Report("world", Str("step of ", dtSeconds, " s ignored"));
    return;
  }
  for (const std::uint32_t index : w.dynamicSlots) {
    BodySlot& slot = w.slots[index];
    // Saved now because the solver overwrites the velocities when it resolves contacts.
    slot.preStepLinear = slot.body->getLinearVelocity();
    slot.preStepAngular = slot.body->getAngularVelocity();
  }
  // With 0 substeps Bullet advances by exactly dtSeconds once, without accumulating time or
  // interpolating poses.
  w.world.stepSimulation(dtSeconds, 0, dtSeconds);
  w.CollectMoved();
  if (!w.moved.empty()) ++w.changes;
  w.CollectTouchingPairs();
  w.BuildEvents();
}

// Both spans look straight into vectors that Step clears and fills again, so copy whatever has to
// outlive the next step.
std::span<const PhysicsEvent> PhysicsWorld::Events() const { return impl_->events; }
std::span<const BodyPose> PhysicsWorld::MovedBodies() const { return impl_->moved; }

}  // namespace hr

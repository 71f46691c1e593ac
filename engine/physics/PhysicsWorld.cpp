// PhysicsWorld over Bullet: bodies, layers and the fixed step. Its Bullet side (slots, world
// membership), rigid bodies, meshes, queries, characters and events live in
// engine/physics/bullet/.
//
// [SECTION] Bodies
// [SECTION] Layers
// [SECTION] Simulation
#include "engine/physics/PhysicsWorld.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>

#include "engine/core/Str.h"
#include "engine/physics/bullet/WorldImpl.h"

namespace hr {

using phys::BodySlot;
using phys::InertiaOf;
using phys::Report;
using phys::ToBt;
using phys::ToGlm;
using phys::ValidLayer;

// [SECTION] Bodies

namespace {

// The shapes of `desc` that can be built; each of the others is reported and left out.
phys::BodyShapes ValidShapes(PhysicsWorld::Impl& w, const BodyDesc& desc) {
  // A null problem means the leaf can be built. A description of three shapes with one bad one
  // still yields a body of two, so callers must look at the result, not at desc.shapes.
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
  return shapes;
}

// A dynamic body's mass: the described one, or 1 kg (reported) when that is not positive.
float DynamicMass(const BodyDesc& desc) {
  // The finite test is needed besides the sign test: infinity passes the comparison with zero and
  // would otherwise become the mass.
  if (std::isfinite(desc.massKg) && desc.massKg > 0.0f) return desc.massKg;
  Report(desc.name, Str("mass ", desc.massKg, " is not positive; using 1 kg"));
  return 1.0f;
}

// A single shape's offset from its object goes into the body's frame; a compound's children
// keep their own.
void FoldOffset(BodySlot& slot) {
  // Cleared before the early return, because a reused slot still carries the offset of the body
  // that had it before.
  slot.hasOffset = false;
  slot.offset.setIdentity();
  if (slot.shapes.leaves.size() != 1) return;
  const ShapeDesc& leaf = slot.shapes.leaves.front();
  // The unscaled centre is kept so that SetBodyScale can derive the offset afresh. A centre of (0,
  // 1, 0) at scale 2 gives an offset of (0, 2, 0), and at scale 3 it gives (0, 3, 0) without
  // accumulating error.
  slot.unscaledOffset = ToBt(leaf.center);
  slot.offsetRotation = ToBt(glm::normalize(leaf.rotation));
  slot.offset = btTransform(slot.offsetRotation, ToBt(leaf.center * slot.scale));
  slot.hasOffset = leaf.center != glm::vec3(0.0f) || slot.offsetRotation != btQuaternion::getIdentity();
}

// The slot's Bullet body, at the described pose, surface and damping.
void MakeBody(const PhysicsWorld::Impl& w, BodySlot& slot, const BodyDesc& desc) {
  // Zero mass makes Bullet build a static body, and CreateBody calls ApplyKind right after.
  // Without a motion state, the body's own world transform is the only record of its pose.
  btRigidBody::btRigidBodyConstructionInfo info(0, nullptr, slot.shapes.root);
  info.m_startWorldTransform = w.BodyTransformFor(slot, desc.position, desc.rotation);
  info.m_friction = desc.friction;
  info.m_restitution = desc.restitution;
  info.m_linearDamping = std::clamp(desc.linearDamping, 0.0f, 1.0f);
  info.m_angularDamping = std::clamp(desc.angularDamping, 0.0f, 1.0f);
  slot.body = std::make_unique<btRigidBody>(info);
}

}  // namespace

PhysicsWorld::PhysicsWorld() : impl_(std::make_unique<Impl>()) {}
// Defaulted here rather than in the header because destroying the unique_ptr needs the complete
// Impl type.
PhysicsWorld::~PhysicsWorld() = default;

BodyId PhysicsWorld::CreateBody(const BodyDesc& desc) {
  Impl& w = *impl_;
  // Counted before any check, so a refused call raises the counter too.
  ++w.changes;
  if (!phys::IsFinite(desc.position) || !phys::IsFinite(desc.rotation) ||
      !phys::IsFinite(desc.scale) || glm::length(desc.rotation) < 1e-6f) {
    Report(desc.name, "non-finite position, rotation or scale; body not created");
    return {};
  }
  BodyKind kind = desc.kind;
  int layer = desc.layer;
  // The layer later picks a row and a bit of the 32-entry matrix, so it must be in range before it
  // is stored.
  if (!ValidLayer(layer)) {
    Report(desc.name, Str("layer ", layer, " is outside 0..31; using layer 0"));
    layer = 0;
  }

  phys::BodyShapes shapes = ValidShapes(w, desc);
  // From here on the local kind counts, not desc.kind: a downgraded body takes no dynamic mass,
  // gets no start velocity and stays out of dynamicSlots.
  if (shapes.HasMesh() && kind == BodyKind::Dynamic) {
    Report(desc.name, "a mesh collider cannot move with a dynamic body; rigid body ignored");
    kind = BodyKind::Static;
  }
  // A dynamic body may exist without shapes, as a bare mass. Shapes that were listed but rejected
  // have been reported by ValidShapes, so only an empty list is reported here.
  if (shapes.IsEmpty() && kind != BodyKind::Dynamic) {
    if (desc.shapes.empty()) Report(desc.name, "collider without a shape; ignored");
    return {};
  }
  const float massKg = kind == BodyKind::Dynamic ? DynamicMass(desc) : desc.massKg;
  const glm::vec3 scale = phys::SafeScale(desc.scale);
  if (glm::any(glm::lessThan(glm::abs(desc.scale), glm::vec3(phys::kMinScale))))
    Report(desc.name, "zero scale; colliders kept at a minimum size");

  // Every refusal lies above this point, so no failed call leaves a slot taken. The reference is
  // fetched after the allocation because growing the slots would invalidate an earlier one.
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
  // The order matters from here: Build creates the root shape, FoldOffset reads the leaves and the
  // scale, and MakeBody needs both the root and the offset.
  slot.shapes = std::move(shapes);
  slot.shapes.Build(scale, w.meshes);
  w.HoldMeshes(slot);
  FoldOffset(slot);
  MakeBody(w, slot, desc);
  w.ApplyKind(slot);
  if (kind == BodyKind::Dynamic) {
    // A non-finite velocity is skipped without a report, and the body is still created.
    if (phys::IsFinite(desc.linearVelocity)) slot.body->setLinearVelocity(ToBt(desc.linearVelocity));
    if (phys::IsFinite(desc.angularVelocity)) slot.body->setAngularVelocity(ToBt(desc.angularVelocity));
    w.ListAdd(w.dynamicSlots, slot, index);
  }
  w.AddToWorld(slot, index);
  ++w.liveBodies;
  return w.IdOf(index);
}

void PhysicsWorld::DestroyBody(BodyId id) {
  Impl& w = *impl_;
  ++w.changes;
  BodySlot* slot = w.Find(id);
  if (!slot) return;
  // Bullet's world holds a raw pointer to the body, so the body must leave it before being freed.
  w.RemoveFromWorld(*slot);
  if (slot->IsCharacter())
    w.ListRemove(w.characterSlots, *slot);
  else if (slot->kind == BodyKind::Dynamic)
    w.ListRemove(w.dynamicSlots, *slot);
  // The body goes before its shapes because it points to the root shape without owning it.
  slot->body.reset();
  w.ReleaseShapes(*slot);
  slot->character.reset();
  slot->alive = false;
  slot->name.clear();
  // The new generation is what separates old ids from the next body in this slot. Zero is skipped
  // when the counter wraps around.
  if (++slot->generation == 0) slot->generation = 1;
  w.freeSlots.push_back(id.index);
  --w.liveBodies;
}

bool PhysicsWorld::IsAlive(BodyId id) const { return impl_->Find(id) != nullptr; }
std::size_t PhysicsWorld::BodyCount() const { return impl_->liveBodies; }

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
    // A placed character may now overlap something and no longer stands on its old support.
    // Grounded survives an ordinary placement and is dropped only by a teleport.
    slot->character->needsRecovery = true;
    slot->character->support = {};
    if (teleport) slot->character->grounded = false;
  }
  const bool kinematic = slot->IsCharacter() || slot->kind == BodyKind::Kinematic;
  // Bullet derives a kinematic body's velocity from its interpolation pose; a teleport resets it.
  if (!kinematic || teleport) body.setInterpolationWorldTransform(transform);
  // Clears what earlier moves left behind. Treated as motion, a 10 m teleport over a 0.02 s step
  // would count as 500 m/s and fling whatever the body touches.
  if (kinematic && teleport) {
    body.setLinearVelocity(btVector3(0, 0, 0));
    body.setAngularVelocity(btVector3(0, 0, 0));
  }
  // A sleeping body would otherwise hang at its new place until something touched it.
  if (slot->kind == BodyKind::Dynamic && !slot->IsCharacter()) body.activate(true);
  // Queries rely on these bounds before the next step. BoundsChanged must follow, since it files a
  // character by the bounds just written.
  w.world.updateSingleAabb(&body);
  w.BoundsChanged(id.index);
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
  // The stored scale is already a safe one, so the safe value is compared; setting the same zero
  // scale again costs nothing.
  if (glm::all(glm::lessThan(glm::abs(safe - slot->scale), glm::vec3(1e-6f)))) return;
  if (slot->IsCharacter()) {
    CharacterDesc desc = slot->character->settings;
    desc.scale = scale;
    SetCharacterShape(id, desc);
    return;
  }
  glm::vec3 position;
  glm::quat rotation;
  // Read before the offset changes, so that the object stays put and the body shifts. With a
  // centre of (0, 1, 0) and the object at the origin, going from scale 1 to 2 moves the body from
  // y = 1 to y = 2.
  w.ObjectPoseOf(*slot, position, rotation);
  slot->scale = safe;
  slot->shapes.Rescale(safe);
  if (slot->shapes.leaves.size() == 1)
    slot->offset = btTransform(slot->offsetRotation, slot->unscaledOffset * ToBt(safe));
  btRigidBody& body = *slot->body;
  const btTransform transform = w.BodyTransformFor(*slot, position, rotation);
  body.setWorldTransform(transform);
  // Keeps a kinematic body from gaining velocity out of the shift.
  body.setInterpolationWorldTransform(transform);
  // The mass stays, but inertia depends on the shape's size and has to be worked out again.
  if (slot->kind == BodyKind::Dynamic) {
    body.setMassProps(slot->massKg, InertiaOf(slot->shapes.root, slot->shapes.IsEmpty(), slot->massKg));
    body.updateInertiaTensor();
    body.activate(true);
  }
  w.world.updateSingleAabb(&body);
  w.BoundsChanged(id.index);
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
  // Bullet fixes a body's collision filter when it is added, so a new layer takes effect only by
  // adding it again.
  w.RemoveFromWorld(*slot);
  w.AddToWorld(*slot, id.index);
}

int PhysicsWorld::GetBodyLayer(BodyId id) const {
  const BodySlot* slot = impl_->Find(id);
  return slot ? slot->layer : -1;
}

BodyKind PhysicsWorld::GetBodyKind(BodyId id) const {
  const BodySlot* slot = impl_->Find(id);
  // A dead id reads as Static, so only IsAlive can tell the two apart.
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
// [SECTION] Layers

void PhysicsWorld::SetLayerCollision(int layerA, int layerB, bool collide) {
  Impl& w = *impl_;
  ++w.changes;
  if (!ValidLayer(layerA) || !ValidLayer(layerB)) {
    Report("layer matrix", Str("layers ", layerA, " and ", layerB, " are not both in 0..31"));
    return;
  }
  // The matrix is symmetric, so one direction answers for both. An unchanged pair returns here and
  // spares the re-adding below.
  if (GetLayerCollision(layerA, layerB) == collide) return;
  if (collide) {
    // Both rows are written to keep the symmetry: for layers 3 and 5, row 3 gets bit 5 and row 5
    // gets bit 3.
    w.layerMatrix[layerA] |= phys::LayerBit(layerB);
    w.layerMatrix[layerB] |= phys::LayerBit(layerA);
  } else {
    w.layerMatrix[layerA] &= ~phys::LayerBit(layerB);
    w.layerMatrix[layerB] &= ~phys::LayerBit(layerA);
  }
  // Re-adding refilters the body's pairs; the next step finds the ones still allowed.
  for (std::uint32_t i = 0; i < w.slots.size(); ++i) {
    BodySlot& slot = w.slots[i];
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

// [SECTION] Simulation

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
    if (slot.useGravity) slot.body->setGravity(ToBt(gravity));
    // Bodies that ignore gravity are woken too.
    slot.body->activate(true);
  }
}

glm::vec3 PhysicsWorld::GetGravity() const { return ToGlm(impl_->world.getGravity()); }

void PhysicsWorld::Step(float dtSeconds) {
  Impl& w = *impl_;
  // Cleared before the check, so a refused step leaves both lists empty instead of repeating the
  // last step's.
  w.events.clear();
  w.moved.clear();
  if (!(std::isfinite(dtSeconds) && dtSeconds > 0.0f)) {
    Report("world", Str("step of ", dtSeconds, " s ignored"));
    return;
  }
  for (const std::uint32_t index : w.dynamicSlots) {
    BodySlot& slot = w.slots[index];
    // The simulation overwrites these velocities with the ones after contact, so the approach
    // speeds must be saved first.
    slot.preStepLinear = slot.body->getLinearVelocity();
    slot.preStepAngular = slot.body->getAngularVelocity();
  }
  // Triggers stay among the broadphase's moving proxies, so the step pairs them with the
  // characters that dropped into its fixed set (CharacterGrid.cpp).
  for (const std::uint32_t index : w.triggerSlots) {
    btBroadphaseProxy* proxy = w.slots[index].body->getBroadphaseHandle();
    if (proxy) w.broadphase.setAabb(proxy, proxy->m_aabbMin, proxy->m_aabbMax, &w.dispatcher);
  }
  // Zero substeps makes Bullet advance once by exactly dtSeconds, with no leftover time carried
  // over and no interpolated poses.
  w.world.stepSimulation(dtSeconds, 0, dtSeconds);
  w.CollectMoved();
  // A step in which everything rests leaves the counter alone.
  if (!w.moved.empty()) ++w.changes;
  w.CollectTouchingPairs();
  w.BuildEvents();
}

std::span<const PhysicsEvent> PhysicsWorld::Events() const { return impl_->events; }
// A view of the world's own buffer, which the next Step clears; copy it to keep it longer.
std::span<const BodyPose> PhysicsWorld::MovedBodies() const { return impl_->moved; }

}  // namespace hr

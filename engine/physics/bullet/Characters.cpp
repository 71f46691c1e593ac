// PhysicsWorld's character calls: a character's capsule, sized from its description and kept
// upright, and its moves (the mover itself is in CharacterMover.cpp).
#include <algorithm>
#include <cmath>
#include <memory>

#include <glm/trigonometric.hpp>

#include "engine/core/Str.h"
#include "engine/physics/bullet/WorldImpl.h"

namespace hr {

using phys::BodySlot;
using phys::CharacterState;
using phys::ToBt;

namespace {

void ReportCharacter(std::string_view name, std::string_view problem) {
  phys::Report(name, problem, "unnamed character");
}

// Returns the text of the first problem found, or null for a usable description. Creation and
// reshaping both check here before ConfigureCharacter runs, so nothing changes on a refusal.
const char* CharacterProblem(const CharacterDesc& desc) {
  if (!phys::IsFinite(desc.position) || !phys::IsFinite(desc.center) || !phys::IsFinite(desc.scale))
    return "non-finite position, centre or scale";
  if (!std::isfinite(desc.radius) || !std::isfinite(desc.height) || !(desc.radius > 0.0f) ||
      !(desc.height > 0.0f))
    return "character controller has a zero or negative radius or height";
  // Only finiteness matters for these three; ConfigureCharacter clamps them into range.
  if (!std::isfinite(desc.stepOffset) || !std::isfinite(desc.slopeLimitDegrees) ||
      !std::isfinite(desc.skinWidth))
    return "character controller has non-finite limits";
  return nullptr;
}

}  // namespace

// Shared by creation and reshaping. Needs `slot.character` to exist and a description that passed
// CharacterProblem.
void PhysicsWorld::Impl::ConfigureCharacter(BodySlot& slot, const CharacterDesc& desc) {
  CharacterState& c = *slot.character;
  c.settings = desc;
  c.settings.name = {};
  const glm::vec3 scale = phys::SafeScale(desc.scale);
  // A capsule stays round, so the larger horizontal scale sets the radius, and the height never
  // drops below the two end caps. With radius 0.5, height 1 and a safe scale of (2, 1, 1), the
  // radius becomes 1 and the height max(1, 2) = 2.
  const float radius = desc.radius * std::max(scale.x, scale.z);
  const float height = std::max(desc.height * scale.y, 2.0f * radius);
  c.radius = radius;
  c.height = height;
  c.centerOffset = ToBt(desc.center * scale);
  // Kept as a cosine, which falls as the limit grows: 0 degrees gives 1, 60 gives 0.5, 90 gives 0.
  c.cosSlopeLimit = std::cos(glm::radians(std::clamp(desc.slopeLimitDegrees, 0.0f, 90.0f)));
  c.settings.stepOffset = std::clamp(desc.stepOffset, 0.0f, height);
  c.settings.skinWidth = std::clamp(desc.skinWidth, 0.001f, 0.5f * radius);
  slot.scale = scale;
  // The leaf's radius and height already include the scale, so both branches pass a scale of 1;
  // passing `scale` would apply it twice.
  if (slot.shapes.built.empty()) {
    slot.shapes.leaves = {ShapeDesc::Capsule(radius, height)};
    slot.shapes.leaves.front().userData = desc.shapeUserData;
    slot.shapes.Build(glm::vec3(1.0f), meshes);
  } else {
    slot.shapes.leaves.front().radius = radius;
    slot.shapes.leaves.front().height = height;
    slot.shapes.Rescale(glm::vec3(1.0f));
  }
  btVector3 low;
  // The capsule is symmetric about its own origin, so the high corner of its bounds equals its
  // half extents.
  slot.shapes.root->getAabb(btTransform::getIdentity(), low, c.halfExtents);
}

BodyId PhysicsWorld::CreateCharacter(const CharacterDesc& desc) {
  Impl& w = *impl_;
  // Counted before the checks, so a refused description raises it too.
  ++w.changes;
  if (const char* problem = CharacterProblem(desc)) {
    ReportCharacter(desc.name, Str(problem, "; ignored"));
    return {};
  }
  int layer = desc.layer;
  if (!phys::ValidLayer(layer)) {
    ReportCharacter(desc.name, Str("layer ", layer, " is outside 0..31; using layer 0"));
    layer = 0;
  }
  const std::uint32_t index = w.AllocateSlot();
  BodySlot& slot = w.slots[index];
  slot.alive = true;
  slot.kind = BodyKind::Kinematic;
  slot.isTrigger = false;
  slot.layer = layer;
  slot.userData = desc.userData;
  slot.owner = desc.owner;
  slot.name = desc.name;
  slot.massKg = 0;
  slot.useGravity = false;
  slot.hasOffset = false;
  slot.offset.setIdentity();
  slot.character = std::make_unique<CharacterState>();
  // CollectTouchingPairs swaps these two lists, so both get the same room up front.
  slot.character->touches.reserve(8);
  slot.character->lastTouches.reserve(8);
  // Must follow the creation of the character state, which it fills in, and precede the body,
  // which takes its shape from `slot.shapes.root`.
  w.ConfigureCharacter(slot, desc);

  btRigidBody::btRigidBodyConstructionInfo info(0, nullptr, slot.shapes.root);
  info.m_startWorldTransform = w.BodyTransformFor(slot, desc.position, glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
  slot.body = std::make_unique<btRigidBody>(info);
  w.ApplyKind(slot);
  w.ListAdd(w.characterSlots, slot, index);
  w.AddToWorld(slot, index);
  ++w.liveBodies;
  return w.IdOf(index);
}

// Takes only the shape and the movement limits from `desc`; its position is checked but does not
// move the character. A stale id or another kind of body is ignored without a report.
void PhysicsWorld::SetCharacterShape(BodyId id, const CharacterDesc& desc) {
  Impl& w = *impl_;
  ++w.changes;
  BodySlot* slot = w.Find(id);
  if (!slot || !slot->IsCharacter()) return;
  if (const char* problem = CharacterProblem(desc)) {
    ReportCharacter(slot->name, Str(problem, "; shape unchanged"));
    return;
  }
  glm::vec3 position;
  glm::quat rotation;
  // Read while the slot still holds the old centre offset, which ConfigureCharacter replaces.
  w.ObjectPoseOf(*slot, position, rotation);
  w.ConfigureCharacter(*slot, desc);
  // The object stays put; the capsule moves with its centre and may now overlap something.
  const btTransform transform = w.BodyTransformFor(*slot, position, rotation);
  slot->body->setWorldTransform(transform);
  // Bullet derives a kinematic body's velocity from the gap between these two transforms, so
  // setting both keeps the recentring from passing for motion.
  slot->body->setInterpolationWorldTransform(transform);
  slot->character->needsRecovery = true;
  w.world.updateSingleAabb(slot->body.get());
  w.FileCharacter(id.index);
}

// An unknown id returns a default result. A non-finite `delta` leaves the character in place and
// returns its current position and stored grounded flag, with `contacts` unwritten.
MoveResult PhysicsWorld::MoveCharacter(BodyId id, glm::vec3 delta, std::span<CharacterContact> contacts) {
  Impl& w = *impl_;
  BodySlot* slot = w.Find(id);
  MoveResult result;
  if (!slot || !slot->IsCharacter()) return result;
  if (!phys::IsFinite(delta)) {
    ReportCharacter(slot->name, "non-finite move ignored");
    glm::quat rotation;
    w.ObjectPoseOf(*slot, result.position, rotation);
    result.grounded = slot->character->grounded;
    return result;
  }
  return w.Move(id.index, delta, contacts);
}

// Reads the stored flag without sweeping; false for a stale id or a body that is no character.
bool PhysicsWorld::IsGrounded(BodyId id) const {
  const BodySlot* slot = impl_->Find(id);
  return slot && slot->IsCharacter() && slot->character->grounded;
}

}  // namespace hr

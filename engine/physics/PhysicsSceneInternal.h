// What the files of PhysicsScene share: the record of one world body and the small helpers that
// turn components into world descriptions. Private to engine/physics.
#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

#include "engine/core/Transform.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/PhysicsScene.h"

namespace hr {

// What the scene knows of one world body: who owns it, what it was built from, and what it
// last saw of its object, so changes made by code are noticed.
struct PhysicsScene::Body {
  enum class Kind : std::uint8_t { Collider, Rigidbody, Character };
  struct Part {
    Collider* collider = nullptr;
    bool built = false;               // false: no shape yet (a mesh collider without a mesh)
    ShapeDesc shape;                  // in the rigid body's space, as built
    std::uint32_t changeCount = 0;    // of the part's transform at build or write-back
  };

  Kind kind = Kind::Collider;
  BodyId id;
  std::size_t index = 0;              // in records_
  GameObject* object = nullptr;       // whose transform the body follows or moves
  Collider* collider = nullptr;       // Collider and Character kinds
  Rigidbody* rigidbody = nullptr;     // Rigidbody kind
  std::vector<Part> parts;            // Rigidbody kind: its solid colliders
  bool hasShape = false;              // Collider kind: as built
  ShapeDesc shape;
  bool trigger = false;
  bool follower = false;              // a trigger riding a rigid body: kinematic
  Rigidbody* ridesWith = nullptr;     // that rigid body
  Vec3 syncedPosition{0.0f};          // Character kind: where the body was last put
  std::uint32_t tag = Transform::kNoChangeTag;  // of `object`'s transform
  Body* nextOnObject = nullptr;       // the next record of the same object
  Vec3 scale{1.0f};
  // Rigidbody kind: what the world was last given.
  float mass = 0, drag = 0, angularDrag = 0;
  bool useGravity = true, isKinematic = false;
  Vec3 velocity{0.0f}, angularVelocity{0.0f};
  // Character kind.
  CharacterDesc character;
};

// A record's entry in `seen_`: the step's walk over every record reads it first.
inline PhysicsScene::Seen& PhysicsScene::SeenOf(const Body& record) { return seen_[record.index]; }

}  // namespace hr

namespace hr::phys {

// What a body, shape or character passes to the world as user data.
inline std::uint64_t UserData(const void* pointer) {
  return static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(pointer));
}

// A shape of a child object expressed in its rigid body's space (before the body's scale).
inline ShapeDesc InBodySpace(ShapeDesc shape, const Transform& part, const Transform& body) {
  if (&part == &body) return shape;
  shape.center = body.InverseTransformPoint(part.TransformPoint(shape.center));
  shape.rotation = glm::normalize(glm::inverse(body.GetRotation()) * part.GetRotation() * shape.rotation);
  const Vec3 bodyScale = glm::max(glm::abs(body.GetLossyScale()), Vec3(1e-4f));
  const Vec3 relative = glm::abs(part.GetLossyScale()) / bodyScale;
  shape.halfExtents *= relative;
  shape.radius *= std::max({relative.x, relative.y, relative.z});
  shape.height *= relative[static_cast<int>(shape.axis)];
  return shape;
}

// The world's description of a character controller's capsule and limits.
inline CharacterDesc CharacterOf(const CharacterController& cc) {
  CharacterDesc desc;
  desc.center = cc.center;
  desc.radius = cc.radius;
  desc.height = cc.height;
  desc.stepOffset = cc.stepOffset;
  desc.slopeLimitDegrees = cc.slopeLimit;
  desc.skinWidth = cc.skinWidth;
  return desc;
}

}  // namespace hr::phys

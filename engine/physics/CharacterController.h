// CharacterController: an upright capsule that code moves with Move(). It climbs ledges up to
// `stepOffset`, slides along walls and slopes steeper than `slopeLimit`, stands on the rest,
// rides what it stands on when code moves that, and tells its object's components of every
// collider it runs into ("OnControllerColliderHit"). Triggers see it like any collider; rays hit
// it. It is a collider itself, without a rigid body.
#pragma once

#include <cstdint>

#include "engine/physics/Collider.h"

namespace hr {

// Where the last move was blocked, as bits.
enum class CollisionFlags : std::uint8_t { None = 0, Sides = 1, Above = 2, Below = 4 };
constexpr bool HasFlag(CollisionFlags flags, CollisionFlags flag) {
  return (static_cast<std::uint8_t>(flags) & static_cast<std::uint8_t>(flag)) != 0;
}

class CharacterController final : public Collider {
public:
  // [Fields] (`center` is the capsule's centre relative to the object's position, before scale,
  // along the world axes: the capsule stays upright whichever way the object turns)
  float radius = 0.5f;
  float height = 2.0f;               // caps included
  float stepOffset = 0.3f;           // metres
  float slopeLimit = 45.0f;          // degrees
  float skinWidth = 0.01f;           // gap kept to surfaces, metres

  // Moves by `motion` metres (gravity is the caller's), then sends "OnControllerColliderHit"
  // for each collider touched, once each. Does nothing while disabled.
  CollisionFlags Move(const Vec3& motion);
  // Whether the last move ended standing on something.
  bool IsGrounded() const { return grounded_; }
  CollisionFlags GetCollisionFlags() const { return flags_; }
  // The last move's displacement over the frame's time, m/s.
  Vec3 GetVelocity() const { return velocity_; }

  bool MakeShape(PhysicsScene& scene, ShapeDesc& shape) const override;

private:
  friend class PhysicsScene;
  bool grounded_ = false;
  CollisionFlags flags_ = CollisionFlags::None;
  Vec3 velocity_{0.0f};
};

}  // namespace hr

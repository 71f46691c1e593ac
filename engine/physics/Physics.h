// Physics: scene queries (rays, overlaps) and the settings every scene's physics shares (the
// layer collision matrix, gravity). Queries see every collider of the scene as its transform is
// now, triggers included unless told otherwise.
#pragma once

#include <cstddef>
#include <limits>
#include <span>

#include "engine/core/Handle.h"
#include "engine/core/Math.h"
#include "engine/physics/PhysicsTypes.h"

namespace hr {

class Collider;
class GameObject;
class Rigidbody;
class Runtime;
class Scene;

enum class QueryTriggerInteraction { Collide, Ignore };

// One hit of a ray. Safe to keep: the collider reads as null once it is gone.
struct RaycastHit {
  Vec3 point{0.0f};
  Vec3 normal{0.0f};            // faces the ray's origin side
  float distance = 0.0f;        // metres from the ray's origin
  Ref<Collider> collider;

  GameObject* GetGameObject() const;
  Rigidbody* GetRigidbody() const;  // the body that moves the collider, if any
  bool IsTrigger() const;
};

class Physics {
public:
  static constexpr float kInfinity = std::numeric_limits<float>::infinity();

  // The nearest hit along `direction` (any length) within `maxDistance` metres.
  static bool Raycast(Scene& scene, const Vec3& origin, const Vec3& direction, RaycastHit& hit,
                      float maxDistance = kInfinity, LayerMask layers = LayerMask::All(),
                      QueryTriggerInteraction triggers = QueryTriggerInteraction::Collide);
  // Every hit, nearest first, into the caller's buffer (a 64-entry array is the usual size, and
  // at most 64 are written per call); returns how many were written. When more exist, the
  // nearest are kept.
  static std::size_t RaycastAll(Scene& scene, const Vec3& origin, const Vec3& direction,
                                std::span<RaycastHit> hits, float maxDistance = kInfinity,
                                LayerMask layers = LayerMask::All(),
                                QueryTriggerInteraction triggers = QueryTriggerInteraction::Collide);
  // The hits RaycastAll would write, written into `hits` and handed to `visit` one by one,
  // nearest first, as soon as no nearer one can turn up; the walk ends after a hit `visit`
  // answers false for, and looks no farther along the ray than it must. `visit` only looks: a
  // query from inside it is refused. Returns how many hits were visited (and written).
  static std::size_t RaycastWalk(Scene& scene, const Vec3& origin, const Vec3& direction,
                                 std::span<RaycastHit> hits, HitVisitor<RaycastHit> visit,
                                 float maxDistance = kInfinity, LayerMask layers = LayerMask::All(),
                                 QueryTriggerInteraction triggers = QueryTriggerInteraction::Collide);
  // Colliders overlapping a sphere or a box (a rigid body's colliders count once, as the first
  // one found); returns how many were written.
  static std::size_t OverlapSphere(Scene& scene, const Vec3& center, float radius,
                                   std::span<Ref<Collider>> found, LayerMask layers = LayerMask::All(),
                                   QueryTriggerInteraction triggers = QueryTriggerInteraction::Collide);
  static std::size_t OverlapBox(Scene& scene, const Vec3& center, const Vec3& halfExtents,
                                const Quat& rotation, std::span<Ref<Collider>> found,
                                LayerMask layers = LayerMask::All(),
                                QueryTriggerInteraction triggers = QueryTriggerInteraction::Collide);

  // Whether layers a and b pass through each other (contacts, triggers and character moves).
  // The setting belongs to the runtime and applies to every scene, loaded now or later.
  static void IgnoreLayerCollision(Runtime& runtime, int layerA, int layerB, bool ignore = true);
  static bool GetIgnoreLayerCollision(Runtime& runtime, int layerA, int layerB);
  static void SetGravity(Runtime& runtime, const Vec3& gravity);  // m/s², default (0, -9.81, 0)
  static Vec3 GetGravity(Runtime& runtime);
};

}  // namespace hr

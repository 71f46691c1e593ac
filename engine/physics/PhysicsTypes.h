// Value types of the physics world: ids, shape and body descriptions, query results, events.
// Units are metres, kilograms and seconds; +Y is up. Layers are 0..31 (LayerMask in core).
#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include <type_traits>

#include "engine/core/Math.h"

namespace hr {

// A body (collider, rigid body or character) of one PhysicsWorld. The generation makes an id of a
// destroyed body read as dead, even after its slot is reused. The default id is null.
struct BodyId {
  std::uint32_t index = 0;
  std::uint32_t generation = 0;  // 0: null; live bodies count from 1

  bool IsNull() const { return generation == 0; }
  friend bool operator==(const BodyId&, const BodyId&) = default;
};

// A triangle mesh registered with a world, shared by every mesh shape that names it.
struct MeshId {
  std::uint32_t index = 0;
  std::uint32_t generation = 0;

  bool IsNull() const { return generation == 0; }
  friend bool operator==(const MeshId&, const MeshId&) = default;
};

enum class ShapeKind : std::uint8_t { Box, Sphere, Capsule, Mesh };

// The local axis a capsule's length runs along.
enum class ShapeAxis : std::uint8_t { X, Y, Z };

// One collision shape of a body, in the body's local space and before the body's scale.
// Scale applies as the usual engines do: boxes and meshes per axis, spheres by the largest
// component, capsules' radius by the larger of the two cross components.
struct ShapeDesc {
  ShapeKind kind = ShapeKind::Box;
  glm::vec3 center{0.0f};                         // offset from the body's origin, metres
  glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};     // orientation within the body
  glm::vec3 halfExtents{0.5f};                    // box
  float radius = 0.5f;                            // sphere, capsule
  float height = 2.0f;                            // capsule, total including both caps
  ShapeAxis axis = ShapeAxis::Y;                  // capsule
  MeshId mesh{};                                    // mesh
  std::uint64_t userData = 0;                     // reported with hits on this shape

  static ShapeDesc Box(glm::vec3 halfExtents, glm::vec3 center = glm::vec3(0.0f));
  static ShapeDesc Sphere(float radius, glm::vec3 center = glm::vec3(0.0f));
  static ShapeDesc Capsule(float radius, float height, ShapeAxis axis = ShapeAxis::Y,
                           glm::vec3 center = glm::vec3(0.0f));
  static ShapeDesc Mesh(MeshId mesh);
};

// Static bodies never move by themselves (code may place them); kinematic bodies are moved by
// code and push dynamic ones; dynamic bodies are moved by the simulation.
enum class BodyKind : std::uint8_t { Static, Kinematic, Dynamic };

// Everything a new body needs. Shapes are copied; the span may die after CreateBody.
struct BodyDesc {
  BodyKind kind = BodyKind::Static;
  std::span<const ShapeDesc> shapes{};          // empty: a dynamic body that collides with nothing
  bool isTrigger = false;                     // reports overlaps, never pushes
  glm::vec3 position{0.0f};                   // of the owning object, world space
  glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
  glm::vec3 scale{1.0f};                      // the owning object's world scale
  int layer = 0;                              // 0..31
  float massKg = 1.0f;                        // dynamic only
  bool useGravity = true;
  glm::vec3 linearVelocity{0.0f};             // m/s
  glm::vec3 angularVelocity{0.0f};            // rad/s
  float linearDamping = 0.0f;                 // 0..1 per second
  float angularDamping = 0.05f;
  float friction = 0.6f;
  float restitution = 0.0f;
  std::uint64_t userData = 0;                 // handed back with hits and events
  std::uint32_t owner = 0;                    // non-zero: never meets bodies of the same owner
  std::string_view name{};                      // object path, for diagnostics
};

// A capsule standing on +Y moved by collide-and-slide (PhysicsWorld::MoveCharacter).
struct CharacterDesc {
  glm::vec3 position{0.0f};                   // of the owning object, world space
  glm::vec3 scale{1.0f};
  glm::vec3 center{0.0f, 1.0f, 0.0f};         // capsule centre relative to position, before scale
  float radius = 0.5f;
  float height = 2.0f;                        // total, caps included
  float stepOffset = 0.3f;                    // tallest ledge walked onto, metres
  float slopeLimitDegrees = 45.0f;            // steeper surfaces are walls
  float skinWidth = 0.01f;                    // gap kept to surfaces; below 5 mm moves stick
  int layer = 0;
  std::uint64_t userData = 0;
  std::uint64_t shapeUserData = 0;            // its capsule's, reported with hits and events
  std::uint32_t owner = 0;                    // bodies of the same non-zero owner never meet it
  std::string_view name{};
};

// How Rigidbody-style forces are applied: a force and an acceleration act over the next step
// (scaled by its length), an impulse and a velocity change act at once; the acceleration and
// the velocity change ignore mass.
enum class ForceMode : std::uint8_t { Force, Impulse, VelocityChange, Acceleration };

enum class TriggerHits : std::uint8_t { Include, Exclude };

// Which bodies a query sees.
struct QueryFilter {
  LayerMask layers = LayerMask::All();
  TriggerHits triggers = TriggerHits::Include;
  BodyId ignore{};                              // e.g. the caster's own collider
};

// One ray hit. Normal faces the ray's origin side of the surface.
struct RayHit {
  glm::vec3 point{0.0f};
  glm::vec3 normal{0.0f};
  float distance = 0.0f;                      // metres from the origin
  BodyId body{};
  std::uint64_t userData = 0;                 // the body's
  std::uint64_t shapeUserData = 0;            // the struck shape's
  bool isTrigger = false;
};

// Looks at the hits of a walked ray one by one, nearest first; false ends the walk. Refers to the
// caller's callable, which must outlive the walk: it is made from a lambda at the call.
template <class Hit> class HitVisitor {
public:
  template <class F>
    requires(!std::is_same_v<std::remove_cvref_t<F>, HitVisitor>)
  HitVisitor(F&& visit)  // NOLINT(google-explicit-constructor)
      : context_(const_cast<void*>(static_cast<const void*>(&visit))),
        call_([](void* context, const Hit& hit) -> bool {
          return (*static_cast<std::remove_reference_t<F>*>(context))(hit);
        }) {}
  bool operator()(const Hit& hit) const { return call_(context_, hit); }

private:
  void* context_;
  bool (*call_)(void*, const Hit&);
};

// One body found by an overlap query.
struct OverlapHit {
  BodyId body{};
  std::uint64_t userData = 0;
  std::uint64_t shapeUserData = 0;
  bool isTrigger = false;
};

// One collider a character touched during a move.
struct CharacterContact {
  BodyId body{};
  std::uint64_t userData = 0;
  std::uint64_t shapeUserData = 0;
  glm::vec3 point{0.0f};
  glm::vec3 normal{0.0f};                     // surface normal, facing the character
  glm::vec3 moveDirection{0.0f};              // unit direction of the blocked part of the move
  float moveLength = 0.0f;                    // metres travelled in that part before the touch
};

// Where a move was blocked, as bits.
enum CollisionSide : std::uint8_t {
  kCollisionNone = 0,
  kCollisionSides = 1,
  kCollisionAbove = 2,
  kCollisionBelow = 4,
};

struct MoveResult {
  glm::vec3 position{0.0f};                   // the owning object's new position
  bool grounded = false;
  std::uint8_t collisionSides = kCollisionNone;
  std::size_t contactCount = 0;               // contacts written to the caller's buffer
};

enum class PhysicsEventKind : std::uint8_t { TriggerEnter, TriggerStay, TriggerExit, ContactEnter };

// One event of the last step, meant for both bodies. For trigger events `a` is the trigger.
// Contact enter: point and normal (on b, facing a) of the first touch, and the velocity of a
// relative to b at that point just before the step (m/s).
struct PhysicsEvent {
  PhysicsEventKind kind = PhysicsEventKind::TriggerEnter;
  BodyId a{};
  BodyId b{};
  std::uint64_t userA = 0;
  std::uint64_t userB = 0;
  std::uint64_t shapeUserA = 0;
  std::uint64_t shapeUserB = 0;
  glm::vec3 point{0.0f};
  glm::vec3 normal{0.0f};
  glm::vec3 relativeVelocity{0.0f};
};

// A dynamic body the last step moved, with its owning object's new pose.
struct BodyPose {
  BodyId body{};
  std::uint64_t userData = 0;
  glm::vec3 position{0.0f};
  glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
};

}  // namespace hr

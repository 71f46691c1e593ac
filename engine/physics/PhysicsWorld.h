// PhysicsWorld: one scene's colliders, rigid bodies and characters, its queries and its events.
//
// The world is the physics backend behind the collider, rigid-body and character components: it
// knows bodies by BodyId and hands back each body's user data so callers can map hits and events
// to their own objects. One world per loaded scene; single-threaded.
//
// Frame contract:
//   1. code places static and kinematic bodies (SetBodyPose) and moves characters
//      (MoveCharacter) whenever it likes; queries see the change at once;
//   2. Step(dt) at every fixed step simulates, then fills Events() and MovedBodies();
//   3. the caller writes MovedBodies() back to its objects and delivers Events(), skipping events
//      whose bodies died meanwhile (IsEventLive): handlers may create, move and destroy bodies.
// Bad input (non-finite numbers, zero sizes, a dynamic mesh) is logged once with the body's name
// and never reaches the simulation. The steady state allocates nothing.
#pragma once

#include <cstddef>
#include <limits>
#include <memory>
#include <span>
#include <string_view>

#include "engine/physics/PhysicsTypes.h"

namespace hr {

// Length of a ray that runs until it leaves the world.
inline constexpr float kUnlimitedDistance = std::numeric_limits<float>::infinity();

class PhysicsWorld {
public:
  PhysicsWorld();
  ~PhysicsWorld();
  PhysicsWorld(const PhysicsWorld&) = delete;
  PhysicsWorld& operator=(const PhysicsWorld&) = delete;

  // [SECTION] Bodies
  // Creates a collider or rigid body. Invalid shapes are reported and left out; returns a null id
  // when nothing is left to create (a static or kinematic body without a valid shape) or the pose
  // is not finite.
  BodyId CreateBody(const BodyDesc& desc);
  // Creates a character capsule (see MoveCharacter). Null when its sizes or pose are invalid.
  BodyId CreateCharacter(const CharacterDesc& desc);
  // Removes the body at once: it leaves every query and raises no further events. Dead ids are
  // ignored, so destroying twice is harmless.
  void DestroyBody(BodyId body);
  bool IsAlive(BodyId body) const;
  std::size_t BodyCount() const;

  // Places a body's owning object. Kinematic bodies and characters get the velocity of the move
  // from one step to the next unless `teleport` is set; dynamic bodies keep their velocity.
  void SetBodyPose(BodyId body, glm::vec3 position, glm::quat rotation, bool teleport = false);
  // The owning object's pose as the world sees it (for dynamic bodies, the simulated one).
  bool GetBodyPose(BodyId body, glm::vec3& position, glm::quat& rotation) const;
  // The owning object's world scale; shapes and shape offsets follow it.
  void SetBodyScale(BodyId body, glm::vec3 scale);
  void SetBodyLayer(BodyId body, int layer);
  int GetBodyLayer(BodyId body) const;  // -1 for a dead id
  BodyKind GetBodyKind(BodyId body) const;
  bool IsTrigger(BodyId body) const;
  std::uint64_t GetUserData(BodyId body) const;

  // [SECTION] Rigid bodies (dynamic; ignored for other kinds unless said)
  // Switches between dynamic and kinematic at run time (static bodies stay static).
  void SetBodyKind(BodyId body, BodyKind kind);
  void SetMass(BodyId body, float massKg);
  float GetMass(BodyId body) const;
  void SetUseGravity(BodyId body, bool useGravity);
  // Velocity lost per second, 0..1 (linear and angular).
  void SetDamping(BodyId body, float linear, float angular);
  void SetLinearVelocity(BodyId body, glm::vec3 velocity);
  // Dynamic: simulated; kinematic and characters: from their last step's move.
  glm::vec3 GetLinearVelocity(BodyId body) const;
  void SetAngularVelocity(BodyId body, glm::vec3 velocity);
  glm::vec3 GetAngularVelocity(BodyId body) const;
  void AddForce(BodyId body, glm::vec3 force, ForceMode mode = ForceMode::Force);
  void AddForceAtPosition(BodyId body, glm::vec3 force, glm::vec3 worldPoint,
                          ForceMode mode = ForceMode::Force);
  void AddTorque(BodyId body, glm::vec3 torque, ForceMode mode = ForceMode::Force);
  bool IsSleeping(BodyId body) const;
  void WakeUp(BodyId body);

  // [SECTION] Characters
  // Moves a character by `delta` metres: climbs ledges up to its step offset, slides along walls
  // and steeper slopes, follows the ground down while grounded. Every collider touched is written
  // once to `contacts` (as many as fit). Triggers never block; the layer matrix applies.
  MoveResult MoveCharacter(BodyId character, glm::vec3 delta, std::span<CharacterContact> contacts);
  bool IsGrounded(BodyId character) const;
  // Changes size and limits (radius, height, center, stepOffset, slopeLimitDegrees, skinWidth,
  // scale); position, layer, user data and name are left as they are.
  void SetCharacterShape(BodyId character, const CharacterDesc& desc);

  // [SECTION] Meshes
  // Registers a triangle mesh (indices in threes). A mesh without valid triangles is reported
  // and gives a null id. Bodies that use a mesh keep it alive after DestroyMesh.
  MeshId CreateMesh(std::span<const glm::vec3> vertices, std::span<const std::uint32_t> indices,
                    std::string_view name);
  void DestroyMesh(MeshId mesh);

  // [SECTION] Layers
  // The symmetric 32x32 collision matrix: bodies on two layers touch only when this is set.
  // Every pair collides by default. Applies to contacts, triggers and character moves.
  void SetLayerCollision(int layerA, int layerB, bool collide);
  bool GetLayerCollision(int layerA, int layerB) const;
  LayerMask GetLayerCollisionMask(int layer) const;

  // [SECTION] Queries (triggers included unless the filter excludes them)
  // The nearest hit within maxDistance metres (kUnlimitedDistance: to the world's end).
  bool Raycast(glm::vec3 origin, glm::vec3 direction, float maxDistance, RayHit& hit,
               const QueryFilter& filter = {}) const;
  // Every hit, nearest first, into `hits`; when more exist than fit, the nearest are kept.
  std::size_t RaycastAll(glm::vec3 origin, glm::vec3 direction, float maxDistance,
                         std::span<RayHit> hits, const QueryFilter& filter = {}) const;
  // The hits of RaycastAll, handed to `visit` nearest first as soon as no nearer one can turn up;
  // the walk ends when `visit` says so, after maxHits hits, or at the ray's end, and looks no
  // farther than it must. Returns how many hits were visited.
  std::size_t RaycastWalk(glm::vec3 origin, glm::vec3 direction, float maxDistance, std::size_t maxHits,
                          HitVisitor<RayHit> visit, const QueryFilter& filter = {}) const;
  // Bodies whose shapes overlap a sphere or a box (each body once).
  std::size_t OverlapSphere(glm::vec3 center, float radius, std::span<OverlapHit> hits,
                            const QueryFilter& filter = {}) const;
  std::size_t OverlapBox(glm::vec3 center, glm::vec3 halfExtents, glm::quat rotation,
                         std::span<OverlapHit> hits, const QueryFilter& filter = {}) const;

  // [SECTION] Simulation
  void SetGravity(glm::vec3 gravity);  // m/s², default (0, -9.81, 0)
  glm::vec3 GetGravity() const;
  // Advances the simulation by dtSeconds (the fixed step, usually 0.02) and gathers its events.
  void Step(float dtSeconds);
  // Events of the last step: exits first, then enters and stays. Valid until the next Step.
  std::span<const PhysicsEvent> Events() const;
  // Dynamic bodies the last step moved, with their owning objects' new poses.
  std::span<const BodyPose> MovedBodies() const;
  // Whether both bodies of an event are still alive (false once a handler destroyed one).
  bool IsEventLive(const PhysicsEvent& event) const { return IsAlive(event.a) && IsAlive(event.b); }

  struct Impl;

private:
  std::unique_ptr<Impl> impl_;
};

}  // namespace hr

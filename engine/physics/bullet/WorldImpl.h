// The Bullet side of PhysicsWorld. Private to engine/physics: only the adapter's .cpp files
// include this header, so no Bullet type reaches the rest of the game.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <btBulletDynamicsCommon.h>

#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/bullet/CharacterGrid.h"
#include "engine/physics/bullet/Convert.h"
#include "engine/physics/bullet/Shapes.h"

namespace hr::phys {

// [SECTION] Roles, kept in each Bullet object's user index 2, and its owner in user index 3, so
// filters need no lookup.
enum Role : int {
  kRoleStatic = 1 << 0,
  kRoleKinematic = 1 << 1,
  kRoleDynamic = 1 << 2,
  kRoleCharacter = 1 << 3,
  kRoleTrigger = 1 << 4,
  kRoleMoving = kRoleKinematic | kRoleDynamic | kRoleCharacter,
};

inline constexpr int kLayers = 32;
inline constexpr std::uint32_t LayerBit(int layer) { return std::uint32_t{1} << layer; }
inline constexpr bool ValidLayer(int layer) { return layer >= 0 && layer < kLayers; }

// Logs a problem of a named body, mesh or query once per name and problem.
void Report(std::string_view name, std::string_view problem, std::string_view unnamed = "unnamed body");
// The inertia of a body's shapes at `mass`; a body without shapes gets a 1 m ball's.
btVector3 InertiaOf(const btCollisionShape* shape, bool empty, btScalar mass);

// Touches closer than this count as contact (Bullet keeps manifold points up to 2 cm apart).
inline constexpr btScalar kTouchDistance = btScalar(0.005);

// [SECTION] Characters
struct CharacterTouch {
  BodyId other;
  int otherShape = 0;
  btVector3 point;
  btVector3 normal;  // on the other body, facing the character
};

struct CharacterState {
  CharacterDesc settings;       // unscaled, as given (name not kept here)
  btVector3 centerOffset;       // scaled, from the object's position to the capsule centre
  btScalar radius = 0;          // scaled
  btScalar height = 0;          // scaled, caps included
  btScalar cosSlopeLimit = 0;
  bool grounded = false;
  bool needsRecovery = true;    // created, teleported or found touching: may be inside something
  bool movedSinceStep = false;
  // What it stands on, so code that moves the support (a lift, a platform) carries it along.
  BodyId support;
  btTransform supportPose;      // of the support's Bullet body after the last move
  btVector3 supportLocal;       // the capsule centre in that frame
  std::vector<CharacterTouch> touches;      // since the last step
  std::vector<CharacterTouch> lastTouches;  // of the last step that saw a move
  // Standing still on its support with nothing else near changing: the world's change count
  // when that was last worked out, and the one touch that move made (its support).
  std::uint64_t restingSince = 0;  // 0: not resting
  struct RestingTouch {
    const btCollisionObject* object = nullptr;
    int shapeIndex = -1;
    btVector3 point{0, 0, 0};
    btVector3 normal{0, 0, 0};
    btScalar travelled = 0;
  };
  RestingTouch restingTouch;
  SolidCache solids;  // the static solids around it
  btVector3 halfExtents{0, 0, 0};  // of the capsule's bounds
};

// A box of the broadphase tree a ray still has to look into, and where the ray enters it.
struct RayStackEntry {
  const btDbvtNode* node = nullptr;
  btScalar entry = 0;  // fraction of the ray
};

// [SECTION] Bodies
struct BodySlot {
  std::uint32_t generation = 1;  // of the live body, or of the next one after a death
  bool alive = false;
  BodyKind kind = BodyKind::Static;
  bool isTrigger = false;
  int layer = 0;
  std::uint64_t userData = 0;
  std::uint32_t owner = 0;
  std::string name;
  float massKg = 0;
  bool useGravity = true;
  bool wasActive = false;        // dynamic: moved in the previous step
  glm::vec3 scale{1.0f};
  btTransform offset;            // from the object's frame to the Bullet body's frame, scaled
  bool hasOffset = false;
  btVector3 unscaledOffset{0, 0, 0};  // single shape: its centre before scale
  btQuaternion offsetRotation = btQuaternion::getIdentity();
  BodyShapes shapes;
  std::unique_ptr<btRigidBody> body;
  std::unique_ptr<CharacterState> character;
  std::int32_t listIndex = -1;   // in dynamicSlots or characterSlots
  std::int32_t solidIndex = -1;  // in movingSolids
  std::int32_t triggerIndex = -1;  // in triggerSlots
  btVector3 preStepLinear{0, 0, 0};
  btVector3 preStepAngular{0, 0, 0};

  bool IsCharacter() const { return character != nullptr; }
};

// A pair that touched at the end of a step, keyed by the two bodies' ids in a fixed order. Kept
// small because every step sorts them; its event is made only when one is raised (and kept for
// triggers, whose exit repeats it).
struct TouchingPair {
  static constexpr std::uint32_t kNoEvent = ~std::uint32_t{0};

  std::uint64_t keyA = 0;  // packed id of the smaller body
  std::uint64_t keyB = 0;
  const btPersistentManifold* manifold = nullptr;  // where it was seen, or null: a character's
  std::uint32_t source = 0;                        // the manifold's point, or the character's slot
  std::uint32_t touch = 0;                         // in the character's last touches
  std::uint32_t event = kNoEvent;                  // in the matching event list
  bool trigger = false;

  friend bool operator<(const TouchingPair& l, const TouchingPair& r) {
    return l.keyA != r.keyA ? l.keyA < r.keyA : l.keyB < r.keyB;
  }
  bool SameBodies(const TouchingPair& o) const { return keyA == o.keyA && keyB == o.keyB; }
};

inline std::uint64_t PackId(BodyId id) {
  return (std::uint64_t{id.index} << 32) | id.generation;
}

// Only pairs that can matter reach the narrowphase: the layer matrix must allow them, bodies of
// one owner never meet, nor do two triggers; a trigger needs something moving on one side, solid
// pairs need a dynamic body (characters sweep for everything else themselves).
struct PairFilter final : btOverlapFilterCallback {
  bool needBroadphaseCollision(btBroadphaseProxy* proxy0, btBroadphaseProxy* proxy1) const override;
};

// Bullet's world with two per-step passes narrowed to what needs them. Characters keep their
// broadphase bounds current themselves (every move, pose and shape change updates them), so the
// step's bounds pass skips them; and as they never turn, the velocity Bullet derives for a
// kinematic body from its last two poses is for them the plain difference of their centres.
class DynamicsWorld final : public btDiscreteDynamicsWorld {
public:
  using btDiscreteDynamicsWorld::btDiscreteDynamicsWorld;

  void updateAabbs() override;

protected:
  void saveKinematicState(btScalar timeStep) override;
};

}  // namespace hr::phys

namespace hr::phys {

// Bullet's pools of contact manifolds and collision algorithms. Its default, 4096 of each, is 4 MB
// written at start; a level touches a few hundred pairs at most, and a full pool falls back to
// the heap.
inline btDefaultCollisionConstructionInfo PoolSizes() {
  btDefaultCollisionConstructionInfo info;
  info.m_defaultMaxPersistentManifoldPoolSize = 512;
  info.m_defaultMaxCollisionAlgorithmPoolSize = 512;
  return info;
}

}  // namespace hr::phys

namespace hr {

struct PhysicsWorld::Impl {
  Impl();
  ~Impl();

  // Bullet, in construction order.
  btDefaultCollisionConfiguration configuration{phys::PoolSizes()};
  btCollisionDispatcher dispatcher{&configuration};
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  phys::DynamicsWorld world{&dispatcher, &broadphase, &solver, &configuration};
  phys::PairFilter pairFilter;

  std::vector<phys::BodySlot> slots;
  std::vector<std::uint32_t> freeSlots;
  std::vector<std::uint32_t> dynamicSlots;
  std::vector<std::uint32_t> characterSlots;
  // Solid bodies that are neither static nor characters (dynamic and kinematic ones): moves
  // look at each of them, while there are few.
  std::vector<std::uint32_t> movingSolids;
  // Counts changes of static solids (made, removed, moved, resized, re-layered): characters'
  // lists of the solids around them are good for one count. Starts at 1: 0 means never.
  std::uint64_t solidChanges = 1;
  // Triggers, kept among Bullet's moving proxies so the step pairs them with characters.
  std::vector<std::uint32_t> triggerSlots;
  phys::CharacterGrid grid;
  std::size_t liveBodies = 0;
  // Counts changes a standing character could feel without moving: bodies made, removed, moved,
  // resized, re-layered or re-kinded by code, bodies moved by a step, characters carried or
  // pushed out without a sweep. Starts at 1: 0 means never.
  std::uint64_t changes = 1;
  std::vector<phys::MeshSlot> meshes;
  std::vector<std::uint32_t> freeMeshes;

  std::uint32_t layerMatrix[phys::kLayers];  // row n: the layers layer n collides with

  std::vector<PhysicsEvent> events;
  std::vector<BodyPose> moved;
  std::vector<phys::TouchingPair> touching;      // after the last step, sorted
  std::vector<PhysicsEvent> touchingEvents;      // what each of them raised on entering
  std::vector<phys::TouchingPair> touchingNext;  // being built
  std::vector<PhysicsEvent> touchingEventsNext;

  // Reused by ray queries: the boxes of the broadphase tree still to look into.
  mutable std::vector<phys::RayStackEntry> rayStack;
  // Reused by overlap queries.
  phys::SphereShape querySphere{1.0f};
  phys::BoxShape queryBox{btVector3(1, 1, 1)};
  btCollisionObject queryObject;

  // [SECTION] Slots (WorldImpl.cpp); Find is here, inline: nearly every call starts with it.
  phys::BodySlot* Find(BodyId id) {
    if (id.IsNull() || id.index >= slots.size()) return nullptr;
    phys::BodySlot& slot = slots[id.index];
    return slot.alive && slot.generation == id.generation ? &slot : nullptr;
  }
  const phys::BodySlot* Find(BodyId id) const { return const_cast<Impl*>(this)->Find(id); }
  std::uint32_t AllocateSlot();
  BodyId IdOf(std::uint32_t slotIndex) const { return {slotIndex, slots[slotIndex].generation}; }
  static std::uint32_t SlotIndexOf(const btCollisionObject* object) {
    return static_cast<std::uint32_t>(object->getUserIndex());
  }
  static int RolesOf(const btCollisionObject* object) { return object->getUserIndex2(); }
  static std::uint32_t OwnerOf(const btCollisionObject* object) {
    return static_cast<std::uint32_t>(object->getUserIndex3());
  }
  int RolesOf(const phys::BodySlot& slot) const;

  // [SECTION] World membership (WorldImpl.cpp)
  void AddToWorld(phys::BodySlot& slot, std::uint32_t slotIndex);
  void RemoveFromWorld(phys::BodySlot& slot);
  void ApplyKind(phys::BodySlot& slot);  // mass, flags and activation for slot.kind
  void ListAdd(std::vector<std::uint32_t>& list, phys::BodySlot& slot, std::uint32_t slotIndex);
  void ListRemove(std::vector<std::uint32_t>& list, phys::BodySlot& slot);
  btTransform BodyTransformFor(const phys::BodySlot& slot, glm::vec3 position,
                               glm::quat rotation) const;
  void ObjectPoseOf(const phys::BodySlot& slot, glm::vec3& position, glm::quat& rotation) const;

  // [SECTION] Meshes (Meshes.cpp)
  phys::MeshSlot* FindMesh(MeshId id);
  // A new body's hold on the meshes its shapes use, and its release with those shapes.
  void HoldMeshes(const phys::BodySlot& slot);
  void ReleaseShapes(phys::BodySlot& slot);
  void FreeMesh(std::uint32_t index);

  // [SECTION] Steps and events (Events.cpp)
  void CollectMoved();
  void CollectTouchingPairs();
  void BuildEvents();
  btVector3 VelocityAt(const phys::BodySlot& slot, const btVector3& worldPoint) const;

  // [SECTION] The character grid (CharacterGrid.cpp)
  // Puts a character in the cell of its broadphase bounds as they are now.
  void FileCharacter(std::uint32_t slotIndex);
  void UnfileCharacter(std::uint32_t slotIndex);
  // A character's move by `motion` changed its bounds (see CharacterGrid.cpp); `nearDynamic`: its
  // move met a dynamic body.
  void MoveCharacterBounds(std::uint32_t slotIndex, const btVector3& motion, bool nearDynamic);
  // Moves of the leaf this many times ahead still fit in it.
  static constexpr btScalar kLeafLookahead = 3;
  // Whether a trigger is within kTriggerReach of the box (or too many triggers to look).
  bool NearTrigger(const btVector3& min, const btVector3& max) const;
  static constexpr btScalar kTriggerReach = 1;  // metres
  static constexpr std::size_t kMaxScannedTriggers = 64;
  // A body's bounds changed by code: the character grid or the static solids' count hear of it.
  void BoundsChanged(std::uint32_t slotIndex);

  // [SECTION] Characters (Characters.cpp; Move in CharacterMover.cpp)
  void ConfigureCharacter(phys::BodySlot& slot, const CharacterDesc& desc);
  MoveResult Move(std::uint32_t slotIndex, glm::vec3 delta, std::span<CharacterContact> contacts);
};

}  // namespace hr

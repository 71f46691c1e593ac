// The sweeps of one character move: what the broadphase holds near the capsule, asked once per
// move, and the capsule swept through it. Private to engine/physics (CharacterMover.cpp).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "engine/physics/bullet/WorldImpl.h"

namespace hr::phys {

inline constexpr btScalar kMinMove = btScalar(1e-5);
// Broadphase finds kept per move; a crowd packed tighter than this asks the broadphase per sweep.
inline constexpr int kMaxCandidates = 32;
// Moving solids (dynamic and kinematic bodies) a move looks at one by one; more, and it asks the
// broadphase.
inline constexpr std::size_t kMaxScannedMovers = 32;
const btVector3 kUp(0, 1, 0);

// The closest blocking hit of a sweep; `fraction` is of the sweep's length.
struct SweepHit {
  bool hit = false;
  btScalar fraction = 1;
  btVector3 normal{0, 0, 0};
  btVector3 point{0, 0, 0};
  const btCollisionObject* object = nullptr;
  int shapeIndex = -1;
};

// What a character's sweeps and recovery pass over: itself, triggers, layers its own ignores
// and bodies of its own owner (other colliders of the same object).
struct MoverRules {
  const btCollisionObject* self;
  std::uint32_t mask;
  std::uint32_t owner;

  bool Blocks(const btBroadphaseProxy* proxy) const {
    const auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    if (object == self) return false;
    if ((static_cast<std::uint32_t>(proxy->m_collisionFilterGroup) & mask) == 0) return false;
    if (object->getUserIndex2() & phys::kRoleTrigger) return false;
    return owner == 0 || PhysicsWorld::Impl::OwnerOf(object) != owner;
  }
};

// Something a move may meet, with its broadphase bounds.
struct Candidate {
  btCollisionObject* object = nullptr;
  btVector3 min;
  btVector3 max;
};

// The upright capsule of one character, swept during one move. Lives as long as the move.
class CharacterSweeps {
public:
  CharacterSweeps(PhysicsWorld::Impl& w, BodySlot& slot);

  const MoverRules& Rules() const { return rules_; }
  // Whether this move's candidates may include a dynamic body.
  bool NearDynamic() const { return nearDynamic_; }
  // Gathers what may block the capsule within the box from `position` grown by `below` on the
  // low sides and `above` on the high ones. Sweeps that stay in it test only those.
  void FindCandidates(const btVector3& position, const btVector3& below, const btVector3& above);
  // The capsule's centre from `from` to `to`: the closest hit on a surface the motion runs into.
  // A hit at the very start marks the character for recovery before its next move.
  SweepHit Sweep(const btVector3& from, const btVector3& to);

private:
  // Gathers the candidates inside the box from the character grid, the solids kept around the
  // character and the few moving solids. False when those cannot answer (too many moving
  // solids, a crowd of statics, a box over too many cells): the broadphase must.
  bool GatherNear(const btVector3& min, const btVector3& max);
  void RefreshSolids(const btVector3& min, const btVector3& max);
  // Keeps `object` if its bounds overlap the box.
  void Offer(const btCollisionObject* object, const btVector3& min, const btVector3& max);
  void Offer(const btCollisionObject* object, const btVector3& low, const btVector3& high, const btVector3& min,
             const btVector3& max);
  void SweepBounds(const btVector3& from, const btVector3& to, btVector3& min, btVector3& max) const;

  PhysicsWorld::Impl& w_;
  CharacterState& c_;
  const btConvexShape* shape_;
  btVector3 halfExtents_;  // of the upright capsule's bounds
  MoverRules rules_;
  std::array<Candidate, kMaxCandidates> candidates_;
  std::size_t candidateCount_ = 0;
  bool askBroadphase_ = true;    // no candidates gathered (or too many): sweeps ask it themselves
  bool nearDynamic_ = false;
};

}  // namespace hr::phys

// The world's grid of characters: each character is filed under the cell of its broadphase
// bounds' centre whenever those bounds change, so a move finds the characters near it by
// looking at the few cells its box touches (widened by the widest character).
//
// A character's move also keeps its broadphase leaf, without going through Bullet's setAabb: the
// leaf is widened along the move and only re-placed in its tree once the capsule leaves it, and
// the proxy keeps the exact bounds. Setting bounds the usual way would keep the character in
// Bullet's set of moving proxies, which the step pairs with everything; left alone, it drops
// into the fixed set, which the step pairs only with moving proxies (awake dynamic bodies, moved
// kinematic ones, and the triggers, which the step keeps there). A character next to a dynamic
// body, asleep or not, sets its bounds the usual way, so the two meet in the step.
#include <algorithm>

#include <BulletCollision/BroadphaseCollision/btDbvtBroadphase.h>
#include <BulletCollision/NarrowPhaseCollision/btPersistentManifold.h>
#include <LinearMath/btAabbUtil2.h>

#include "engine/physics/bullet/WorldImpl.h"

namespace hr {

using phys::BodySlot;
using phys::CharacterGrid;
using phys::GridItem;
using phys::kNoSlot;

namespace {

void Link(CharacterGrid& grid, std::uint32_t slotIndex) {
  GridItem& item = grid.items[slotIndex];
  std::uint32_t& head = grid.heads[grid.BucketOf(item.cell)];
  item.prev = kNoSlot;
  item.next = head;
  if (head != kNoSlot) grid.items[head].prev = slotIndex;
  head = slotIndex;
  item.filed = true;
  ++grid.filed;
}

// Twice as many buckets as characters at least; only making characters grows it.
void Reserve(PhysicsWorld::Impl& w, std::uint32_t characters) {
  CharacterGrid& grid = w.grid;
  if (grid.heads.size() >= 2 * std::size_t{characters} && !grid.heads.empty()) return;
  std::size_t buckets = std::max<std::size_t>(grid.heads.size(), 64);
  while (buckets < 2 * std::size_t{characters}) buckets *= 2;
  grid.heads.assign(buckets, kNoSlot);
  grid.filed = 0;
  for (const std::uint32_t index : w.characterSlots)
    if (index < grid.items.size() && grid.items[index].filed) Link(grid, index);
}

}  // namespace

void PhysicsWorld::Impl::FileCharacter(std::uint32_t slotIndex) {
  BodySlot& slot = slots[slotIndex];
  const btBroadphaseProxy* proxy = slot.body->getBroadphaseHandle();
  if (!proxy) return;  // not in the world
  if (grid.items.size() <= slotIndex) grid.items.resize(slots.capacity());
  const btVector3 centre = (proxy->m_aabbMin + proxy->m_aabbMax) * btScalar(0.5);
  const btVector3 half = (proxy->m_aabbMax - proxy->m_aabbMin) * btScalar(0.5);
  grid.reachX = std::max(grid.reachX, half.x());
  grid.reachZ = std::max(grid.reachZ, half.z());
  const std::uint64_t cell = CharacterGrid::Key(CharacterGrid::CellOf(centre.x()), CharacterGrid::CellOf(centre.z()));
  GridItem& item = grid.items[slotIndex];
  item.min = proxy->m_aabbMin;
  item.max = proxy->m_aabbMax;
  item.object = slot.body.get();
  item.group = static_cast<std::uint32_t>(proxy->m_collisionFilterGroup);
  item.owner = slot.owner;
  if (item.filed && item.cell == cell) return;
  if (item.filed) UnfileCharacter(slotIndex);
  Reserve(*this, grid.filed + 1);
  item.cell = cell;
  Link(grid, slotIndex);
}

void PhysicsWorld::Impl::UnfileCharacter(std::uint32_t slotIndex) {
  if (slotIndex >= grid.items.size()) return;
  GridItem& item = grid.items[slotIndex];
  if (!item.filed) return;
  if (item.prev != kNoSlot)
    grid.items[item.prev].next = item.next;
  else
    grid.heads[grid.BucketOf(item.cell)] = item.next;
  if (item.next != kNoSlot) grid.items[item.next].prev = item.prev;
  item.next = item.prev = kNoSlot;
  item.filed = false;
  --grid.filed;
}

void PhysicsWorld::Impl::MoveCharacterBounds(std::uint32_t slotIndex, const btVector3& motion, bool nearDynamic) {
  btRigidBody& body = *slots[slotIndex].body;
  auto* proxy = static_cast<btDbvtProxy*>(body.getBroadphaseHandle());
  if (!proxy) return;
  if (nearDynamic) {
    world.updateSingleAabb(&body);
    FileCharacter(slotIndex);
    return;
  }
  // As Bullet's own bounds update does it: the shape's box (the upright capsule's, which never
  // turns), grown by the contact threshold.
  const btVector3& centre = body.getWorldTransform().getOrigin();
  const btVector3& half = slots[slotIndex].character->halfExtents;
  const btVector3 threshold(gContactBreakingThreshold, gContactBreakingThreshold, gContactBreakingThreshold);
  btVector3 min = centre - half;
  btVector3 max = centre + half;
  min -= threshold;
  max += threshold;
  // Near a trigger the leaf is widened by Bullet's margin alone, as Bullet would: the step ends
  // a trigger's overlap once the two leaves part, and a leaf stretched ahead would part later.
  const btScalar lookahead = NearTrigger(min, max) ? btScalar(0) : kLeafLookahead;
  btDbvt& tree = broadphase.m_sets[proxy->stage == btDbvtBroadphase::STAGECOUNT ? 1 : 0];
  btDbvtVolume volume = btDbvtVolume::FromMM(min, max);
  if (tree.update(proxy->leaf, volume, motion * lookahead, gDbvtMargin)) broadphase.m_needcleanup = true;
  proxy->m_aabbMin = min;
  proxy->m_aabbMax = max;
  FileCharacter(slotIndex);
}

bool PhysicsWorld::Impl::NearTrigger(const btVector3& min, const btVector3& max) const {
  if (triggerSlots.size() > kMaxScannedTriggers) return true;
  const btVector3 reach(kTriggerReach, kTriggerReach, kTriggerReach);
  const btVector3 low = min - reach;
  const btVector3 high = max + reach;
  for (const std::uint32_t index : triggerSlots) {
    const btBroadphaseProxy* proxy = slots[index].body->getBroadphaseHandle();
    if (proxy && TestAabbAgainstAabb2(low, high, proxy->m_aabbMin, proxy->m_aabbMax)) return true;
  }
  return false;
}

void PhysicsWorld::Impl::BoundsChanged(std::uint32_t slotIndex) {
  const BodySlot& slot = slots[slotIndex];
  if (slot.IsCharacter()) {
    FileCharacter(slotIndex);
    return;
  }
  const int roles = slot.body->getUserIndex2();
  if ((roles & (phys::kRoleStatic | phys::kRoleTrigger)) == phys::kRoleStatic) ++solidChanges;
}

}  // namespace hr

// The world's grid of characters: each character is filed under the cell of its broadphase
// bounds' centre whenever those bounds change, so a move finds the characters near it by
// looking at the few cells its box touches (widened by the widest character).
#include <algorithm>

#include "engine/physics/bullet/WorldImpl.h"

namespace hr {

using phys::BodySlot;
using phys::CharacterGrid;
using phys::GridEntry;
using phys::kNoSlot;

namespace {

void Link(PhysicsWorld::Impl& w, std::uint32_t slotIndex) {
  CharacterGrid& grid = w.grid;
  GridEntry& entry = w.slots[slotIndex].character->grid;
  std::uint32_t& head = grid.heads[grid.BucketOf(entry.cell)];
  entry.prev = kNoSlot;
  entry.next = head;
  if (head != kNoSlot) w.slots[head].character->grid.prev = slotIndex;
  head = slotIndex;
  entry.filed = true;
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
  for (const std::uint32_t index : w.characterSlots) {
    GridEntry& entry = w.slots[index].character->grid;
    if (entry.filed) Link(w, index);
  }
}

}  // namespace

void PhysicsWorld::Impl::FileCharacter(std::uint32_t slotIndex) {
  BodySlot& slot = slots[slotIndex];
  const btBroadphaseProxy* proxy = slot.body->getBroadphaseHandle();
  if (!proxy) return;  // not in the world
  const btVector3 centre = (proxy->m_aabbMin + proxy->m_aabbMax) * btScalar(0.5);
  const btVector3 half = (proxy->m_aabbMax - proxy->m_aabbMin) * btScalar(0.5);
  grid.reachX = std::max(grid.reachX, half.x());
  grid.reachZ = std::max(grid.reachZ, half.z());
  const std::uint64_t cell = CharacterGrid::Key(CharacterGrid::CellOf(centre.x()), CharacterGrid::CellOf(centre.z()));
  GridEntry& entry = slot.character->grid;
  if (entry.filed && entry.cell == cell) return;
  if (entry.filed) UnfileCharacter(slotIndex);
  Reserve(*this, grid.filed + 1);
  entry.cell = cell;
  Link(*this, slotIndex);
}

void PhysicsWorld::Impl::UnfileCharacter(std::uint32_t slotIndex) {
  GridEntry& entry = slots[slotIndex].character->grid;
  if (!entry.filed) return;
  if (entry.prev != kNoSlot)
    slots[entry.prev].character->grid.next = entry.next;
  else
    grid.heads[grid.BucketOf(entry.cell)] = entry.next;
  if (entry.next != kNoSlot) slots[entry.next].character->grid.prev = entry.prev;
  entry = {};
  --grid.filed;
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

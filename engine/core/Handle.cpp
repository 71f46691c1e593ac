/*
 * Hands out an id for each live Object and makes it stop resolving once that object is destroyed.
 * The Object constructor acquires a slot and the destructor releases it. Released slots form a
 * free list linked by index, where 0 can mark the end because slot 0 is never given out.
 */
#include "engine/core/Handle.h"

#include <vector>

#include "engine/core/Diagnostics.h"

namespace hr {
namespace {

struct Slot {
  Object* object = nullptr;
  std::uint32_t generation = 1;
  std::uint32_t nextFree = 0;
};

struct Table {
  std::vector<Slot> slots{1};  // slot 0 stays empty
  std::uint32_t firstFree = 0;
  std::uint32_t live = 0;
};

Table& GetTable() {
  static Table table;
  return table;
}

}  // namespace

ObjectId HandleTable::Acquire(Object* object) {
  Table& table = GetTable();
  std::uint32_t index = table.firstFree;
  if (index != 0) {
    table.firstFree = table.slots[index].nextFree;
  } else {
    index = static_cast<std::uint32_t>(table.slots.size());
    table.slots.emplace_back();
  }
  // Taken only after emplace_back, which may move the slots.
  Slot& slot = table.slots[index];
  slot.object = object;
  ++table.live;
  return {index, slot.generation};
}

void HandleTable::Release(ObjectId id) {
  Table& table = GetTable();
  HR_ASSERT(id.index != 0 && id.index < table.slots.size(), "released an id the table never gave");
  if (id.index == 0 || id.index >= table.slots.size()) return;
  Slot& slot = table.slots[id.index];
  HR_ASSERT(slot.generation == id.generation, "released an object twice");
  // Releasing a slot twice would put it on the free list twice and let two objects share it.
  if (slot.generation != id.generation) return;
  slot.object = nullptr;
  // After {5, 1} is released, slot 5 holds generation 2, so the old id resolves to null even when
  // a new object gets {5, 2}.
  ++slot.generation;
  slot.nextFree = table.firstFree;
  table.firstFree = id.index;
  --table.live;
}

Object* HandleTable::Resolve(ObjectId id) {
  const Table& table = GetTable();
  if (id.index == 0 || id.index >= table.slots.size()) return nullptr;
  const Slot& slot = table.slots[id.index];
  return slot.generation == id.generation ? slot.object : nullptr;
}

std::uint32_t HandleTable::LiveCount() { return GetTable().live; }

Object::Object() : id_(HandleTable::Acquire(this)) {}

Object::~Object() { HandleTable::Release(id_); }

}  // namespace hr

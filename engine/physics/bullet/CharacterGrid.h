// What a character's move may meet, found without walking Bullet's broadphase tree: the other
// characters through a grid of 4 m cells over the ground plane, and the static solids through
// a list each character keeps of those around it. Private to engine/physics.
#pragma once

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <vector>

#include <btBulletDynamicsCommon.h>

namespace hr::phys {

inline constexpr std::uint32_t kNoSlot = ~std::uint32_t{0};

// A character's place in the grid, with what a move needs to know of it as a neighbour, so
// looking at one touches nothing else.
struct GridItem {
  btVector3 min{0, 0, 0};  // its broadphase bounds
  btVector3 max{0, 0, 0};
  const btCollisionObject* object = nullptr;
  std::uint64_t cell = 0;
  std::uint32_t next = kNoSlot;
  std::uint32_t prev = kNoSlot;
  std::uint32_t group = 0;  // its broadphase filter group
  std::uint32_t owner = 0;
  bool filed = false;
};

// The characters by the cell of their bounds' centre. Cells hash into buckets, each a chain of
// characters; a chain may hold several cells, so a walk checks each member's own cell. Items
// are by body slot; buckets grow with the crowd (only when characters are made).
struct CharacterGrid {
  static constexpr btScalar kCell = 4;           // metres
  static constexpr int kMaxCellsPerQuery = 64;   // a larger box asks the broadphase
  std::vector<std::uint32_t> heads;              // by bucket: the first slot, or kNoSlot
  std::vector<GridItem> items;                   // by body slot
  std::uint32_t filed = 0;                       // characters in the grid
  btScalar reachX = 0, reachZ = 0;               // the widest half-size of any character's bounds

  // Far-off positions share the outermost cells.
  static std::int32_t CellOf(btScalar v) {
    return static_cast<std::int32_t>(std::clamp(std::floor(v / kCell), btScalar(-1e9), btScalar(1e9)));
  }
  static std::uint64_t Key(std::int32_t x, std::int32_t z) {
    return (std::uint64_t{static_cast<std::uint32_t>(x)} << 32) | static_cast<std::uint32_t>(z);
  }
  std::uint32_t BucketOf(std::uint64_t key) const {
    const std::uint64_t mixed = key * 0x9E3779B97F4A7C15ull;
    return static_cast<std::uint32_t>(mixed >> 32) & static_cast<std::uint32_t>(heads.size() - 1);
  }
};

// The static solids within a box around a character, as it last looked (before its layer
// mask and owner rules). Valid while the world's count of static changes is the one it was
// made at, the rules' mask is the same and the move's box lies inside.
struct SolidCache {
  static constexpr std::size_t kCapacity = 24;  // more near it: its moves ask the broadphase
  static constexpr btScalar kMargin = 1.5;      // metres around the box of the move that made it
  btVector3 min{0, 0, 0};
  btVector3 max{0, 0, 0};
  std::uint64_t revision = 0;  // 0: never made
  std::uint32_t mask = 0;
  bool overflow = false;
  std::uint32_t count = 0;
  std::array<const btCollisionObject*, kCapacity> objects{};
};

}  // namespace hr::phys

// Shares out the enemies' sight rays in a crowd. While no more enemies want a sight test in a
// frame than the budget allows, every one of them tests every frame. Beyond that, the tests are
// spread over consecutive frames, each enemy in turn: with twice the budget wanting one, each
// tests every second frame, and so on. One per scene, made on first use.
#pragma once

#include <cstdint>

#include "engine/core/Scene.h"

class SightBudget final : public hr::SceneSystem {
public:
  // Sight tests per frame before they are spread: more than a level ever has enemies in range.
  static constexpr int kTestsPerFrame = 64;

  explicit SightBudget(hr::Scene& scene) : scene_(scene) {}

  // A slot for a new enemy: its place in the turn order.
  std::uint32_t Join() { return nextSlot_++; }
  // Whether the enemy in `slot`, which wants a sight test now, has its turn this frame.
  bool Take(std::uint32_t slot);
  // Frames between one enemy's tests, as decided at the start of this frame.
  std::uint32_t GetPeriod() const { return period_; }

private:
  hr::Scene& scene_;
  std::uint32_t nextSlot_ = 0;
  std::uint64_t frame_ = ~std::uint64_t{0};  // the frame the counts below belong to
  std::uint32_t wanted_ = 0;                 // tests asked for in this frame so far
  std::uint32_t wantedLastFrame_ = 0;
  std::uint32_t period_ = 1;
};

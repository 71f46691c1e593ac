// The one seeded random generator behind every "uniformly chosen" draw of the game.
#pragma once

#include <cstdint>

namespace hr {

// A small, fast generator (xoshiro128**) with draws that are the same on every platform for
// the same seed, so headless runs are reproducible.
class Random {
public:
  explicit Random(std::uint64_t seed = 1) { Seed(seed); }
  void Seed(std::uint64_t seed);

  std::uint32_t NextU32();
  // An integer from minInclusive to maxExclusive - 1; minInclusive when the range is empty.
  int Range(int minInclusive, int maxExclusive);
  // A float from min to max, both included.
  float Range(float min, float max);
  // A float from 0 to 1, both included.
  float Value();

private:
  std::uint32_t state_[4];
};

}  // namespace hr

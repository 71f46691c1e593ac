/*
 * Turns a 64-bit seed into four 32-bit state words and draws numbers from them. Seed fills the
 * state through SplitMix and NextU32 advances it. Value and both Range forms build on NextU32, one
 * step per draw, except that an empty integer range takes no step.
 */
#include "engine/core/Random.h"

namespace hr {
namespace {

std::uint64_t SplitMix(std::uint64_t& x) {
  std::uint64_t z = (x += 0x9e3779b97f4a7c15ull);
  z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
  z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
  return z ^ (z >> 31);
}

std::uint32_t RotateLeft(std::uint32_t x, int k) { return (x << k) | (x >> (32 - k)); }

}  // namespace

void Random::Seed(std::uint64_t seed) {
  const std::uint64_t a = SplitMix(seed);
  const std::uint64_t b = SplitMix(seed);
  state_[0] = static_cast<std::uint32_t>(a);
  state_[1] = static_cast<std::uint32_t>(a >> 32);
  state_[2] = static_cast<std::uint32_t>(b);
  // The set bit keeps the state from being all zero, from which NextU32 would return only zeros.
  state_[3] = static_cast<std::uint32_t>(b >> 32) | 1u;
}

std::uint32_t Random::NextU32() {
  const std::uint32_t result = RotateLeft(state_[1] * 5, 7) * 9;
  const std::uint32_t t = state_[1] << 9;
  state_[2] ^= state_[0];
  state_[3] ^= state_[1];
  state_[1] ^= state_[2];
  state_[0] ^= state_[3];
  state_[2] ^= t;
  state_[3] = RotateLeft(state_[3], 11);
  return result;
}

int Random::Range(int minInclusive, int maxExclusive) {
  if (maxExclusive <= minInclusive) return minInclusive;
  // Widened to 64 bits because the span of two ints can exceed INT_MAX.
  const std::uint64_t span = static_cast<std::uint64_t>(static_cast<std::int64_t>(maxExclusive) -
                                                        static_cast<std::int64_t>(minInclusive));
  // Lemire's multiply-shift: unbiased enough for game draws and branch-free.
  const std::uint64_t scaled = (static_cast<std::uint64_t>(NextU32()) * span) >> 32;
  return static_cast<int>(static_cast<std::int64_t>(minInclusive) +
                          static_cast<std::int64_t>(scaled));
}

// The divisor rounds to 2^32 as a float, so the largest draws give exactly 1.
float Random::Value() { return static_cast<float>(NextU32()) / 4294967295.0f; }

float Random::Range(float min, float max) { return min + (max - min) * Value(); }

}  // namespace hr

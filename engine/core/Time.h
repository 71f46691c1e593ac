// Game time, unscaled time, the time scale and the fixed step of one runtime.
#pragma once

#include <cstdint>

namespace hr {

struct TimeState {
  double time = 0.0;               // game seconds since start; frozen while timeScale is 0
  double unscaledTime = 0.0;       // real seconds since start (headless: frames x frame time)
  double fixedTime = 0.0;          // game time of the last fixed step
  float deltaTime = 0.0f;          // game seconds of this frame (the fixed step inside one)
  float unscaledDeltaTime = 0.0f;  // real seconds of this frame
  float timeScale = 1.0f;          // 0 freezes game time: no fixed steps, calls and routines wait
  float fixedDeltaTime = 0.02f;    // seconds per fixed step
  float maximumDeltaTime = 1.0f / 3.0f;  // a longer real frame counts as this much
  std::uint64_t frameCount = 0;    // frames completed
  bool inFixedStep = false;
};

}  // namespace hr

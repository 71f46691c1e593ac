#include "missions/combat/SightBudget.h"

#include "engine/core/Runtime.h"

bool SightBudget::Take(std::uint32_t slot) {
  const std::uint64_t frame = scene_.GetRuntime().GetTime().frameCount;
  if (frame != frame_) {
    // Last frame's demand sets this frame's turn length; a frame that skipped the enemies'
    // updates (a pause) asked for nothing and resets it to every frame.
    wantedLastFrame_ = frame == frame_ + 1 ? wanted_ : 0;
    frame_ = frame;
    wanted_ = 0;
    period_ = wantedLastFrame_ <= kTestsPerFrame
                  ? 1
                  : (wantedLastFrame_ + kTestsPerFrame - 1) / kTestsPerFrame;
  }
  ++wanted_;
  return (slot + frame) % period_ == 0;
}

// MoveToLocationRelative: a latent move of its targets, over `totalTime` seconds, from where
// each stood when the move started to the source's position plus `offset`, read again every
// frame. Starting it again restarts it from where the targets stand; "finished" is raised once,
// in the step in which the clock reaches the total.
#pragma once

#include <vector>

#include "engine/core/Math.h"
#include "platform/vscript/Node.h"

namespace hr::vscript {

class MoveToLocationRelative final : public LatentNode {
public:
  // [Parameters]
  std::vector<Ref<GameObject>> targets;
  Vec3 offset{0.0f};
  Ref<GameObject> source;
  float totalTime = 0.0f;  // seconds

  // Starts (or restarts) the move; nothing happens without a source.
  void In();
  // Ends the move where the targets stand, without raising finished.
  void Cancel();
  void Update(float deltaSeconds) override;

  // Whether a move is under way.
  bool IsMoving() const { return clock_ < total_; }
  float GetClock() const { return clock_; }

private:
  std::vector<Ref<GameObject>> movers_;  // the targets of the running move
  std::vector<Vec3> starts_;             // where each stood when it started
  Ref<GameObject> moveSource_;
  Vec3 moveOffset_{0.0f};
  float clock_ = 0.0f;
  float total_ = 0.0f;
  bool sourceLostReported_ = false;
};

}  // namespace hr::vscript

/*
 * A move spread over frames: In() copies the parameters into private members, so later writes to
 * the public fields do not disturb a running move. Update() then blends each target from its
 * recorded start towards the source's current position plus the offset. A clock below the total is
 * what marks a move as running.
 */
#include "platform/vscript/MoveToLocationRelative.h"

#include <algorithm>

#include <glm/common.hpp>

#include "engine/core/GameObject.h"

namespace hr::vscript {

void MoveToLocationRelative::In() {
  if (!source) return;
  movers_ = targets;  // same length every time in practice: no allocation after the first
  starts_.resize(movers_.size());
  for (std::size_t i = 0; i < movers_.size(); ++i) {
    // A missing target still gets an entry, which keeps starts_ and movers_ matched by index.
    const GameObject* mover = movers_[i].Get();
    starts_[i] = mover ? mover->GetTransform().GetPosition() : Vec3(0.0f);
  }
  moveSource_ = source;
  moveOffset_ = offset;
  total_ = totalTime;
  clock_ = 0.0f;
  sourceLostReported_ = false;
}

void MoveToLocationRelative::Cancel() { clock_ = total_; }

void MoveToLocationRelative::Update(float deltaSeconds) {
  if (!(clock_ < total_)) return;
  // The clamp makes the last fraction exactly 1: at 0.9 of 1.0 s, a 0.2 s step gives 1.0, not 1.1,
  // so the targets land on the end point.
  clock_ = std::min(clock_ + deltaSeconds, total_);
  if (const GameObject* from = moveSource_.Get()) {
    const Vec3 end = from->GetTransform().GetPosition() + moveOffset_;
    const float fraction = clock_ / total_;
    for (std::size_t i = 0; i < movers_.size(); ++i) {
      if (GameObject* mover = movers_[i].Get())
        mover->GetTransform().SetPosition(glm::mix(starts_[i], end, fraction));
    }
  } else if (!sourceLostReported_) {
    // Warns once per move; the clock keeps running, so finished is still raised at the total.
    sourceLostReported_ = true;
    Warn("the source was destroyed during the move; the targets stay where they are");
  }
  if (clock_ >= total_) RaiseFinished();
}

}  // namespace hr::vscript

/*
 * Times how long the distance to a goal fails to beat its best value, then works through a fixed
 * series of ways out. Update picks the manoeuvre and GetStick turns the one in progress into
 * movement. A goal that never gets closer is given up after about 9.8 s: four waits of 2 s and
 * three manoeuvres of 0.6 s. The best distance lasts until Reset, so each new goal needs one.
 */
#include "missions/bot/StuckWatch.h"

namespace bot {

const char* Describe(Unstick move) {
  switch (move) {
    case Unstick::None: return "walking on";
    case Unstick::SidestepLeft: return "sidestepping left";
    case Unstick::BackUp: return "backing up";
    case Unstick::SidestepRight: return "sidestepping right";
    case Unstick::SkipPoint: return "trying the next point";
  }
  return "walking on";
}

void StuckWatch::Reset() { *this = StuckWatch(); }

Unstick StuckWatch::Update(float seconds, float distance) {
  justStarted_ = false;
  if (manoeuvre_ != Unstick::None) {
    manoeuvreLeft_ -= seconds;
    if (manoeuvreLeft_ > 0.0f) return manoeuvre_;
    // The way on gets its time again; progress still means beating the best distance, so
    // stepping aside and walking back into the obstacle is no way out.
    manoeuvre_ = Unstick::None;
    sinceProgress_ = 0.0f;
  }
  if (best_ < 0.0f || distance < best_ - kProgressMetres) {
    // The first frame only records a distance; real progress, say from 10 m to 9.4 m but not to
    // 9.6 m, forgets the failed manoeuvres.
    if (best_ >= 0.0f) failed_ = 0;
    best_ = distance;
    sinceProgress_ = 0.0f;
    return Unstick::None;
  }
  sinceProgress_ += seconds;
  if (sinceProgress_ < kStuckSeconds) return Unstick::None;

  sinceProgress_ = 0.0f;
  if (failed_ >= kManoeuvresBeforeSkip) {
    failed_ = 0;
    return Unstick::SkipPoint;
  }
  constexpr Unstick kOrder[] = {Unstick::SidestepLeft, Unstick::BackUp, Unstick::SidestepRight};
  manoeuvre_ = kOrder[failed_ % 3];
  ++failed_;
  manoeuvreLeft_ = kManoeuvreSeconds;
  justStarted_ = true;
  return manoeuvre_;
}

hr::Vec2 StuckWatch::GetStick() const {
  switch (manoeuvre_) {
    case Unstick::SidestepLeft: return {-1.0f, 0.0f};
    case Unstick::SidestepRight: return {1.0f, 0.0f};
    case Unstick::BackUp: return {0.0f, -1.0f};
    default: return hr::Vec2(0.0f);
  }
}

}  // namespace bot

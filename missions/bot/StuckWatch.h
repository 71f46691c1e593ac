// Notices that the bot walks without getting closer to where it goes, and picks the way out a
// person would try: a step to the side, a step back, the other side, and at last giving up on
// that point for the next one.
#pragma once

#include "engine/core/Math.h"

namespace bot {

enum class Unstick {
  None,          // getting closer: walk on
  SidestepLeft,
  BackUp,
  SidestepRight,
  SkipPoint,     // this point cannot be reached from here: go for the next one
};

// Text for the log ("sidestepping left").
const char* Describe(Unstick move);

class StuckWatch {
public:
  static constexpr float kStuckSeconds = 2.0f;      // without progress before a manoeuvre
  static constexpr float kProgressMetres = 0.5f;    // closer than the best so far by this
  static constexpr float kManoeuvreSeconds = 0.6f;  // how long one manoeuvre lasts
  static constexpr int kManoeuvresBeforeSkip = 3;   // failed ones before SkipPoint

  // A new goal: the watch starts over.
  void Reset();
  // One frame of `seconds` while walking, `distance` metres from the goal. Returns what to do
  // this frame: None, a manoeuvre (for kManoeuvreSeconds), or SkipPoint once.
  Unstick Update(float seconds, float distance);
  // The movement of the manoeuvre in progress, relative to the goal: x to the right of the way
  // to it, y towards it. Zero when none runs.
  hr::Vec2 GetStick() const;
  Unstick GetManoeuvre() const { return manoeuvre_; }
  // Whether a manoeuvre started in the last Update (worth a log line).
  bool HasJustStarted() const { return justStarted_; }

private:
  float best_ = -1.0f;         // closest distance to this goal; negative before the first frame
  float sinceProgress_ = 0.0f;
  float manoeuvreLeft_ = 0.0f;
  int failed_ = 0;             // manoeuvres that did not help, for this goal
  Unstick manoeuvre_ = Unstick::None;
  bool justStarted_ = false;
};

}  // namespace bot

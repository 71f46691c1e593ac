// What the game flow needs of the objective handler, which lives with the missions and derives
// from this: the play order of the levels, the running level and its progress, and the two
// set-up steps the mission controller and the level intro call.
#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"

class ObjectiveHandlerBase : public hr::Component {
public:
  // The handler of the loaded game scene; set when it is created (OnCreate below).
  static inline hr::Ref<ObjectiveHandlerBase> instance;

  // Entry i is the authored index of the level played at position i (set in the scene).
  std::vector<int> LevelsOrder;
  // Play position of the running level.
  int currentLevel = 0;
  // Index of the current objective in the running level; the count of completed ones.
  int Progress = 0;

  // When the level's intro is shown: progress back to 0, the first objective's lists applied.
  virtual void PreObjective() = 0;
  // When the level's intro ends: the first objective is set up for play.
  virtual void InitObjeiveMech() = 0;

  // Sets `instance`; a handler that overrides OnCreate calls this first.
  void OnCreate() override { instance = this; }
};

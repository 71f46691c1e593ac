// Poses an object hierarchy from a clip at a time.
#pragma once

#include <vector>

#include "engine/animation/AnimationClip.h"
#include "engine/core/Handle.h"

namespace hr {

class GameObject;
class Transform;

// Remembers which object each curve of one clip drives under one root, so a pose costs no
// path lookups after the first.
class ClipSampler {
public:
  // Writes every curve of `clip` at `time` into the objects under `root`. Curves whose path
  // names no object are skipped (and reported once).
  void Apply(const AnimationClip& clip, float time, Transform& root);
  void Reset() { targets_.clear(); boundClip_ = nullptr; }

private:
  const AnimationClip* boundClip_ = nullptr;
  std::vector<Ref<GameObject>> targets_;  // one per curve
};

// The time inside the clip that a running time maps to under a wrap mode.
float WrapTime(float time, float length, WrapMode mode);

}  // namespace hr

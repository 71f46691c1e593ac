// AnimationClip: keyframed position, rotation and scale of an object and its children.
#pragma once

#include <string>
#include <vector>

#include "engine/core/Assets.h"
#include "engine/core/Math.h"

namespace hr {

// What a clip does when its time runs past its end (or its start, played backwards).
enum class WrapMode {
  Default = 0,    // the clip's own mode (for a state or a play request), Once for a clip
  Once = 1,       // stops at the end and keeps the last pose
  Loop = 2,       // starts over
  PingPong = 4,   // runs back and forth
  Clamp = 8,      // holds the last pose and keeps playing
};

// One animated property of one object of the animated hierarchy.
struct AnimationCurve {
  enum class Property { Position, Rotation, Scale };
  struct Key {
    float time = 0.0f;   // seconds from the clip's start
    Vec3 value{0.0f};    // position, scale, or Euler degrees for rotations
    Quat rotation{1, 0, 0, 0};
  };

  std::string path;      // child path from the animated object ("" = the object itself)
  Property property = Property::Position;
  std::vector<Key> keys;  // by time

  // The value at `time` (linear between keys, held before the first and after the last).
  Vec3 SampleVector(float time) const;
  Quat SampleRotation(float time) const;
};

class AnimationClip final : public Asset {
public:
  std::string name;
  float length = 0.0f;  // seconds; the last key's time when not given
  WrapMode wrapMode = WrapMode::Once;
  std::vector<AnimationCurve> curves;

  // Reads a clip file: { "name": "Open", "length": 1, "wrapMode": "Once", "curves": [ { "path":
  // "Door", "property": "position", "keys": [[0, [0,0,0]], [1, [2,0,0]]] } ] }. Rotation keys are
  // Euler degrees. False with `error` set on bad data.
  bool Parse(const std::string& text, std::string& error);
};

}  // namespace hr

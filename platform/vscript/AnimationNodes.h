// The stock operations on clip animation (engine/animation's Animation): playing a clip by
// name (latent: "finished" once the clip stops), listing the clips and reading a clip's state.
#pragma once

#include <string>
#include <vector>

#include "engine/animation/AnimationClip.h"
#include "platform/vscript/Node.h"

namespace hr {
class Animation;
}

namespace hr::vscript {

// Plays the named clip on each target that has it: its speed set to `speedFactor` (0 counts as
// 1; negative first puts the clip at its end, to play it backwards), its wrap mode set (Default:
// the clip's own), started with the default play mode (the other clips of its layer stop; all
// others with `stopOthers`). A target without the clip gives a warning. Finished is raised once
// the clip started last no longer plays on the last target that had it.
class PlayAnimation final : public LatentNode {
public:
  // [Parameters]
  std::vector<Ref<GameObject>> targets;
  std::string animationName;
  float speedFactor = 1.0f;
  WrapMode wrapMode = WrapMode::Default;
  bool stopOthers = false;

  void In();
  // Stops the clip on the remembered target; raises nothing.
  void Cancel();
  void Update(float deltaSeconds) override;

private:
  Ref<Animation> playedOn_;  // the last target that had the clip
  std::string playedClip_;
  bool waiting_ = false;     // finished not raised yet
};

// The names of the target's clips in the component's order (`filter`, when not empty, keeps the
// names that contain it). A target without an animation component yields one empty name.
// `out` is always true; a missing target stops the chain: In() returns false.
class GetAnimations final : public Node {
public:
  Ref<GameObject> target;
  std::string filter;
  std::vector<std::string> clipNames;
  bool out = true;

  bool In();
};

// The named clip's playback state. A missing target, animation component or clip stops the
// chain: In() returns false. `out` is always true.
class GetAnimationState final : public Node {
public:
  Ref<GameObject> target;
  std::string animationName;
  float weight = 0.0f;
  float normalizedPosition = 0.0f;
  float animLength = 0.0f;
  float speed = 0.0f;
  int layer = 0;
  WrapMode wrapMode = WrapMode::Default;
  bool out = true;

  bool In();
};

}  // namespace hr::vscript

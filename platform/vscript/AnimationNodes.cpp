/*
 * Nodes that start clips and read them back through a target's Animation component. PlayAnimation
 * spans frames: In starts the clips and remembers the last one, and Update polls it until it
 * stops. The two readers finish within In, copying results into their own fields.
 */
#include "platform/vscript/AnimationNodes.h"

#include "engine/animation/Animation.h"
#include "engine/core/GameObject.h"
#include "engine/core/Str.h"

namespace hr::vscript {

// [SECTION] PlayAnimation

void PlayAnimation::In() {
  for (const Ref<GameObject>& target : targets) {
    const GameObject* object = target.Get();
    // Targets that no longer exist are skipped silently; only a living object without the clip
    // gets a warning.
    if (!object) continue;
    Animation* animation = object->GetComponent<Animation>();
    AnimationState* state = animation ? animation->GetState(animationName) : nullptr;
    if (!state) {
      Warn(Str(object->GetPath(), " has no clip \"", animationName, "\""));
      continue;
    }
    state->speed = speedFactor == 0.0f ? 1.0f : speedFactor;
    // A reversed clip has to begin at its end: at speed -1 a 2-second clip starts at 2 and runs
    // towards 0.
    if (speedFactor < 0.0f) state->time = state->GetLength();
    state->wrapMode = wrapMode;
    if (stopOthers) {
      for (const AnimationState& other : animation->GetStates()) {
        if (other.name != animationName) animation->Stop(other.name);
      }
    }
    animation->Play(animationName);
    // Overwritten by each target that has the clip, so after the loop only the last one is watched
    // by Update and stopped by Cancel.
    playedOn_ = animation;
    playedClip_ = animationName;
    waiting_ = true;
  }
}

void PlayAnimation::Cancel() {
  if (Animation* animation = playedOn_.Get()) animation->Stop(playedClip_);
  waiting_ = false;
}

void PlayAnimation::Update(float) {
  if (!waiting_) return;
  const Animation* animation = playedOn_.Get();
  // A component that has been destroyed counts as finished, so the wait cannot hang on a lost
  // target.
  if (animation && animation->IsPlaying(playedClip_)) return;
  // Cleared before raising, so that if a handler calls In again, the new wait is not wiped out.
  waiting_ = false;
  RaiseFinished();
}

// [SECTION] GetAnimations

bool GetAnimations::In() {
  const GameObject* object = target.Get();
  if (!object) return StopChain("the target is missing");
  const Animation* animation = object->GetComponent<Animation>();
  if (!animation) {
    clipNames.resize(1);
    clipNames.front().clear();
    out = true;
    return true;
  }
  // Overwrites the list in place to reuse its strings. With clips Walk, Run and RunFast and the
  // filter "Run", kept ends at 2 and the final resize drops older names beyond that.
  std::size_t kept = 0;
  for (const AnimationState& state : animation->GetStates()) {
    if (!filter.empty() && state.name.find(filter) == std::string::npos) continue;
    if (kept == clipNames.size()) clipNames.emplace_back();
    clipNames[kept++] = state.name;
  }
  clipNames.resize(kept);
  out = true;
  return true;
}

// [SECTION] GetAnimationState

bool GetAnimationState::In() {
  GameObject* object = target.Get();
  if (!object) return StopChain("the target is missing");
  Animation* animation = object->GetComponent<Animation>();
  if (!animation) return StopChain(Str(object->GetPath(), " has no animation component"));
  const AnimationState* state = animation->GetState(animationName);
  if (!state) return StopChain(Str(object->GetPath(), " has no clip \"", animationName, "\""));
  // Reached only once every lookup has succeeded, so a stopped chain leaves the previous results
  // untouched.
  weight = state->weight;
  normalizedPosition = state->GetNormalizedTime();
  animLength = state->GetLength();
  speed = state->speed;
  layer = state->layer;
  wrapMode = state->wrapMode;
  out = true;
  return true;
}

}  // namespace hr::vscript

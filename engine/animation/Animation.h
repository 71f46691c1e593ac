// Animation: named clips played on an object and its children, with speed, time and wrap mode.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/animation/AnimationClip.h"
#include "engine/animation/ClipSampler.h"
#include "engine/core/Component.h"

namespace hr {

// The playback state of one clip of an Animation.
struct AnimationState {
  std::string name;
  std::shared_ptr<AnimationClip> clip;
  float time = 0.0f;   // seconds; negative speeds run it down towards 0
  float speed = 1.0f;
  float weight = 1.0f;
  WrapMode wrapMode = WrapMode::Default;  // Default: the clip's own
  int layer = 0;
  bool playing = false;
  ClipSampler sampler;

  float GetLength() const { return clip ? clip->length : 0.0f; }
  float GetNormalizedTime() const { return GetLength() > 0.0f ? time / GetLength() : 0.0f; }
  WrapMode GetEffectiveWrapMode() const;
};

class Animation : public Component {
public:
  // [SECTION] Set in the scene
  std::vector<std::shared_ptr<AnimationClip>> clips;  // in this order ("the clip at position 1")
  std::shared_ptr<AnimationClip> clip;                // the default clip
  bool playAutomatically = true;

  // [SECTION] Playback
  // Plays the default clip, or the named one; other clips of its layer stop. False when there
  // is no such clip.
  bool Play();
  bool Play(const std::string& clipName);
  void Stop();
  void Stop(const std::string& clipName);
  bool IsPlaying() const;
  bool IsPlaying(const std::string& clipName) const;
  // The state of a clip by name, or null.
  AnimationState* GetState(std::string_view clipName);
  // Clip names in the component's order.
  std::vector<std::string> GetClipNames() const;
  const std::vector<AnimationState>& GetStates() const { return states_; }

  // Advances playing clips by `seconds` of game time and poses the objects.
  void Advance(float seconds);

  void OnCreate() override;
  void OnStart() override;
  void OnLateUpdate() override;

private:
  void BuildStates();

  std::vector<AnimationState> states_;
};

}  // namespace hr

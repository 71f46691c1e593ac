/*
 * Keeps one playback state per distinct clip and, on each late update, moves the playing ones
 * forward and poses the object hierarchy from them. BuildStates turns the scene's clip list into
 * states_, which the rest of the code searches by name. Play and Stop only change flags and times
 * there; the pose itself is written by Advance. Playing a clip stops the others on its layer,
 * while clips on other layers run on beside it.
 */
#include "engine/animation/Animation.h"

#include "engine/core/Diagnostics.h"
#include "engine/core/ExecutionPhase.h"
#include "engine/core/GameObject.h"
#include "engine/core/Registration.h"
#include "engine/core/Runtime.h"
#include "engine/core/Str.h"

namespace hr {

WrapMode AnimationState::GetEffectiveWrapMode() const {
  if (wrapMode != WrapMode::Default) return wrapMode;
  if (clip && clip->wrapMode != WrapMode::Default) return clip->wrapMode;
  return WrapMode::Once;
}

// Clips are told apart by pointer, so a clip listed twice, or listed and also the default, gets
// one state. The default clip goes last when the list lacks it. Rebuilding drops each state's time
// and speed and leaves pointers from GetState dangling.
void Animation::BuildStates() {
  states_.clear();
  auto add = [this](const std::shared_ptr<AnimationClip>& c) {
    if (!c) return;
    for (const AnimationState& s : states_) {
      if (s.clip == c) return;
    }
    AnimationState state;
    state.name = c->name.empty() ? c->GetPath() : c->name;
    state.clip = c;
    states_.push_back(std::move(state));
  };
  for (const auto& c : clips) add(c);
  add(clip);
}

void Animation::OnCreate() { BuildStates(); }

void Animation::OnStart() {
  if (playAutomatically && clip) Play();
}

AnimationState* Animation::GetState(std::string_view clipName) {
  for (AnimationState& state : states_) {
    if (state.name == clipName) return &state;
  }
  return nullptr;
}

std::vector<std::string> Animation::GetClipNames() const {
  std::vector<std::string> names;
  for (const AnimationState& state : states_) names.push_back(state.name);
  return names;
}

bool Animation::Play() {
  if (!clip) return false;
  // The same fallback to the path as in BuildStates, or the lookup of an unnamed clip would fail.
  return Play(clip->name.empty() ? clip->GetPath() : clip->name);
}

bool Animation::Play(const std::string& clipName) {
  if (states_.empty() && (!clips.empty() || clip)) BuildStates();
  AnimationState* state = GetState(clipName);
  if (!state) {
    ReportSkipOnce(*this, Str("there is no clip \"", clipName, "\""), "playing it");
    return false;
  }
  for (AnimationState& other : states_) {
    if (&other != state && other.layer == state->layer) other.playing = false;
  }
  // The time is left alone, so a clip cut off by another on its layer resumes where it stopped;
  // Stop is what rewinds.
  state->playing = true;
  return true;
}

void Animation::Stop() {
  for (AnimationState& state : states_) {
    state.playing = false;
    state.time = 0.0f;
  }
}

void Animation::Stop(const std::string& clipName) {
  if (AnimationState* state = GetState(clipName)) {
    state->playing = false;
    state->time = 0.0f;
  }
}

bool Animation::IsPlaying() const {
  for (const AnimationState& state : states_) {
    if (state.playing) return true;
  }
  return false;
}

bool Animation::IsPlaying(const std::string& clipName) const {
  for (const AnimationState& state : states_) {
    if (state.name == clipName) return state.playing;
  }
  return false;
}

void Animation::Advance(float seconds) {
  for (AnimationState& state : states_) {
    if (!state.playing || !state.clip) continue;
    const float length = state.GetLength();
    state.time += seconds * state.speed;
    // PingPong has no branch below: its time runs on unwrapped, because the folded value alone
    // would not tell which way it was heading.
    const WrapMode mode = state.GetEffectiveWrapMode();
    float sampleTime = WrapTime(state.time, length, mode);
    if (mode == WrapMode::Once) {
      // The end depends on direction. With length 2, speed 1 and time 1.9, a step of 0.2 gives
      // 2.1, so the pose is taken at 2 and the state stops with its time at 0.
      const bool pastEnd = state.speed >= 0.0f ? state.time >= length : state.time <= 0.0f;
      if (pastEnd) {
        // The last pose stays; the clip stops and its time goes back to the start.
        sampleTime = state.speed >= 0.0f ? length : 0.0f;
        state.playing = false;
        state.time = 0.0f;
      }
    } else if (mode == WrapMode::Loop) {
      state.time = sampleTime;  // keeps the running time small
    } else if (mode == WrapMode::Clamp) {
      state.time = sampleTime;
    }
    // States are applied in order, so where two playing clips drive the same property of an
    // object, the later one wins.
    state.sampler.Apply(*state.clip, sampleTime, GetTransform());
  }
}

void Animation::OnLateUpdate() { Advance(GetRuntime().DeltaTime()); }

namespace {
const EnumRegistration<WrapMode> kWrapMode("WrapMode", {{"Default", WrapMode::Default},
                                                        {"Once", WrapMode::Once},
                                                        {"Loop", WrapMode::Loop},
                                                        {"PingPong", WrapMode::PingPong},
                                                        {"Clamp", WrapMode::Clamp}});
const auto kRegistration =
    Registration<Animation>("Animation")
        .ExecutionOrder(ExecutionPhase::kAnimationSampling)
        .Field("clips", &Animation::clips)
        .Field("clip", &Animation::clip)
        .Field("playAutomatically", &Animation::playAutomatically)
        .Operation<NoArg>("Play", &Animation::Play)
        .Operation<const std::string&>("Play", &Animation::Play)
        .Operation<NoArg>("Stop", &Animation::Stop)
        .Operation<const std::string&>("Stop", &Animation::Stop);
}  // namespace

}  // namespace hr

/*
 * Runs one named state per layer and poses the hierarchy from that state's clip on each late
 * update. The definitions sit in layers, while runtimeLayers_ holds the matching state index, time
 * and sampler at the same position. OnCreate fills it, Play switches an entry, and the getters
 * read it, partly through CurrentDef. Parameters are plain stored flags that do not drive any
 * state change here.
 */
#include "engine/animation/Animator.h"

#include "engine/core/Diagnostics.h"
#include "engine/core/ExecutionPhase.h"
#include "engine/core/GameObject.h"
#include "engine/core/Registration.h"
#include "engine/core/Runtime.h"
#include "engine/core/Str.h"

namespace hr {

void Animator::OnCreate() {
  runtimeLayers_.assign(layers.size(), LayerState{});
  for (std::size_t i = 0; i < layers.size(); ++i) {
    const AnimatorLayerDef& layer = layers[i];
    // With no default named, the first state is used: states Idle and Walk with an empty default
    // start at index 0. A default that matches no state leaves the index at -1, and the layer then
    // poses nothing.
    const std::string& first = layer.defaultState.empty() && !layer.states.empty()
                                   ? layer.states.front().name
                                   : layer.defaultState;
    for (std::size_t s = 0; s < layer.states.size(); ++s) {
      if (layer.states[s].name == first) runtimeLayers_[i].state = static_cast<int>(s);
    }
  }
}

void Animator::Play(const std::string& state, int layer) {
  // Covers a call before OnCreate or after layers changed in number; it puts every layer back to
  // its default state, not just this one.
  if (runtimeLayers_.size() != layers.size()) OnCreate();
  if (layer < 0 || layer >= static_cast<int>(layers.size())) {
    ReportSkipOnce(*this, Str("there is no layer ", layer), Str("playing \"", state, "\""));
    return;
  }
  const auto& states = layers[static_cast<std::size_t>(layer)].states;
  for (std::size_t s = 0; s < states.size(); ++s) {
    if (states[s].name != state) continue;
    LayerState& runtimeLayer = runtimeLayers_[static_cast<std::size_t>(layer)];
    runtimeLayer.state = static_cast<int>(s);
    runtimeLayer.time = 0.0f;
    // The sampler holds targets found for one clip, so the new state's clip must look up its own.
    runtimeLayer.sampler.Reset();
    return;
  }
  ReportSkipOnce(*this, Str("layer ", layer, " has no state \"", state, "\""), "playing it");
}

const AnimatorStateDef* Animator::CurrentDef(int layer) const {
  if (layer < 0 || layer >= static_cast<int>(runtimeLayers_.size())) return nullptr;
  const int state = runtimeLayers_[static_cast<std::size_t>(layer)].state;
  if (state < 0) return nullptr;
  // The pointer leads into layers, so it is good only until that vector or its states change.
  return &layers[static_cast<std::size_t>(layer)].states[static_cast<std::size_t>(state)];
}

const std::string& Animator::GetCurrentState(int layer) const {
  static const std::string kNone;
  const AnimatorStateDef* def = CurrentDef(layer);
  return def ? def->name : kNone;
}

bool Animator::IsInState(int layer, std::string_view state) const {
  return GetCurrentState(layer) == state;
}

float Animator::GetStateTime(int layer) const {
  if (layer < 0 || layer >= static_cast<int>(runtimeLayers_.size())) return 0.0f;
  return runtimeLayers_[static_cast<std::size_t>(layer)].time;
}

float Animator::GetNormalizedTime(int layer) const {
  const AnimatorStateDef* def = CurrentDef(layer);
  const float time = GetStateTime(layer);
  // The result is not wrapped: 5 seconds into a looping 2 second clip gives 2.5.
  if (!def || !def->clip || def->clip->length <= 0.0f) return time;
  return time / def->clip->length;
}

void Animator::SetBool(const std::string& name, bool value) {
  for (AnimatorParameter& parameter : parameters) {
    if (parameter.name == name) {
      parameter.value = value;
      return;
    }
  }
  parameters.push_back(AnimatorParameter{name, value});
}

bool Animator::GetBool(std::string_view name) const {
  for (const AnimatorParameter& parameter : parameters) {
    if (parameter.name == name) return parameter.value;
  }
  return false;
}

void Animator::OnLateUpdate() {
  const float dt = GetRuntime().DeltaTime() * speed;
  for (std::size_t i = 0; i < runtimeLayers_.size(); ++i) {
    LayerState& layer = runtimeLayers_[i];
    const AnimatorStateDef* def = CurrentDef(static_cast<int>(i));
    if (!def) continue;
    // Time runs on even without a clip, since procedural poses may read it. It is stored unwrapped
    // and wrapped just for sampling, which is why GetNormalizedTime can go past 1.
    layer.time += dt * def->speed;
    if (!def->clip) continue;
    WrapMode mode = def->wrapMode != WrapMode::Default ? def->wrapMode : def->clip->wrapMode;
    if (mode == WrapMode::Default) mode = WrapMode::Once;
    layer.sampler.Apply(*def->clip, WrapTime(layer.time, def->clip->length, mode), GetTransform());
  }
}

namespace {
const auto kStateDef = RecordRegistration<AnimatorStateDef>("AnimatorState")
                           .Field("name", &AnimatorStateDef::name)
                           .Field("clip", &AnimatorStateDef::clip)
                           .Field("speed", &AnimatorStateDef::speed)
                           .Field("wrapMode", &AnimatorStateDef::wrapMode);
const auto kLayerDef = RecordRegistration<AnimatorLayerDef>("AnimatorLayer")
                           .Field("name", &AnimatorLayerDef::name)
                           .Field("defaultState", &AnimatorLayerDef::defaultState)
                           .Field("states", &AnimatorLayerDef::states);
const auto kParameter = RecordRegistration<AnimatorParameter>("AnimatorParameter")
                            .Field("name", &AnimatorParameter::name)
                            .Field("value", &AnimatorParameter::value);
// Of the two Play overloads, the one taking just a name is registered, so the operation acts on
// layer 0.
const auto kRegistration = Registration<Animator>("Animator")
                               .ExecutionOrder(ExecutionPhase::kAnimationSampling)
                               .Field("layers", &Animator::layers)
                               .Field("parameters", &Animator::parameters)
                               .Field("speed", &Animator::speed)
                               .Operation<const std::string&>("Play", &Animator::Play);
}  // namespace

}  // namespace hr

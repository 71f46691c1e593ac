// Animator: named states on layers and bool parameters ("Carry") that pose code reads.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/animation/AnimationClip.h"
#include "engine/animation/ClipSampler.h"
#include "engine/core/Component.h"

namespace hr {

struct AnimatorStateDef {
  std::string name;
  std::shared_ptr<AnimationClip> clip;  // optional: procedural poses only read the state
  float speed = 1.0f;
  WrapMode wrapMode = WrapMode::Default;  // Default: the clip's own
};

struct AnimatorLayerDef {
  std::string name;
  std::string defaultState;
  std::vector<AnimatorStateDef> states;
};

struct AnimatorParameter {
  std::string name;
  bool value = false;
};

class Animator : public Component {
public:
  // [SECTION] Set in the scene
  std::vector<AnimatorLayerDef> layers;
  std::vector<AnimatorParameter> parameters;
  float speed = 1.0f;

  // [SECTION] States
  // Switches `layer` to the named state from its start. An unknown state or layer is reported
  // once and changes nothing.
  void Play(const std::string& state, int layer);
  void Play(const std::string& state) { Play(state, 0); }
  // The current state of a layer ("" when the layer has none).
  const std::string& GetCurrentState(int layer) const;
  bool IsInState(int layer, std::string_view state) const;
  // Seconds since the layer entered its state, and that time over the state clip's length
  // (the seconds themselves when the state has no clip).
  float GetStateTime(int layer) const;
  float GetNormalizedTime(int layer) const;

  // [SECTION] Parameters (made on first use)
  void SetBool(const std::string& name, bool value);
  bool GetBool(std::string_view name) const;

  void OnCreate() override;
  void OnLateUpdate() override;

private:
  struct LayerState {
    int state = -1;
    float time = 0.0f;
    ClipSampler sampler;
  };
  const AnimatorStateDef* CurrentDef(int layer) const;

  std::vector<LayerState> runtimeLayers_;
};

}  // namespace hr

// SkeletonAnimator: plays a skinned model's clips on two layers and cross-fades between them.
// Layer 0 drives the whole body; layer 1 (aim, fire, reload, carry, hit) drives the joints under
// `upperBodyRoot` over it with its own weight. A change of clip fades the new one in while the
// others fade out, so every change of state blends. Samples before the other late steps
// (ExecutionPhase::kAnimationSampling), so later steps read this frame's joints.
//
//   animator->CrossFade(0, "Run", 0.2f, true);   // the body runs, blending out of its walk
//   animator->SetLayerWeight(1, 1.0f, 0.15f);    // and aims with its arms
//   animator->CrossFade(1, "Aim", 0.15f, true);
#pragma once

#include <array>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/animation/Skeleton.h"
#include "engine/core/Component.h"

namespace hr {

class SkeletonAnimator : public Component {
public:
  static constexpr int kLayerCount = 2;
  static constexpr int kMaxFading = 4;  // clips blending on one layer at once; the faintest goes

  // [SECTION] Set in the scene
  float speed = 1.0f;                    // multiplies every clip's time
  std::string upperBodyRoot = "Spine";   // the joint whose subtree layer 1 drives
  std::string clip;                      // looped on layer 0 from the binding on ("" none): a
                                         // body that nothing else drives (the title's stand)

  // [SECTION] Binding (the skinned renderer gives its model's skeleton and clips)
  void Bind(std::shared_ptr<const Skeleton> skeleton, std::vector<std::shared_ptr<const SkeletalClip>> clips);
  bool IsBound() const { return skeleton_ != nullptr; }
  const Skeleton* GetSkeleton() const { return skeleton_.get(); }
  bool HasClip(std::string_view name) const { return FindClip(name) >= 0; }

  // [SECTION] Playing
  // Fades `layer` (0 or 1) over to the clip `name` in `fadeSeconds` (0: at once), from its start, looping
  // or holding its last pose. Asking again for the clip already fading in or playing changes
  // nothing. False (and one line) for a clip or layer the model lacks.
  bool CrossFade(int layer, std::string_view name, float fadeSeconds, bool loop, float clipSpeed = 1.0f);
  // Sets the playing speed of the clip `layer` is fading to (walk and run cadence).
  void SetCurrentSpeed(int layer, float clipSpeed);
  // Fades layer 1's weight to `weight` (0 to 1) in `fadeSeconds`.
  void SetLayerWeight(int layer, float weight, float fadeSeconds);
  float GetLayerWeight(int layer) const;
  // The weight of the clip `name` inside its layer (0 when not playing); a layer's weights sum to 1.
  float GetClipWeight(int layer, std::string_view name) const;
  // The clip `layer` fades to ("" when none) and its time in seconds.
  std::string_view GetCurrentClip(int layer) const;
  float GetCurrentTime(int layer) const;
  // Whether the clip `layer` fades to is a held one that reached its end.
  bool IsCurrentFinished(int layer) const;

  // [SECTION] Procedural touches, applied after the clips (reset every frame)
  // Turns the joint and everything under it about the joint by a rotation in model space
  // (the aim's pitch on the chest).
  void SetModelRotation(int joint, const Quat& rotation);

  // [SECTION] The pose
  // Advances the clips by `dt` seconds and poses the skeleton; OnLateUpdate calls it each frame.
  void Evaluate(float dt);
  // Model-space matrices of every joint, last evaluated (the rest pose before the first).
  std::span<const Mat4> GetModelMatrices() const { return model_; }
  int FindJoint(std::string_view name) const { return skeleton_ ? skeleton_->FindJoint(name) : -1; }

  void OnLateUpdate() override;

private:
  struct Playing {
    int clip = -1;
    float time = 0.0f;
    float weight = 0.0f;
    float rate = 0.0f;   // weight per second, signed
    float speed = 1.0f;
    bool loop = true;
  };
  struct Layer {
    std::array<Playing, kMaxFading> playing{};
    int count = 0;
    float weight = 1.0f;
    float weightTarget = 1.0f;
    float weightRate = 0.0f;
  };
  int FindClip(std::string_view name) const;
  void Advance(Layer& layer, float dt) const;
  bool PoseLayer(const Layer& layer, std::span<JointPose> out);

  std::shared_ptr<const Skeleton> skeleton_;
  std::vector<std::shared_ptr<const SkeletalClip>> clips_;
  std::array<Layer, kLayerCount> layers_{};
  std::vector<JointPose> pose_;
  std::vector<JointPose> layerPose_;
  std::vector<JointPose> clipPose_;
  std::vector<float> upperMask_;
  std::vector<Mat4> model_;
  std::vector<std::pair<int, Quat>> modelRotations_;
};

}  // namespace hr

/*
 * Blends skeletal clips on layers into one set of model-space joint matrices. Bind must come
 * first, as it sizes the shared pose buffers and fills the upper-body mask. CrossFade adds an
 * entry to a layer; the last entry is the current clip and the earlier ones fade out. Evaluate
 * then advances the layers, poses layer 0 over the whole body, mixes layer 1 in through the mask,
 * builds model_ and applies the queued rotations.
 */
#include "engine/animation/SkeletonAnimator.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/Diagnostics.h"
#include "engine/core/ExecutionPhase.h"
#include "engine/core/Registration.h"
#include "engine/core/Runtime.h"
#include "engine/core/Str.h"

namespace hr {

void SkeletonAnimator::Bind(std::shared_ptr<const Skeleton> skeleton,
                            std::vector<std::shared_ptr<const SkeletalClip>> clips) {
  skeleton_ = std::move(skeleton);
  clips_ = std::move(clips);
  layers_ = {};
  layers_[1].weight = layers_[1].weightTarget = 0.0f;
  const std::size_t count = skeleton_ ? skeleton_->GetJointCount() : 0;
  // Sized by joint names, so rest must hold no more entries than names, or the copies in PoseLayer
  // and Evaluate would run past these buffers.
  pose_.assign(count, JointPose{});
  layerPose_.assign(count, JointPose{});
  clipPose_.assign(count, JointPose{});
  upperMask_.assign(count, 0.0f);
  model_.assign(count, Mat4(1.0f));
  modelRotations_.clear();
  // The reserved capacity is the queue's limit: SetModelRotation drops what does not fit instead
  // of growing it, and clear() keeps the capacity.
  modelRotations_.reserve(4);
  if (!skeleton_) return;
  const int upper = skeleton_->FindJoint(upperBodyRoot);
  for (std::size_t i = 0; i < count; ++i) {
    // Without a joint of that name the mask is all zeros, and layer 1 has no effect on the pose.
    upperMask_[i] = upper >= 0 && skeleton_->IsUnder(static_cast<int>(i), upper) ? 1.0f : 0.0f;
  }
  ComputeModelMatrices(*skeleton_, skeleton_->rest, model_);
  if (!clip.empty()) CrossFade(0, clip, 0.0f, true);
}

int SkeletonAnimator::FindClip(std::string_view name) const {
  for (std::size_t i = 0; i < clips_.size(); ++i) {
    if (clips_[i] && clips_[i]->name == name) return static_cast<int>(i);
  }
  return -1;
}

bool SkeletonAnimator::CrossFade(int layerIndex, std::string_view name, float fadeSeconds, bool loop, float clipSpeed) {
  const int index = FindClip(name);
  if (layerIndex < 0 || layerIndex >= kLayerCount || index < 0) {
    ReportSkipOnce(*this, Str("no clip \"", name, "\" on layer ", layerIndex), "cross-fade");
    return false;
  }
  Layer& layer = layers_[static_cast<std::size_t>(layerIndex)];
  if (layer.count > 0) {
    Playing& current = layer.playing[static_cast<std::size_t>(layer.count - 1)];
    // Asking again for the current clip neither restarts it nor takes the new loop and speed, so
    // the call can be repeated every frame.
    if (current.clip == index && current.rate >= 0.0f) return true;
  }
  const bool instant = !(fadeSeconds > 0.0f);
  for (int i = 0; i < layer.count; ++i) {
    Playing& p = layer.playing[static_cast<std::size_t>(i)];
    // Each older clip reaches 0 after fadeSeconds from wherever it stands: 0.6 over 0.3 seconds is
    // -2 per second. The floor keeps the rate negative even at weight 0.
    p.rate = instant ? -1e9f : -std::max(p.weight, 1e-3f) / fadeSeconds;
  }
  if (layer.count == kMaxFading) {
    // The faintest one goes to make room.
    auto begin = layer.playing.begin();
    const auto faintest = std::min_element(begin, begin + layer.count,
                                           [](const Playing& a, const Playing& b) { return a.weight < b.weight; });
    // Shifts the faintest past the others, whose order stays, so that dropping the last slot
    // removes it.
    std::rotate(faintest, faintest + 1, begin + layer.count);
    --layer.count;
  }
  Playing& next = layer.playing[static_cast<std::size_t>(layer.count++)];
  next = Playing{};
  next.clip = index;
  next.loop = loop;
  next.speed = clipSpeed;
  // The count already includes the new entry, so 1 means the layer was empty; with nothing to fade
  // from, the clip starts at full weight.
  next.weight = instant || layer.count == 1 ? 1.0f : 0.0f;
  next.rate = instant ? 0.0f : 1.0f / fadeSeconds;
  if (instant) layer.count = (layer.playing[0] = next, 1);
  return true;
}

void SkeletonAnimator::SetCurrentSpeed(int layer, float clipSpeed) {
  if (layer < 0 || layer >= kLayerCount) return;
  Layer& l = layers_[static_cast<std::size_t>(layer)];
  if (l.count > 0 && std::isfinite(clipSpeed)) l.playing[static_cast<std::size_t>(l.count - 1)].speed = clipSpeed;
}

void SkeletonAnimator::SetLayerWeight(int layer, float weight, float fadeSeconds) {
  if (layer < 0 || layer >= kLayerCount || !std::isfinite(weight)) return;
  Layer& l = layers_[static_cast<std::size_t>(layer)];
  l.weightTarget = std::clamp(weight, 0.0f, 1.0f);
  if (!(fadeSeconds > 0.0f)) {
    l.weight = l.weightTarget;
    l.weightRate = 0.0f;
  } else {
    // The rate covers the full range from 0 to 1, so going from 0.5 to 1 with a fade of 0.2 takes
    // 0.1 seconds.
    l.weightRate = 1.0f / fadeSeconds;
  }
}

float SkeletonAnimator::GetLayerWeight(int layer) const {
  return layer >= 0 && layer < kLayerCount ? layers_[static_cast<std::size_t>(layer)].weight : 0.0f;
}

float SkeletonAnimator::GetClipWeight(int layerIndex, std::string_view name) const {
  if (layerIndex < 0 || layerIndex >= kLayerCount) return 0.0f;
  const Layer& layer = layers_[static_cast<std::size_t>(layerIndex)];
  float total = 0.0f;
  float mine = 0.0f;
  for (int i = 0; i < layer.count; ++i) {
    const Playing& p = layer.playing[static_cast<std::size_t>(i)];
    total += p.weight;
    // A clip can appear twice, once fading out and once coming back, so its entries are added up.
    if (clips_[static_cast<std::size_t>(p.clip)]->name == name) mine += p.weight;
  }
  return total > 0.0f ? mine / total : 0.0f;
}

std::string_view SkeletonAnimator::GetCurrentClip(int layer) const {
  if (layer < 0 || layer >= kLayerCount) return {};
  const Layer& l = layers_[static_cast<std::size_t>(layer)];
  return l.count > 0 ? std::string_view(clips_[static_cast<std::size_t>(l.playing[l.count - 1].clip)]->name) : "";
}

float SkeletonAnimator::GetCurrentTime(int layer) const {
  if (layer < 0 || layer >= kLayerCount) return 0.0f;
  const Layer& l = layers_[static_cast<std::size_t>(layer)];
  return l.count > 0 ? l.playing[static_cast<std::size_t>(l.count - 1)].time : 0.0f;
}

bool SkeletonAnimator::IsCurrentFinished(int layer) const {
  if (layer < 0 || layer >= kLayerCount) return false;
  const Layer& l = layers_[static_cast<std::size_t>(layer)];
  if (l.count == 0) return false;
  const Playing& p = l.playing[static_cast<std::size_t>(l.count - 1)];
  return !p.loop && p.time >= clips_[static_cast<std::size_t>(p.clip)]->length;
}

// A rotation lasts for the next Evaluate only, which clears the queue.
void SkeletonAnimator::SetModelRotation(int joint, const Quat& rotation) {
  if (joint < 0 || static_cast<std::size_t>(joint) >= model_.size()) return;
  if (modelRotations_.size() < modelRotations_.capacity()) modelRotations_.emplace_back(joint, rotation);
}

void SkeletonAnimator::Advance(Layer& layer, float dt) const {
  for (int i = 0; i < layer.count; ++i) {
    Playing& p = layer.playing[static_cast<std::size_t>(i)];
    const float length = clips_[static_cast<std::size_t>(p.clip)]->length;
    p.time += dt * p.speed * speed;
    if (p.loop && length > 0.0f) p.time = std::fmod(std::max(p.time, 0.0f), length);
    else p.time = std::clamp(p.time, 0.0f, length);
    // Fades use plain dt, so the clip and component speeds do not alter how long they take.
    p.weight = std::clamp(p.weight + p.rate * dt, 0.0f, 1.0f);
    if (p.weight >= 1.0f && p.rate > 0.0f) p.rate = 0.0f;
  }
  // Faded-out clips leave; the one faded to always stays.
  int kept = 0;
  for (int i = 0; i < layer.count; ++i) {
    const Playing& p = layer.playing[static_cast<std::size_t>(i)];
    // The last entry stays even at weight 0, where a clip that has just begun to fade in may be.
    // Packing in place works since kept never passes i.
    if (p.weight > 0.0f || i == layer.count - 1) layer.playing[static_cast<std::size_t>(kept++)] = p;
  }
  layer.count = kept;
  if (layer.weight != layer.weightTarget) {
    const float step = layer.weightRate * dt;
    layer.weight = layer.weight < layer.weightTarget ? std::min(layer.weight + step, layer.weightTarget)
                                                     : std::max(layer.weight - step, layer.weightTarget);
  }
}

bool SkeletonAnimator::PoseLayer(const Layer& layer, std::span<JointPose> out) {
  float total = 0.0f;
  bool any = false;
  for (int i = 0; i < layer.count; ++i) {
    const Playing& p = layer.playing[static_cast<std::size_t>(i)];
    if (p.weight <= 0.0f) continue;
    // With weights 0.2, 0.3 and 0.5 the later clips blend in at 0.3 / 0.5 = 0.6 and 0.5 / 1 = 0.5,
    // which leaves final shares of 0.2, 0.3 and 0.5.
    total += p.weight;
    // Sample touches keyed joints only, so the rest pose fills in the others.
    std::copy(skeleton_->rest.begin(), skeleton_->rest.end(), clipPose_.begin());
    clips_[static_cast<std::size_t>(p.clip)]->Sample(p.time, clipPose_);
    // A running average: each clip takes its share of the weights so far.
    if (!any) std::copy(clipPose_.begin(), clipPose_.end(), out.begin());
    else BlendPoses(out, clipPose_, p.weight / total);
    any = true;
  }
  return any;
}

void SkeletonAnimator::Evaluate(float dt) {
  if (!skeleton_) return;
  // A negative or non-finite step counts as 0, so the pose is still rebuilt but time stands still.
  const float step = std::isfinite(dt) ? std::max(dt, 0.0f) : 0.0f;
  for (Layer& layer : layers_) Advance(layer, step);
  std::copy(skeleton_->rest.begin(), skeleton_->rest.end(), pose_.begin());
  PoseLayer(layers_[0], pose_);
  if (layers_[1].weight > 0.0f && PoseLayer(layers_[1], layerPose_)) {
    BlendPoses(pose_, layerPose_, layers_[1].weight, upperMask_);
  }
  ComputeModelMatrices(*skeleton_, pose_, model_);
  for (const auto& [joint, rotation] : modelRotations_) {
    // Read after the earlier rotations in the queue, so a turned parent carries along the pivot of
    // a child queued after it.
    const Vec3 pivot(model_[static_cast<std::size_t>(joint)][3]);
    const Mat4 turn = glm::translate(Mat4(1.0f), pivot) * glm::mat4_cast(rotation) * glm::translate(Mat4(1.0f), -pivot);
    // Children come after their parent, so the search can start at the joint itself.
    for (std::size_t i = static_cast<std::size_t>(joint); i < model_.size(); ++i) {
      if (skeleton_->IsUnder(static_cast<int>(i), joint)) model_[i] = turn * model_[i];
    }
  }
  modelRotations_.clear();
}

void SkeletonAnimator::OnLateUpdate() { Evaluate(GetRuntime().GetTime().deltaTime); }

namespace {
const auto kRegistration = Registration<SkeletonAnimator>("SkeletonAnimator")
                               .ExecutionOrder(ExecutionPhase::kAnimationSampling)
                               .Field("speed", &SkeletonAnimator::speed)
                               .Field("upperBodyRoot", &SkeletonAnimator::upperBodyRoot)
                               .Field("clip", &SkeletonAnimator::clip);
}  // namespace

}  // namespace hr

// Skeletons and their clips: the joint hierarchy of a skinned model, poses of it (one local
// translation, rotation and scale per joint), clips that key those poses over time, and the
// blending and world-matrix steps the animator and the skinned renderer share.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Assets.h"
#include "engine/core/Math.h"

namespace hr {

// One joint's transform relative to its parent.
struct JointPose {
  Vec3 translation{0.0f};
  Quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
  Vec3 scale{1.0f};

  Mat4 ToMatrix() const;
};

// Joints in an order where every parent comes before its children.
struct Skeleton {
  static constexpr int kNoParent = -1;
  std::vector<std::string> names;
  std::vector<int> parents;       // kNoParent for a root
  std::vector<JointPose> rest;    // the pose of the file (the bind pose of a skinned model)

  std::size_t GetJointCount() const { return names.size(); }
  // The joint's index, -1 when there is none of that name.
  int FindJoint(std::string_view name) const;
  // Whether `joint` is `ancestor` or lies under it.
  bool IsUnder(int joint, int ancestor) const;
};

// Keys of one property of one joint, linear between keys (rotations by slerp), held outside.
struct JointChannel {
  enum class Property : std::uint8_t { Translation, Rotation, Scale };
  int joint = 0;
  Property property = Property::Rotation;
  std::vector<float> times;   // seconds, increasing
  std::vector<Vec4> values;   // xyz for translation and scale; xyzw for rotations
};

class SkeletalClip final : public Asset {
public:
  std::string name;
  float length = 0.0f;  // seconds
  std::vector<JointChannel> channels;

  // Overwrites the keyed joints of `pose` with the clip's values at `time` (clamped to the
  // clip). Channels whose joint is past the pose are skipped.
  void Sample(float time, std::span<JointPose> pose) const;
};

// `into` := mix(into, from, weight * mask[joint]) joint by joint; an empty mask is all ones.
void BlendPoses(std::span<JointPose> into, std::span<const JointPose> from, float weight,
                std::span<const float> mask = {});

// Model-space matrices of every joint from a local pose (`out` as long as the skeleton).
void ComputeModelMatrices(const Skeleton& skeleton, std::span<const JointPose> pose, std::span<Mat4> out);

}  // namespace hr

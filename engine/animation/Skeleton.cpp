/*
 * Does the math that turns keyed joint data into matrices. A caller fills a local pose, lets
 * SkeletalClip::Sample overwrite the keyed joints, mixes poses with BlendPoses, and passes the
 * result to ComputeModelMatrices. Nothing is kept between calls; the joint index links names,
 * parents, poses, masks and matrices.
 */
#include "engine/animation/Skeleton.h"

#include <algorithm>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

namespace hr {

Mat4 JointPose::ToMatrix() const {
  Mat4 m = glm::mat4_cast(rotation);
  // Scaling the columns of the rotation equals multiplying by a scale matrix on the right, so a
  // point is scaled, then rotated, then moved.
  m[0] *= scale.x;
  m[1] *= scale.y;
  m[2] *= scale.z;
  m[3] = Vec4(translation, 1.0f);
  return m;
}

int Skeleton::FindJoint(std::string_view name) const {
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (names[i] == name) return static_cast<int>(i);
  }
  return -1;
}

bool Skeleton::IsUnder(int joint, int ancestor) const {
  while (joint >= 0 && static_cast<std::size_t>(joint) < parents.size()) {
    if (joint == ancestor) return true;
    joint = parents[static_cast<std::size_t>(joint)];
  }
  return false;
}

namespace {

// The key span around `time`: indices a, b and the fraction between them.
void FindKeys(const std::vector<float>& times, float time, std::size_t& a, std::size_t& b, float& t) {
  // Finds the first key later than time. For keys at 0, 1 and 3 and time 2 that is index 2, so a =
  // 1, b = 2 and t = (2 - 1) / 2 = 0.5. The list must be sorted and not empty.
  const auto upper = std::upper_bound(times.begin(), times.end(), time);
  if (upper == times.begin()) {
    a = b = 0;
    t = 0.0f;
    return;
  }
  if (upper == times.end()) {
    a = b = times.size() - 1;
    t = 0.0f;
    return;
  }
  b = static_cast<std::size_t>(upper - times.begin());
  a = b - 1;
  const float span = times[b] - times[a];
  t = span > 0.0f ? (time - times[a]) / span : 0.0f;
}

// Keys store xyzw, while the constructor takes w first.
Quat AsQuat(const Vec4& v) { return Quat(v.w, v.x, v.y, v.z); }

}  // namespace

void SkeletalClip::Sample(float time, std::span<JointPose> pose) const {
  const float clamped = std::clamp(time, 0.0f, std::max(length, 0.0f));
  for (const JointChannel& channel : channels) {
    if (channel.joint < 0 || static_cast<std::size_t>(channel.joint) >= pose.size()) continue;
    // FindKeys would answer index 0 for an empty channel, where there is no value, and a short
    // value list would be read past its end.
    if (channel.times.empty() || channel.values.size() != channel.times.size()) continue;
    std::size_t a = 0, b = 0;
    float t = 0.0f;
    FindKeys(channel.times, clamped, a, b, t);
    JointPose& joint = pose[static_cast<std::size_t>(channel.joint)];
    switch (channel.property) {
      case JointChannel::Property::Translation:
        joint.translation = Vec3(glm::mix(channel.values[a], channel.values[b], t));
        break;
      case JointChannel::Property::Scale:
        joint.scale = Vec3(glm::mix(channel.values[a], channel.values[b], t));
        break;
      case JointChannel::Property::Rotation:
        joint.rotation = glm::normalize(glm::slerp(AsQuat(channel.values[a]), AsQuat(channel.values[b]), t));
        break;
    }
  }
}

void BlendPoses(std::span<JointPose> into, std::span<const JointPose> from, float weight,
                std::span<const float> mask) {
  const std::size_t count = std::min(into.size(), from.size());
  for (std::size_t i = 0; i < count; ++i) {
    // A mask shorter than the pose counts as 0 for the joints past its end, whereas an empty one
    // counts as 1. Weight 0.5 with mask 0.5 mixes in a quarter.
    const float w = std::clamp(weight * (i < mask.size() ? mask[i] : (mask.empty() ? 1.0f : 0.0f)), 0.0f, 1.0f);
    if (w <= 0.0f) continue;
    JointPose& a = into[i];
    const JointPose& b = from[i];
    a.translation = glm::mix(a.translation, b.translation, w);
    a.scale = glm::mix(a.scale, b.scale, w);
    a.rotation = glm::normalize(glm::slerp(a.rotation, b.rotation, w));
  }
}

void ComputeModelMatrices(const Skeleton& skeleton, std::span<const JointPose> pose, std::span<Mat4> out) {
  const std::size_t count = std::min({skeleton.GetJointCount(), pose.size(), out.size()});
  for (std::size_t i = 0; i < count; ++i) {
    const Mat4 local = pose[i].ToMatrix();
    const int parent = skeleton.parents[i];
    // Parents come first, so theirs is ready (a bad order falls back on the joint alone).
    out[i] = parent >= 0 && static_cast<std::size_t>(parent) < i ? out[static_cast<std::size_t>(parent)] * local : local;
  }
}

}  // namespace hr

/*
 * Converts between Euler angles and quaternions, builds a facing rotation and blends angles in
 * degrees. The two conversions share one order, yaw times pitch times roll, so a change to one
 * must be made in the other. LerpAngle takes its signed step from DeltaAngle.
 */
#include "engine/core/Math.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

namespace hr {

Quat QuatFromEuler(const Vec3& degrees) {
  const Vec3 r = glm::radians(degrees);
  const Quat yaw = glm::angleAxis(r.y, Vec3(0, 1, 0));
  const Quat pitch = glm::angleAxis(r.x, Vec3(1, 0, 0));
  const Quat roll = glm::angleAxis(r.z, Vec3(0, 0, 1));
  return glm::normalize(yaw * pitch * roll);
}

Vec3 EulerFromQuat(const Quat& rotation) {
  // Decompose R = Ry * Rx * Rz. Column-major: m[col][row].
  const glm::mat3 m = glm::mat3_cast(glm::normalize(rotation));
  // Rounding can push the element just past 1, where asin would return NaN.
  const float sinPitch = std::clamp(-m[2][1], -1.0f, 1.0f);
  float pitch = std::asin(sinPitch);
  float yaw = 0.0f;
  float roll = 0.0f;
  if (std::abs(sinPitch) < 0.9999f) {
    yaw = std::atan2(m[2][0], m[2][2]);
    roll = std::atan2(m[0][1], m[1][1]);
  } else {
    // Looking straight up or down: yaw and roll turn about the same axis; put it all in yaw.
    yaw = std::atan2(-m[0][2], m[0][0]);
  }
  // Brings -90 to 270; values from 359.9995 up become 0, so a tiny negative angle does not read as
  // nearly 360.
  auto wrap = [](float radians) {
    float degrees = glm::degrees(radians);
    degrees = std::fmod(degrees, 360.0f);
    if (degrees < 0.0f) degrees += 360.0f;
    if (degrees >= 359.9995f) degrees = 0.0f;
    return degrees;
  };
  return {wrap(pitch), wrap(yaw), wrap(roll)};
}

Quat LookRotation(const Vec3& forward, const Vec3& up) {
  const float length = glm::length(forward);
  if (!(length > 1e-6f)) return Quat(1, 0, 0, 0);
  const Vec3 f = forward / length;
  Vec3 right = glm::cross(up, f);
  // Happens when up is parallel to forward; the third choice serves when both lie along Z.
  if (glm::length(right) < 1e-6f) right = glm::cross(Vec3(0, 0, 1), f);
  if (glm::length(right) < 1e-6f) right = Vec3(1, 0, 0);
  right = glm::normalize(right);
  const Vec3 u = glm::cross(f, right);
  glm::mat3 m;
  m[0] = right;
  m[1] = u;
  m[2] = f;
  return glm::normalize(glm::quat_cast(m));
}

float DeltaAngle(float current, float target) {
  // From 350 to 10: fmod gives -340, and adding 360 gives 20.
  float delta = std::fmod(target - current, 360.0f);
  if (delta > 180.0f) delta -= 360.0f;
  if (delta < -180.0f) delta += 360.0f;
  return delta;
}

float LerpAngle(float current, float target, float t) {
  return current + DeltaAngle(current, target) * std::clamp(t, 0.0f, 1.0f);
}

bool IsFinite(const Vec3& v) {
  return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

}  // namespace hr

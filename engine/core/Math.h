// Vector, rotation and colour types of the engine, and the few helpers the game needs on them.
// Axes: +X right, +Y up, +Z forward (the camera looks along its +Z). Angles in the API are
// degrees unless a name says otherwise; a positive yaw turns +Z towards +X.
#pragma once

#include <cstdint>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace hr {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;
using Quat = glm::quat;
using Mat4 = glm::mat4;

// Linear RGBA colour, each channel 0 to 1.
struct Color {
  float r = 1.0f, g = 1.0f, b = 1.0f, a = 1.0f;

  static constexpr Color White() { return {1, 1, 1, 1}; }
  static constexpr Color Black() { return {0, 0, 0, 1}; }
  static constexpr Color Red() { return {1, 0, 0, 1}; }
  static constexpr Color Clear() { return {0, 0, 0, 0}; }
  friend bool operator==(const Color&, const Color&) = default;
};

// A set of the 32 layers, one bit each (bit n set: layer n is in the mask).
struct LayerMask {
  std::uint32_t bits = 0xffffffffu;

  static constexpr LayerMask All() { return {0xffffffffu}; }
  static constexpr LayerMask None() { return {0}; }
  static constexpr LayerMask Of(int layer) { return {1u << (layer & 31)}; }
  constexpr bool Contains(int layer) const {
    return layer >= 0 && layer < 32 && (bits >> layer & 1u) != 0;
  }
  friend bool operator==(const LayerMask&, const LayerMask&) = default;
};

// Rotation from Euler angles in degrees, applied roll (Z), then pitch (X), then yaw (Y).
Quat QuatFromEuler(const Vec3& degrees);
// Euler angles in degrees (each 0 to 360) of a rotation; the inverse of QuatFromEuler.
Vec3 EulerFromQuat(const Quat& rotation);
// Rotation that turns +Z towards `forward` with +Y as close to `up` as possible.
Quat LookRotation(const Vec3& forward, const Vec3& up = {0, 1, 0});

// Moves the angle `current` (degrees) towards `target` the short way round, by fraction t (0-1).
float LerpAngle(float current, float target, float t);
// The difference target - current wrapped to -180..180 degrees.
float DeltaAngle(float current, float target);
// True when every component is finite (no NaN, no infinity).
bool IsFinite(const Vec3& v);

}  // namespace hr

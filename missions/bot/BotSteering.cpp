#include "missions/bot/BotSteering.h"

#include <algorithm>
#include <cmath>

namespace bot {

float HeadingDegrees(const hr::Vec3& from, const hr::Vec3& to) {
  const float dx = to.x - from.x;
  const float dz = to.z - from.z;
  if (std::abs(dx) + std::abs(dz) < 1e-6f) return 0.0f;
  return glm::degrees(std::atan2(dx, dz));
}

float PitchDegrees(const hr::Vec3& from, const hr::Vec3& to) {
  const hr::Vec3 delta = to - from;
  const float ground = std::sqrt(delta.x * delta.x + delta.z * delta.z);
  return glm::degrees(std::atan2(-delta.y, ground));
}

CameraStick TurnToward(float yawError, float pitchError, float frameSeconds, float timeScale,
                       float yawSpeed, float pitchSpeed, const TurnStyle& style) {
  CameraStick stick;
  if (!(frameSeconds > 0.0f) || !(timeScale > 0.0f) || !std::isfinite(yawError) ||
      !std::isfinite(pitchError)) {
    return stick;
  }
  if (std::abs(yawError) < style.deadZoneDegrees) yawError = 0.0f;
  if (std::abs(pitchError) < style.deadZoneDegrees) pitchError = 0.0f;
  // Eased: a share of the error each frame, the same share per second at any frame rate.
  const float share = 1.0f - std::exp(-std::max(style.sharpness, 0.0f) * frameSeconds);
  float yaw = yawError * share;
  float pitch = pitchError * share;
  // Capped: a long turn runs at the wrist's pace, yaw and pitch together.
  const float most = std::max(style.degreesPerSecond, 0.0f) * frameSeconds;
  const float length = std::sqrt(yaw * yaw + pitch * pitch);
  if (length > most && length > 0.0f) {
    yaw *= most / length;
    pitch *= most / length;
  }
  // The camera turns yaw by MX x speed x time scale and lowers its pitch by MY x the same.
  if (std::abs(yawSpeed) > 1e-6f) stick.mx = yaw / (yawSpeed * timeScale);
  if (std::abs(pitchSpeed) > 1e-6f) stick.my = -pitch / (pitchSpeed * timeScale);
  return stick;
}

hr::Vec2 MoveStickAlong(const hr::Vec3& direction, float headingDegrees) {
  if (std::abs(direction.x) + std::abs(direction.z) < 1e-6f) return hr::Vec2(0.0f);
  // The controls turn the stick by the heading; the stick is the direction turned back.
  const float relative = glm::radians(glm::degrees(std::atan2(direction.x, direction.z)) - headingDegrees);
  return {std::sin(relative), std::cos(relative)};
}

hr::Vec2 MoveStickToward(const hr::Vec3& from, const hr::Vec3& to, float headingDegrees,
                         float arriveMetres) {
  const hr::Vec3 delta(to.x - from.x, 0.0f, to.z - from.z);
  if (glm::length(delta) <= arriveMetres) return hr::Vec2(0.0f);
  return MoveStickAlong(delta, headingDegrees);
}

hr::Vec3 LeadPoint(const hr::Vec3& position, const hr::Vec3& velocity, float leadSeconds,
                   float maxLeadMetres) {
  hr::Vec3 lead(velocity.x, 0.0f, velocity.z);
  lead *= std::max(leadSeconds, 0.0f);
  if (!std::isfinite(lead.x) || !std::isfinite(lead.z)) return position;
  const float length = glm::length(lead);
  if (length > maxLeadMetres && length > 0.0f) lead *= maxLeadMetres / length;
  return position + lead;
}

}  // namespace bot

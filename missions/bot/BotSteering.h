// The bot's hands on the touch controls: the camera stick values that turn the follow camera
// towards a point at a steady rate, the movement stick values that walk towards a point relative
// to the camera's heading, and where to aim at a moving target. Pure functions of the frame's
// numbers, so they are the same in every scene.
#pragma once

#include "engine/core/Math.h"

namespace bot {

// Heading of `to` seen from `from`, degrees about the vertical axis (0 along +Z, positive turns
// +Z towards +X: the follow camera's yaw). 0 when the two stand on one vertical line.
float HeadingDegrees(const hr::Vec3& from, const hr::Vec3& to);
// The follow camera's pitch that looks from `from` at `to`, degrees (positive looks down).
float PitchDegrees(const hr::Vec3& from, const hr::Vec3& to);

// How a person turns the camera: most of the way in a few frames, never faster than a wrist
// does, and not at all for an error below the crosshair's width.
struct TurnStyle {
  float degreesPerSecond = 300.0f;  // the fastest turn
  float sharpness = 14.0f;          // 1/s: the share of the error closed per second near the aim
  float deadZoneDegrees = 0.15f;    // errors below this are left alone
};

// The camera stick of one frame: "MX" right, "MY" up.
struct CameraStick {
  float mx = 0.0f;
  float my = 0.0f;
};

// The stick values that turn the camera by (part of) `yawError` and `pitchError` degrees
// (positive: right, down) in a frame of `frameSeconds`, for a camera that turns `yawSpeed` and
// `pitchSpeed` degrees per unit of stick per frame at time scale `timeScale`. Zero while the time
// scale or a speed is 0, or for a frame of no time.
CameraStick TurnToward(float yawError, float pitchError, float frameSeconds, float timeScale,
                       float yawSpeed, float pitchSpeed, const TurnStyle& style = {});

// The movement stick ("H" right, "V" forward, length 1) that walks from `from` towards `to`
// for a character that moves relative to a heading of `headingDegrees`; zero when `to` is
// within `arriveMetres` (horizontally).
hr::Vec2 MoveStickToward(const hr::Vec3& from, const hr::Vec3& to, float headingDegrees,
                         float arriveMetres = 0.0f);
// The same for a world direction (its vertical part ignored); zero for no direction.
hr::Vec2 MoveStickAlong(const hr::Vec3& direction, float headingDegrees);

// Where to aim at a target at `position` moving at `velocity` m/s: ahead by `leadSeconds`
// (the time from the decision to the shot: the controls' frame of delay and the turn), only
// along the ground, and never further than `maxLeadMetres`.
hr::Vec3 LeadPoint(const hr::Vec3& position, const hr::Vec3& velocity, float leadSeconds,
                   float maxLeadMetres = 1.5f);

}  // namespace bot

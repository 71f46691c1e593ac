// The bot's hands: the sticks it gives must do, through the game's own control rules, what it
// means them to do.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/Math.h"
#include "missions/bot/BotSteering.h"
#include "missions/combat/PlayerController.h"
#include "missions/combat/ThirdPersonCamera.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;

float HeadingOf(const hr::Vec3& direction) {
  return glm::degrees(std::atan2(direction.x, direction.z));
}

TEST(BotSteering, TheMoveStickWalksTowardsThePointWhateverTheCameraHeading) {
  struct Case {
    hr::Vec3 from, to;
    float heading;
  };
  const Case cases[] = {
      {{0, 0, 0}, {0, 0, 10}, 0.0f},     // straight ahead
      {{0, 0, 0}, {10, 0, 0}, 0.0f},     // to the right of the camera
      {{0, 0, 0}, {0, 0, 10}, 90.0f},    // the camera looks right: the point is to its left
      {{2, 0, 3}, {-4, 1, -5}, 135.0f},  // behind, a little higher
      {{0, 0, 0}, {3, 0, 4}, -170.0f},
  };
  for (const Case& c : cases) {
    const hr::Vec2 stick = bot::MoveStickToward(c.from, c.to, c.heading);
    EXPECT_NEAR(glm::length(stick), 1.0f, 1e-4f);
    const hr::Vec3 moves = PlayerController::MoveDirection(stick.x, stick.y, c.heading);
    EXPECT_NEAR(hr::DeltaAngle(HeadingOf(moves), bot::HeadingDegrees(c.from, c.to)), 0.0f, 0.01f)
        << "heading " << c.heading;
  }
  // Arrived: the stick is let go.
  EXPECT_EQ(bot::MoveStickToward({0, 0, 0}, {0.2f, 5.0f, 0.2f}, 30.0f, 0.5f), hr::Vec2(0.0f));
}

TEST(BotSteering, TheCameraTurnsOntoThePointWithoutOvershootAndNeverFasterThanTheWrist) {
  struct Case {
    float startYaw, startPitch, wantYaw, wantPitch, timeScale;
  };
  const Case cases[] = {
      {0.0f, 10.0f, 170.0f, -20.0f, 1.0f},   // a long turn round and up
      {-170.0f, 0.0f, 170.0f, 5.0f, 1.0f},   // the short way, across -180/180
      {30.0f, 60.0f, 28.0f, 61.0f, 1.0f},    // a small correction
      {0.0f, 0.0f, 90.0f, 30.0f, 0.5f},      // slow motion: the stick makes up for it
  };
  const bot::TurnStyle style;
  for (const Case& c : cases) {
    float yaw = c.startYaw;
    float pitch = c.startPitch;
    float lastError = 1e9f;
    for (int frame = 0; frame < 120; ++frame) {
      const float yawError = hr::DeltaAngle(yaw, c.wantYaw);
      const float pitchError = c.wantPitch - pitch;
      const bot::CameraStick stick =
          bot::TurnToward(yawError, pitchError, kFrame, c.timeScale, 3.0f, 2.0f, style);
      const float beforeYaw = yaw;
      const float beforePitch = pitch;
      ThirdPersonCamera::TurnAngles(yaw, pitch, stick.mx, stick.my, 3.0f, 2.0f, c.timeScale);
      const float turned = std::hypot(hr::DeltaAngle(beforeYaw, yaw), pitch - beforePitch);
      EXPECT_LE(turned, style.degreesPerSecond * kFrame + 1e-3f);
      const float error = std::hypot(hr::DeltaAngle(yaw, c.wantYaw), c.wantPitch - pitch);
      EXPECT_LE(error, lastError + 1e-4f) << "frame " << frame;
      lastError = error;
    }
    // Two seconds bring it within a hair of the point.
    EXPECT_LT(lastError, 0.3f) << c.wantYaw << ", " << c.wantPitch;
  }
}

TEST(BotSteering, NoTurnWhenTimeStandsStillOrTheErrorIsBelowTheCrosshair) {
  const bot::CameraStick frozen = bot::TurnToward(40.0f, 10.0f, kFrame, 0.0f, 3.0f, 2.0f);
  EXPECT_EQ(frozen.mx, 0.0f);
  EXPECT_EQ(frozen.my, 0.0f);
  const bot::CameraStick tiny = bot::TurnToward(0.05f, -0.05f, kFrame, 1.0f, 3.0f, 2.0f);
  EXPECT_EQ(tiny.mx, 0.0f);
  EXPECT_EQ(tiny.my, 0.0f);
  const bot::CameraStick nan = bot::TurnToward(NAN, 0.0f, kFrame, 1.0f, 3.0f, 2.0f);
  EXPECT_EQ(nan.mx, 0.0f);
}

TEST(BotSteering, TheCameraPitchLooksDownAtWhatIsBelow) {
  EXPECT_NEAR(bot::PitchDegrees({0, 2, 0}, {0, 0, 2}), 45.0f, 1e-4f);
  EXPECT_NEAR(bot::PitchDegrees({0, 0, 0}, {3, 3, 0}), -45.0f, 1e-4f);
  EXPECT_NEAR(bot::HeadingDegrees({0, 0, 0}, {0, 0, -1}), 180.0f, 1e-4f);
}

TEST(BotSteering, ALeadGoesAheadAlongTheGroundAndIsCapped) {
  const hr::Vec3 slow = bot::LeadPoint({1, 1, 1}, {2, 5, 0}, 0.1f);
  EXPECT_NEAR(slow.x, 1.2f, 1e-5f);
  EXPECT_EQ(slow.y, 1.0f);  // a fall or a jump is not led
  const hr::Vec3 fast = bot::LeadPoint({0, 0, 0}, {0, 0, 100}, 0.1f, 1.5f);
  EXPECT_NEAR(fast.z, 1.5f, 1e-5f);
  EXPECT_EQ(bot::LeadPoint({0, 0, 0}, {INFINITY, 0, 0}, 0.1f), hr::Vec3(0.0f));
}

}  // namespace

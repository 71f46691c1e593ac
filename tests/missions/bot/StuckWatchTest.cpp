// Unsticking: walking on while getting closer, the three ways out in turn while not, and giving
// the point up when none helps.
#include <gtest/gtest.h>

#include <vector>

#include "missions/bot/StuckWatch.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;

// Runs the watch for `seconds` at a fixed distance; returns every move it asked for, once each
// time one started.
std::vector<bot::Unstick> Stand(bot::StuckWatch& watch, float seconds, float distance) {
  std::vector<bot::Unstick> moves;
  for (float t = 0.0f; t < seconds; t += kFrame) {
    const bot::Unstick move = watch.Update(kFrame, distance);
    if (move == bot::Unstick::SkipPoint || watch.HasJustStarted()) moves.push_back(move);
  }
  return moves;
}

TEST(StuckWatch, GettingCloserIsNeverStuck) {
  bot::StuckWatch watch;
  float distance = 30.0f;
  for (int frame = 0; frame < 600; ++frame) {
    EXPECT_EQ(watch.Update(kFrame, distance), bot::Unstick::None);
    distance -= 1.5f * kFrame;  // a slow walk
  }
}

TEST(StuckWatch, AgainstAWallItTriesEachWayOutThenGivesThePointUp) {
  bot::StuckWatch watch;
  EXPECT_TRUE(Stand(watch, 1.9f, 5.0f).empty());
  const std::vector<bot::Unstick> moves = Stand(watch, 11.0f, 5.0f);
  const std::vector<bot::Unstick> expected{bot::Unstick::SidestepLeft, bot::Unstick::BackUp,
                                           bot::Unstick::SidestepRight, bot::Unstick::SkipPoint};
  ASSERT_GE(moves.size(), expected.size());
  EXPECT_EQ(std::vector<bot::Unstick>(moves.begin(), moves.begin() + 4), expected);
}

TEST(StuckWatch, AManoeuvreHoldsItsStickForItsTime) {
  bot::StuckWatch watch;
  Stand(watch, 2.05f, 5.0f);
  ASSERT_EQ(watch.GetManoeuvre(), bot::Unstick::SidestepLeft);
  EXPECT_EQ(watch.GetStick(), hr::Vec2(-1.0f, 0.0f));
  Stand(watch, bot::StuckWatch::kManoeuvreSeconds + 0.05f, 5.0f);
  EXPECT_EQ(watch.GetManoeuvre(), bot::Unstick::None);
  EXPECT_EQ(watch.GetStick(), hr::Vec2(0.0f));
}

TEST(StuckWatch, SteppingAsideAndBackIntoTheWallIsNoProgress) {
  bot::StuckWatch watch;
  Stand(watch, 2.05f, 5.0f);  // stuck at 5 m: sidestep
  // The sidestep takes it further away and the walk back brings it to the wall again.
  Stand(watch, bot::StuckWatch::kManoeuvreSeconds, 7.0f);
  const std::vector<bot::Unstick> next = Stand(watch, 2.1f, 5.0f);
  ASSERT_EQ(next.size(), 1u);
  EXPECT_EQ(next[0], bot::Unstick::BackUp);
}

TEST(StuckWatch, RealProgressForgivesTheFailedManoeuvres) {
  bot::StuckWatch watch;
  Stand(watch, 2.05f, 5.0f);
  Stand(watch, 1.0f, 3.0f);  // round the corner: 2 m closer than ever
  const std::vector<bot::Unstick> next = Stand(watch, 2.1f, 3.0f);
  ASSERT_EQ(next.size(), 1u);
  EXPECT_EQ(next[0], bot::Unstick::SidestepLeft);
  watch.Reset();
  EXPECT_TRUE(Stand(watch, 1.9f, 3.0f).empty());
}

}  // namespace

// Which enemy the bot fights.
#include <gtest/gtest.h>

#include <vector>

#include "missions/bot/TargetChoice.h"

namespace {

// The two flags are alive, then in sight, in that order. Dead keeps the second one true, so only
// the first can rule a body out.
bot::Sighting Seen(float metres) { return {metres, true, true}; }
bot::Sighting Hidden(float metres) { return {metres, true, false}; }
bot::Sighting Dead(float metres) { return {metres, false, true}; }

TEST(TargetChoice, TheNearestEnemyInSightWithinRange) {
  struct Case {
    const char* what;
    std::vector<bot::Sighting> sightings;
    int current;
    int expected;
  };
  // An index of -1 means nobody, both for the current target and for the answer. The cases bracket
  // the lead a rival needs: 10 m against 14 m keeps the current target, 4 m against 12 m replaces
  // it.
  const Case cases[] = {
      {"nobody", {}, -1, -1},
      {"the nearest seen one", {Seen(20), Seen(12), Seen(30)}, -1, 1},
      {"not one behind a wall", {Hidden(5), Seen(15)}, -1, 1},
      {"not a dead one", {Dead(3), Seen(15)}, -1, 1},
      {"not beyond the crosshair's reach", {Seen(45)}, -1, -1},
      {"the one fought, while a little nearer one appears", {Seen(14), Seen(10)}, 0, 0},
      {"the one fought, though another is a bit nearer", {Seen(9), Seen(12)}, 1, 1},
      {"one much nearer takes over", {Seen(4), Seen(12)}, 1, 0},
      {"the fought one out of sight: the nearest other", {Seen(25), Hidden(8), Seen(18)}, 1, 2},
      {"the fought one dead: the nearest other", {Seen(25), Dead(8)}, 1, 0},
      {"a stale index is no choice", {Seen(10)}, 4, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(bot::ChooseTarget(c.sightings, c.current), c.expected) << c.what;
  }
}

TEST(TargetChoice, WhatAKillStillNeedsIsTheNearestLivingOneSeenOrNot) {
  const std::vector<bot::Sighting> sightings{Dead(2), Hidden(30), Seen(40), Hidden(12)};
  // Index 0 is nearest but dead, so the hidden one 12 m away at index 3 wins over those at 30 m
  // and 40 m.
  EXPECT_EQ(bot::NearestAlive(sightings), 3);
  EXPECT_EQ(bot::NearestAlive(std::vector<bot::Sighting>{Dead(1)}), -1);
}

}  // namespace

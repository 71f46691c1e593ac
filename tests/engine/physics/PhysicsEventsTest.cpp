// Trigger and contact events, and bodies removed while events are delivered.
#include <array>

#include "tests/engine/physics/PhysicsTestWorld.h"

namespace hr::test {
namespace {

using Kind = PhysicsEventKind;

TEST_F(PhysicsTest, BallFallingThroughTriggerEntersStaysAndExits) {
  const BodyId zone = Box({0, 2, 0}, {1, 0.5f, 1}, {.trigger = true, .user = 1});
  const BodyId ball = Ball({0, 5, 0}, 0.25f, {.kind = BodyKind::Dynamic, .user = 2});

  const std::vector<SeenEvent> seen = Steps(100);
  const auto enters = OfKind(seen, Kind::TriggerEnter);
  const auto stays = OfKind(seen, Kind::TriggerStay);
  const auto exits = OfKind(seen, Kind::TriggerExit);
  ASSERT_EQ(enters.size(), 1u);
  ASSERT_EQ(exits.size(), 1u);
  EXPECT_TRUE(OfKind(seen, Kind::ContactEnter).empty());  // a trigger never touches
  // Stay comes every step from the one after the enter up to the one before the exit.
  ASSERT_EQ(static_cast<int>(stays.size()), exits[0].step - enters[0].step - 1);
  for (std::size_t i = 0; i < stays.size(); ++i) EXPECT_EQ(stays[i].step, enters[0].step + 1 + static_cast<int>(i));

  for (const SeenEvent& s : seen) {
    EXPECT_EQ(s.event.a, zone);
    EXPECT_EQ(s.event.b, ball);
    EXPECT_EQ(s.event.userA, 1u);
    EXPECT_EQ(s.event.userB, 2u);
  }
  // It entered when its bottom reached the zone's top, and left past the bottom.
  EXPECT_NEAR(enters[0].event.point.y, 2.5f, 0.2f);
  EXPECT_LT(PositionOf(ball).y, 1.5f - 0.25f);
}

TEST_F(PhysicsTest, TriggersReportWhatMovesIntoThem) {
  struct Case {
    const char* what;
    BodyKind kind;
    bool trigger;
    bool character;
    std::uint32_t owner;  // the zone's and the visitor's
    bool expectEnter;
  };
  const Case cases[] = {
      {"dynamic body", BodyKind::Dynamic, false, false, 0, true},
      {"kinematic body", BodyKind::Kinematic, false, false, 0, true},
      {"character", BodyKind::Kinematic, false, true, 0, true},
      {"static collider", BodyKind::Static, false, false, 0, false},
      {"another trigger", BodyKind::Kinematic, true, false, 0, false},
      {"a body of the zone's own owner", BodyKind::Dynamic, false, false, 9, false},
  };
  // One zone per case, far apart, all in one world.
  std::vector<BodyId> zones, visitors;
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    const float x = 20.0f * static_cast<float>(i);
    zones.push_back(Box({x, 0, 0}, {2, 2, 2}, {.trigger = true, .owner = c.owner}));
    if (c.character) {
      CharacterDesc desc;
      desc.position = {x + 4, -1, 0};
      visitors.push_back(world.CreateCharacter(desc));
    } else {
      visitors.push_back(Ball({x + 4, 0, 0}, 0.5f,
                              {.kind = c.kind, .trigger = c.trigger, .owner = c.owner, .useGravity = false}));
    }
    ASSERT_FALSE(visitors.back().IsNull()) << c.what;
  }
  EXPECT_TRUE(Steps(2).empty());
  // Everything gets into its zone the same way: placed by code.
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const float x = 20.0f * static_cast<float>(i);
    world.SetBodyPose(visitors[i], {x, cases[i].character ? -1.0f : 0.0f, 0}, glm::quat(1, 0, 0, 0));
  }
  const auto enters = OfKind(Steps(2), Kind::TriggerEnter);
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    int seen = 0;
    for (const SeenEvent& s : enters) {
      if (!Involves(s.event, zones[i])) continue;
      ++seen;
      EXPECT_EQ(s.event.a, zones[i]) << cases[i].what;
      EXPECT_EQ(s.event.b, visitors[i]) << cases[i].what;
    }
    EXPECT_EQ(seen, cases[i].expectEnter ? 1 : 0) << cases[i].what;
  }
}

TEST_F(PhysicsTest, LandingRaisesOneContactEnterWithImpactVelocity) {
  const BodyId ground = Ground(0.0f, {.user = 1});
  // Dropped 1.25 m: it meets the ground at about sqrt(2 g h) = 4.95 m/s.
  const BodyId ball = Ball({0, 1.75f, 0}, 0.5f, {.kind = BodyKind::Dynamic, .user = 2});
  const auto contacts = OfKind(Steps(150), Kind::ContactEnter);
  ASSERT_EQ(contacts.size(), 1u);
  const PhysicsEvent& e = contacts[0].event;
  ASSERT_TRUE(Involves(e, ground) && Involves(e, ball));
  // Seen from the ball: the ground's normal points up at it, and it was falling.
  const bool ballIsA = e.a == ball;
  const glm::vec3 normal = ballIsA ? e.normal : -e.normal;
  const glm::vec3 velocity = ballIsA ? e.relativeVelocity : -e.relativeVelocity;
  EXPECT_NEAR(normal.y, 1.0f, 1e-3f);
  EXPECT_NEAR(velocity.y, -4.95f, 0.25f);
  EXPECT_NEAR(e.point.y, 0.0f, 0.05f);
  EXPECT_EQ(ballIsA ? e.userB : e.userA, 1u);
}

TEST_F(PhysicsTest, KinematicBodyPushesAndTouchesDynamicOne) {
  Ground();
  const BodyId crate = Box({0, 0.5f, 0}, {0.5f, 0.5f, 0.5f}, {.kind = BodyKind::Dynamic});
  const BodyId pusher = Box({-2, 0.5f, 0}, {0.5f, 0.5f, 0.5f}, {.kind = BodyKind::Kinematic});
  Steps(10);
  std::vector<SeenEvent> seen;
  for (int i = 1; i <= 100; ++i) {  // 1 m/s along +X, placed by code every step
    world.SetBodyPose(pusher, {-2.0f + static_cast<float>(i) * kStep, 0.5f, 0}, glm::quat(1, 0, 0, 0));
    for (const SeenEvent& s : Steps(1)) seen.push_back(s);
  }
  EXPECT_NEAR(world.GetLinearVelocity(pusher).x, 1.0f, 1e-3f);
  EXPECT_GT(PositionOf(crate).x, 0.5f);  // pushed along
  int touches = 0;
  for (const SeenEvent& s : OfKind(seen, Kind::ContactEnter)) touches += Involves(s.event, pusher) && Involves(s.event, crate);
  EXPECT_GE(touches, 1);
  // A teleport moves it without speed.
  world.SetBodyPose(pusher, {10, 0.5f, 0}, glm::quat(1, 0, 0, 0), true);
  Steps(1);
  EXPECT_NEAR(glm::length(world.GetLinearVelocity(pusher)), 0.0f, 1e-4f);
}

TEST_F(PhysicsTest, DestroyedBodyRaisesNoFurtherEvents) {
  const BodyId zone = Box({0, 0, 0}, {2, 2, 2}, {.trigger = true});
  const BodyId first = Ball({-1, 0, 0}, 0.5f, {.kind = BodyKind::Dynamic, .useGravity = false});
  const BodyId second = Ball({1, 0, 0}, 0.5f, {.kind = BodyKind::Dynamic, .useGravity = false});
  world.Step(kStep);
  ASSERT_EQ(world.Events().size(), 2u);

  // The first handler destroys the other visitor: its event is skipped, nothing else breaks.
  int delivered = 0;
  for (const PhysicsEvent& e : world.Events()) {
    if (!world.IsEventLive(e)) continue;
    ++delivered;
    world.DestroyBody(e.b == first ? second : first);
  }
  EXPECT_EQ(delivered, 1);

  // Neither an exit nor a stay names the dead body; the survivor stays.
  const BodyId survivor = world.IsAlive(first) ? first : second;
  const BodyId dead = survivor == first ? second : first;
  const std::vector<SeenEvent> after = Steps(3);
  for (const SeenEvent& s : after) EXPECT_FALSE(Involves(s.event, dead));
  EXPECT_EQ(OfKind(after, Kind::TriggerStay).size(), 3u);

  // A new body in the dead one's slot is a stranger: it enters, it does not stay.
  const BodyId newcomer = Ball({0, 0, 1}, 0.5f, {.kind = BodyKind::Dynamic, .useGravity = false});
  EXPECT_EQ(newcomer.index, dead.index);
  EXPECT_FALSE(world.IsAlive(dead));
  const auto next = Steps(1);
  ASSERT_EQ(OfKind(next, Kind::TriggerEnter).size(), 1u);
  EXPECT_EQ(OfKind(next, Kind::TriggerEnter)[0].event.b, newcomer);

  // Destroying the trigger itself ends everything, without exits.
  world.DestroyBody(zone);
  world.DestroyBody(zone);  // twice is harmless
  EXPECT_TRUE(Steps(2).empty());
}

TEST_F(PhysicsTest, LayerMatrixDecidesWhatMeets) {
  Ground(0.0f, {.layer = 2});
  const BodyId zone = Box({0, 3, 0}, {1, 1, 1}, {.trigger = true, .layer = 4});
  world.SetLayerCollision(1, 2, false);
  world.SetLayerCollision(1, 4, false);
  EXPECT_FALSE(world.GetLayerCollision(2, 1));  // symmetric
  EXPECT_EQ(world.GetLayerCollisionMask(1).bits, ~0u & ~(1u << 2) & ~(1u << 4));

  const BodyId ghost = Ball({0, 3, 0}, 0.5f, {.kind = BodyKind::Dynamic, .layer = 1});
  const BodyId ball = Ball({3, 1, 0}, 0.5f, {.kind = BodyKind::Dynamic, .layer = 0});
  const std::vector<SeenEvent> seen = Steps(100);
  for (const SeenEvent& s : seen) EXPECT_FALSE(Involves(s.event, ghost));
  EXPECT_LT(PositionOf(ghost).y, -5.0f);           // fell through the ground
  EXPECT_NEAR(PositionOf(ball).y, 0.5f, 0.02f);    // rests on it
  (void)zone;

  // Moving the resting ball to a layer the ground ignores lets it drop, at once.
  world.SetBodyLayer(ball, 1);
  world.WakeUp(ball);
  Steps(50);
  EXPECT_LT(PositionOf(ball).y, -1.0f);
}

}  // namespace
}  // namespace hr::test

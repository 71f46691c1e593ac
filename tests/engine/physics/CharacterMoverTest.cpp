// Characters: collide-and-slide moves, steps, slopes, contact reports and their events.
#include <algorithm>
#include <array>
#include <limits>

#include "tests/engine/physics/PhysicsTestWorld.h"

namespace hr::test {
namespace {

constexpr float kFrame = 1.0f / 60.0f;
constexpr float kRadius = 0.4f;
constexpr float kSkin = 0.01f;

class CharacterTest : public PhysicsTest {
protected:
  void SetUp() override {
    PhysicsTest::SetUp();
    ground_ = Ground(0.0f, {.user = 100, .name = "Ground"});
  }

  BodyId Spawn(glm::vec3 position, int layer = 0, std::uint64_t user = 1, std::uint32_t owner = 0,
               float stepOffset = 0.3f) {
    CharacterDesc desc;
    desc.position = position;
    desc.radius = kRadius;
    desc.height = 1.8f;
    desc.center = {0, 0.9f, 0};
    desc.stepOffset = stepOffset;
    desc.slopeLimitDegrees = 45.0f;
    desc.skinWidth = kSkin;
    desc.layer = layer;
    desc.userData = user;
    desc.owner = owner;
    desc.name = "Player";
    return world.CreateCharacter(desc);
  }

  // Moves the way a character kit would, one frame at a time: `velocity` sideways, gravity
  // while airborne and a slight push down while grounded. Steps the world every frame.
  MoveResult Walk(BodyId character, glm::vec3 velocity, float seconds) {
    MoveResult result;
    for (float t = 0.0f; t < seconds; t += kFrame) {
      fallSpeed_ = world.IsGrounded(character) ? 1.0f : fallSpeed_ + 9.81f * kFrame;
      const glm::vec3 delta = (velocity - glm::vec3(0, fallSpeed_, 0)) * kFrame;
      result = world.MoveCharacter(character, delta, contacts_);
      lastContacts_.assign(contacts_.begin(), contacts_.begin() + static_cast<std::ptrdiff_t>(result.contactCount));
      for (const SeenEvent& s : Steps(1, kFrame)) events_.push_back(s);
      if (!result.grounded) wasAirborne_ = true;
    }
    return result;
  }

  // The last move's contact with a body, or null.
  const CharacterContact* ContactWith(BodyId body) const {
    for (const CharacterContact& c : lastContacts_)
      if (c.body == body) return &c;
    return nullptr;
  }

  BodyId ground_;
  float fallSpeed_ = 0.0f;
  bool wasAirborne_ = false;
  std::array<CharacterContact, 8> contacts_;
  std::vector<CharacterContact> lastContacts_;
  std::vector<SeenEvent> events_;
};

TEST_F(CharacterTest, FallsLandsAndStandsOnTheGround) {
  const BodyId player = Spawn({0, 2, 0});
  EXPECT_FALSE(world.IsGrounded(player));
  const MoveResult result = Walk(player, {0, 0, 0}, 1.5f);
  EXPECT_TRUE(result.grounded);
  EXPECT_TRUE(world.IsGrounded(player));
  EXPECT_TRUE(result.collisionSides & kCollisionBelow);
  EXPECT_NEAR(result.position.y, kSkin, 2e-3f);
  EXPECT_NEAR(PositionOf(player).y, result.position.y, 1e-5f);
  // Standing still keeps it grounded, touching the ground once per move.
  const MoveResult still = Walk(player, {0, 0, 0}, 0.5f);
  EXPECT_TRUE(still.grounded);
  ASSERT_EQ(lastContacts_.size(), 1u);
  EXPECT_EQ(lastContacts_[0].body, ground_);
  EXPECT_EQ(lastContacts_[0].userData, 100u);
}

// A kit moves a grounded character by nothing vertically and an airborne one by gravity: with
// no step offset to look down by, it must still find the floor it stands on at every move.
TEST_F(CharacterTest, WithoutAStepOffsetStaysGroundedOnFlatFloorEveryMove) {
  for (const glm::vec3 velocity : {glm::vec3(0.0f), glm::vec3(3.5f, 0.0f, 0.0f)}) {
    SCOPED_TRACE(velocity.x);
    const BodyId player = Spawn({0, 0.5f, 0}, 0, 1, 0, 0.0f);
    float fall = 0.0f;
    for (int i = 0; i < 60 && !world.IsGrounded(player); ++i) {
      fall += 9.81f * kFrame;
      world.MoveCharacter(player, glm::vec3(0, -fall * kFrame, 0), contacts_);
      Steps(1, kFrame);
    }
    ASSERT_TRUE(world.IsGrounded(player));
    int airborne = 0;
    float lowest = 1.0f, highest = -1.0f;
    for (int i = 0; i < 600; ++i) {  // 10 s
      fall = world.IsGrounded(player) ? 0.0f : fall + 9.81f * kFrame;
      const MoveResult result = world.MoveCharacter(player, (velocity - glm::vec3(0, fall, 0)) * kFrame, contacts_);
      Steps(1, kFrame);
      airborne += result.grounded ? 0 : 1;
      lowest = std::min(lowest, result.position.y);
      highest = std::max(highest, result.position.y);
    }
    EXPECT_EQ(airborne, 0);
    EXPECT_NEAR(lowest, kSkin, 1e-4f);
    EXPECT_NEAR(highest, kSkin, 1e-4f);
    world.DestroyBody(player);
  }
}

// A move looks at what is near it without asking the broadphase: what appears, moves into its
// way or goes after the character last looked must count at once, also across the cells its
// neighbours are filed in.
TEST_F(CharacterTest, WhatAppearsMovesOrGoesInItsWayCountsAtOnce) {
  enum class Change { WallMade, WallMovedIn, WallRemoved, LiftMadeAhead, CharacterAcrossACell, CharacterMovedIn };
  struct Case {
    Change change;
    float startX;
    bool blocked;  // else it walks on past x = 3
  };
  const Case cases[] = {
      {Change::WallMade, 0.0f, true},         {Change::WallMovedIn, 0.0f, true},
      {Change::WallRemoved, 0.0f, false},     {Change::LiftMadeAhead, 0.0f, true},
      {Change::CharacterAcrossACell, 2.5f, true}, {Change::CharacterMovedIn, 0.0f, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.change));
    const BodyId player = Spawn({c.startX, kSkin, 0});
    const glm::vec3 wallAt(1.6f, 1.0f, 0.0f);
    const glm::vec3 half(0.1f, 1.0f, 1.0f);
    BodyId other;
    if (c.change == Change::WallMovedIn) other = Box(wallAt + glm::vec3(0, 0, 30), half);
    if (c.change == Change::WallRemoved) other = Box(wallAt, half);
    if (c.change == Change::CharacterMovedIn) other = Spawn({0, kSkin, 30}, 0, 2);
    Walk(player, {0, 0, 0}, 0.2f);  // it has looked around where it stands
    float stop = wallAt.x - half.x - kRadius;
    switch (c.change) {
      case Change::WallMade: other = Box(wallAt, half); break;
      case Change::WallMovedIn: world.SetBodyPose(other, wallAt, glm::quat(1, 0, 0, 0), true); break;
      case Change::WallRemoved: world.DestroyBody(other); break;
      case Change::LiftMadeAhead: other = Box(wallAt, half, {.kind = BodyKind::Kinematic}); break;
      case Change::CharacterAcrossACell:  // its centre in the next 4 m cell, the player's not
        other = Spawn({4.4f, kSkin, 0}, 0, 2);
        stop = 4.4f - 2 * kRadius;
        break;
      case Change::CharacterMovedIn:
        world.SetBodyPose(other, {1.6f, kSkin, 0}, glm::quat(1, 0, 0, 0), true);
        stop = 1.6f - 2 * kRadius;
        break;
    }
    const MoveResult result = Walk(player, {3.5f, 0, 0}, 1.5f);
    if (c.blocked) {
      EXPECT_LT(result.position.x, stop);
      EXPECT_GT(result.position.x, stop - 0.05f);
    } else {
      EXPECT_GT(result.position.x, 3.0f);
    }
    world.DestroyBody(player);
    world.DestroyBody(other);
  }
}

TEST_F(CharacterTest, SlidesAlongAWallWithoutEnteringIt) {
  const BodyId wall = Box({2, 2, 0}, {0.5f, 2, 20}, {.user = 7});  // face at x = 1.5
  const BodyId player = Spawn({0, 0, 0});
  Walk(player, {0, 0, 0}, 0.2f);
  const float speed = 3.0f;
  MoveResult result;
  for (int frame = 0; frame < 120; ++frame) {
    result = Walk(player, glm::vec3(speed, 0, speed) * 0.7071f, kFrame);
    ASSERT_LE(result.position.x, 1.5f - kRadius + 1e-3f) << frame;
  }
  EXPECT_GT(result.position.x, 1.5f - kRadius - 2 * kSkin);  // against the wall
  EXPECT_GT(result.position.z, 4.0f);                         // kept going along it
  EXPECT_TRUE(result.grounded);
  EXPECT_TRUE(result.collisionSides & kCollisionSides);

  const CharacterContact* contact = ContactWith(wall);
  ASSERT_NE(contact, nullptr);
  EXPECT_EQ(contact->userData, 7u);
  EXPECT_NEAR(contact->normal.x, -1.0f, 1e-3f);
  EXPECT_NEAR(contact->point.x, 1.5f, 1e-3f);
  EXPECT_GT(contact->moveDirection.x, 0.1f);
  EXPECT_NEAR(contact->moveDirection.y, 0.0f, 1e-4f);
  // Each collider once per move, whatever the number of sweeps that met it.
  int wallReports = 0;
  for (const CharacterContact& c : lastContacts_) wallReports += c.body == wall;
  EXPECT_EQ(wallReports, 1);
}

TEST_F(CharacterTest, ReportsHowFarItMovedBeforeTheTouch) {
  const BodyId wall = Box({1.5f, 2, 0}, {0.5f, 2, 5});  // face at x = 1
  const BodyId player = Spawn({0, 0, 0});
  Walk(player, {0, 0, 0}, 0.2f);
  std::array<CharacterContact, 4> contacts;
  const MoveResult result = world.MoveCharacter(player, {1, -0.01f, 0}, contacts);
  EXPECT_NEAR(result.position.x, 1.0f - kRadius - kSkin, 1e-3f);
  const CharacterContact* hit = nullptr;
  for (std::size_t i = 0; i < result.contactCount; ++i)
    if (contacts[i].body == wall) hit = &contacts[i];
  ASSERT_NE(hit, nullptr);
  EXPECT_NEAR(hit->moveDirection.x, 1.0f, 1e-4f);
  EXPECT_NEAR(hit->moveLength, 1.0f - kRadius - kSkin, 1e-3f);
  // A buffer too small keeps what fits.
  std::array<CharacterContact, 1> one;
  EXPECT_EQ(world.MoveCharacter(player, {0.5f, -0.01f, 0}, one).contactCount, 1u);
  EXPECT_EQ(world.MoveCharacter(player, {0.5f, -0.01f, 0}, std::span<CharacterContact>()).contactCount, 0u);
}

TEST_F(CharacterTest, ClimbsStepsUpToItsStepOffset) {
  struct Case {
    float stepHeight;
    bool climbs;
  };
  for (const Case c : {Case{0.2f, true}, Case{0.29f, true}, Case{0.45f, false}}) {
    const BodyId step = Box({2.5f, c.stepHeight * 0.5f, 0}, {1.5f, c.stepHeight * 0.5f, 2});  // x 1..4
    const BodyId player = Spawn({0, 0, 0});
    fallSpeed_ = 0.0f;
    Walk(player, {0, 0, 0}, 0.2f);
    const MoveResult result = Walk(player, {2, 0, 0}, 1.5f);
    if (c.climbs) {
      EXPECT_GT(result.position.x, 2.0f) << c.stepHeight;
      EXPECT_NEAR(result.position.y, c.stepHeight + kSkin, 3e-3f) << c.stepHeight;
      EXPECT_TRUE(result.grounded) << c.stepHeight;
    } else {
      EXPECT_LT(result.position.x, 1.0f - kRadius + 1e-3f) << c.stepHeight;
      EXPECT_NEAR(result.position.y, kSkin, 0.01f) << c.stepHeight;
      EXPECT_TRUE(result.grounded) << c.stepHeight;
      // Pressing on against it, it keeps its footing every frame: the round top edge of the
      // step never leaves it hanging above the floor.
      for (int frame = 0; frame < 12; ++frame)
        EXPECT_TRUE(Walk(player, {2, 0, 0}, kFrame).grounded) << c.stepHeight << " frame " << frame;
    }
    world.DestroyBody(player);
    world.DestroyBody(step);
  }
}

TEST_F(CharacterTest, WalksUpGentleSlopesAndNotSteepOnes) {
  struct Case {
    float degrees;
    bool climbs;
  };
  for (const Case c : {Case{30.0f, true}, Case{60.0f, false}}) {
    // A ramp whose surface rises from (1, 0, 0) along +X.
    const float angle = glm::radians(c.degrees);
    const glm::vec3 along(std::cos(angle), std::sin(angle), 0);
    const glm::vec3 normal(-std::sin(angle), std::cos(angle), 0);
    const float halfLength = 5.0f, halfThickness = 0.5f;
    const glm::vec3 center = glm::vec3(1, 0, 0) + along * halfLength - normal * halfThickness;
    const BodyId ramp = Box(center, {halfLength, halfThickness, 3},
                            {.rotation = glm::angleAxis(angle, glm::vec3(0, 0, 1))});
    const BodyId player = Spawn({0, 0, 0});
    fallSpeed_ = 0.0f;
    Walk(player, {0, 0, 0}, 0.2f);
    const MoveResult result = Walk(player, {2, 0, 0}, 2.0f);
    if (c.climbs) {
      EXPECT_GT(result.position.y, 1.0f) << c.degrees;
      EXPECT_TRUE(result.grounded) << c.degrees;
    } else {
      EXPECT_LT(result.position.y, 0.35f) << c.degrees;
      EXPECT_LT(result.position.x, 1.3f) << c.degrees;
    }
    world.DestroyBody(player);
    world.DestroyBody(ramp);
  }
}

TEST_F(CharacterTest, WalkingOffALedgeFalls) {
  Box({-5, 0.5f, 0}, {5, 0.5f, 5});  // platform top at y = 1, edge at x = 0
  const BodyId player = Spawn({-1, 1.1f, 0});
  Walk(player, {0, 0, 0}, 0.3f);
  ASSERT_TRUE(world.IsGrounded(player));
  wasAirborne_ = false;
  const MoveResult result = Walk(player, {3, 0, 0}, 1.5f);
  EXPECT_TRUE(wasAirborne_);
  EXPECT_TRUE(result.grounded);
  EXPECT_NEAR(result.position.y, kSkin, 3e-3f);
  EXPECT_GT(result.position.x, 1.0f);
}

TEST_F(CharacterTest, StandsOnLevelBoxTopsHoweverTheBoxIsTurned) {
  // Each box has its top at y = 1; the character lands on it, stands, then walks across it.
  struct Case {
    const char* name;
    glm::vec3 center;
    glm::vec3 halfExtents;
    glm::quat rotation;
  };
  const glm::quat none(1, 0, 0, 0);
  const Case cases[] = {
      {"plain", {0, 0.5f, 0}, {2, 0.5f, 2}, none},
      {"yawed", {0, 0.5f, 0}, {2, 0.5f, 2}, glm::angleAxis(glm::radians(37.0f), glm::vec3(0, 1, 0))},
      {"on its side", {0, 0.5f, 0}, {0.5f, 2, 2}, glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 0, 1))},
      {"upside down", {0, 0.5f, 0}, {2, 0.5f, 2}, glm::angleAxis(glm::radians(180.0f), glm::vec3(1, 0, 0))},
      {"thin", {0, 0.98f, 0}, {2, 0.02f, 2}, none},  // its margin shrinks with it
  };
  for (const Case& c : cases) {
    const BodyId box = Box(c.center, c.halfExtents, {.rotation = c.rotation});
    const BodyId player = Spawn({0.3f, 1.6f, -0.2f});
    fallSpeed_ = 0.0f;
    MoveResult result = Walk(player, {0, 0, 0}, 1.0f);
    EXPECT_TRUE(result.grounded) << c.name;
    EXPECT_NEAR(result.position.y, 1.0f + kSkin, 2e-3f) << c.name;
    result = Walk(player, {0.8f, 0, 0.6f}, 0.5f);
    EXPECT_TRUE(result.grounded) << c.name;
    EXPECT_NEAR(result.position.y, 1.0f + kSkin, 2e-3f) << c.name;
    const CharacterContact* below = ContactWith(box);
    ASSERT_NE(below, nullptr) << c.name;
    EXPECT_NEAR(below->normal.y, 1.0f, 1e-4f) << c.name;
    EXPECT_NEAR(below->point.y, 1.0f, 2e-3f) << c.name;
    world.DestroyBody(player);
    world.DestroyBody(box);
  }
}

TEST_F(CharacterTest, StandsOnAThinPlateLaidUnderIt) {
  // Thinner than the skin, so it fits under the standing character without touching it: the
  // floor below is then no longer the only thing under its feet.
  const BodyId player = Spawn({0, 0, 0});
  Walk(player, {0, 0, 0}, 0.3f);
  ASSERT_NEAR(PositionOf(player).y, kSkin, 2e-3f);
  const BodyId plate = Box({0, 0.004f, 0}, {1, 0.004f, 1});  // top at 8 mm
  for (const glm::vec3 velocity : {glm::vec3(0, 0, 0), glm::vec3(0.5f, 0, 0)}) {
    const MoveResult result = Walk(player, velocity, 0.2f);
    EXPECT_TRUE(result.grounded);
    EXPECT_NEAR(result.position.y, 0.008f + kSkin, 1.5e-3f) << velocity.x;
    EXPECT_NE(ContactWith(plate), nullptr) << velocity.x;
  }
}

TEST_F(CharacterTest, CharactersWalkingIntoEachOtherStopOrSlideAroundAndNeverOverlap) {
  struct Case {
    const char* name;
    float sideOffset;  // of the standing one, across the walk
    float heightOffset;
    bool getsPast;
  };
  const Case cases[] = {
      {"head-on", 0.0f, 0.0f, false},
      {"glancing", 0.6f, 0.0f, true},   // slides along its side
      {"on a ledge", 0.0f, 0.25f, false},  // the round top and bottom meet the side
  };
  for (const Case& c : cases) {
    const BodyId ledge = c.heightOffset > 0 ? Box({3, c.heightOffset * 0.5f, 0}, {0.8f, c.heightOffset * 0.5f, 0.8f})
                                            : BodyId{};
    const BodyId standing = Spawn({3, c.heightOffset, c.sideOffset}, 0, 2);
    const BodyId walker = Spawn({0, 0, 0}, 0, 1);
    fallSpeed_ = 0.0f;
    Walk(walker, {0, 0, 0}, 0.2f);
    bool touched = false;
    float closest = 1e9f;
    MoveResult result;
    for (int frame = 0; frame < 150; ++frame) {
      result = Walk(walker, {2, 0, 0}, kFrame);
      world.MoveCharacter(standing, {0, -0.01f, 0}, contacts_);
      touched = touched || ContactWith(standing) != nullptr;
      const glm::vec3 apart = PositionOf(standing) - result.position;
      const float vertical = std::max(0.0f, std::fabs(apart.y) - (1.8f - 2 * kRadius));
      closest = std::min(closest, std::sqrt(apart.x * apart.x + apart.z * apart.z + vertical * vertical));
    }
    EXPECT_TRUE(touched) << c.name;
    EXPECT_GE(closest, 2 * kRadius - 1e-3f) << c.name;
    if (c.getsPast) {
      EXPECT_GT(result.position.x, 4.0f) << c.name;
    } else {
      EXPECT_LT(result.position.x, 3.0f - 2 * kRadius + 1e-3f) << c.name;
    }
    world.DestroyBody(walker);
    world.DestroyBody(standing);
    if (!ledge.IsNull()) world.DestroyBody(ledge);
  }
}

TEST_F(CharacterTest, StandingStillNoticesAPlateSlidUnderItsFeet) {
  // A plate 3 cm thick arrives under a character that has been standing still for a while:
  // made there, or moved there by code. Either way it ends up standing on the plate.
  for (const bool made : {true, false}) {
    const BodyId player = Spawn({0, 0, 0});
    const BodyId elsewhere = made ? BodyId{} : Box({20, 0.015f, 0}, {1, 0.015f, 1});
    Walk(player, {0, 0, 0}, 0.5f);
    ASSERT_NEAR(PositionOf(player).y, kSkin, 2e-3f);
    const BodyId plate = made ? Box({0, 0.015f, 0}, {1, 0.015f, 1}) : elsewhere;
    if (!made) world.SetBodyPose(plate, {0, 0.015f, 0}, glm::quat(1, 0, 0, 0));
    const MoveResult result = Walk(player, {0, 0, 0}, 0.3f);
    EXPECT_TRUE(result.grounded) << made;
    EXPECT_NEAR(result.position.y, 0.03f + kSkin, 2e-3f) << made;
    EXPECT_NE(ContactWith(plate), nullptr) << made;
    world.DestroyBody(player);
    world.DestroyBody(plate);
  }
}

TEST_F(CharacterTest, TriggersNeverBlockAndCollidersOnIgnoredLayersLetItThrough) {
  Box({1.5f, 1, 0}, {0.5f, 1, 3}, {.trigger = true});
  Box({4.5f, 1, 0}, {0.5f, 1, 3}, {.layer = 5});
  const BodyId corpse = Spawn({7.5f, 0, 0}, 0, 2);  // another character, in the way
  world.SetLayerCollision(0, 5, false);
  world.SetLayerCollision(0, 6, false);
  const BodyId player = Spawn({0, 0, 0});
  Walk(player, {0, 0, 0}, 0.2f);

  MoveResult result = Walk(player, {3, 0, 0}, 3.0f);
  EXPECT_NEAR(result.position.x, 7.5f - 2 * kRadius - kSkin, 0.02f);  // stopped by the other
  EXPECT_NE(ContactWith(corpse), nullptr);

  // A dead body moved to a layer the living ignore no longer stands in the way.
  world.SetBodyLayer(corpse, 6);
  result = Walk(player, {3, 0, 0}, 1.0f);
  EXPECT_GT(result.position.x, 9.0f);
}

TEST_F(CharacterTest, CollidersOfItsOwnObjectNeverBlockIt) {
  // The character's object also carries a capsule collider, as a kit may give it.
  const BodyId own = Add(ShapeDesc::Capsule(kRadius, 1.8f, ShapeAxis::Y, {0, 0.9f, 0}), {0, 0, 0}, {.owner = 42});
  const BodyId player = Spawn({0, 0, 0}, 0, 1, 42);
  const MoveResult result = Walk(player, {2, 0, 0}, 0.5f);
  EXPECT_GT(result.position.x, 0.9f);
  EXPECT_EQ(ContactWith(own), nullptr);
  // Someone else's capsule blocks as usual.
  Add(ShapeDesc::Capsule(kRadius, 1.8f, ShapeAxis::Y, {0, 0.9f, 0}), {3, 0, 0}, {.owner = 7});
  EXPECT_LT(Walk(player, {2, 0, 0}, 1.5f).position.x, 3.0f - 2 * kRadius);
}

TEST_F(CharacterTest, TouchingRaisesOneContactEnterForBoth) {
  const BodyId wall = Box({1.5f, 2, 0}, {0.5f, 2, 5});
  const BodyId player = Spawn({0, 0, 0});
  Walk(player, {0, 0, 0}, 0.2f);
  events_.clear();
  Walk(player, {2, 0, 0}, 1.0f);  // reaches the wall and keeps pushing
  Steps(3);                        // steps without moves keep the touch
  Walk(player, {2, 0, 0}, 0.3f);
  int enters = 0;
  for (const SeenEvent& s : OfKind(events_, PhysicsEventKind::ContactEnter)) {
    if (!Involves(s.event, wall)) continue;
    ++enters;
    EXPECT_TRUE(Involves(s.event, player));
    const glm::vec3 normal = s.event.a == player ? s.event.normal : -s.event.normal;
    EXPECT_NEAR(normal.x, -1.0f, 1e-3f);  // the wall's face, towards the player
  }
  EXPECT_EQ(enters, 1);

  // Walking away and back is a new touch.
  Walk(player, {-2, 0, 0}, 0.5f);
  events_.clear();
  Walk(player, {2, 0, 0}, 1.0f);
  int again = 0;
  for (const SeenEvent& s : OfKind(events_, PhysicsEventKind::ContactEnter)) again += Involves(s.event, wall);
  EXPECT_EQ(again, 1);
}

TEST_F(CharacterTest, DynamicBodiesBlockAndAreReported) {
  const BodyId crate = Box({2, 0.5f, 0}, {0.5f, 0.5f, 0.5f}, {.kind = BodyKind::Dynamic, .user = 3, .massKg = 50});
  const BodyId player = Spawn({0, 0, 0});
  Walk(player, {0, 0, 0}, 0.2f);
  const MoveResult result = Walk(player, {2, 0, 0}, 1.0f);
  EXPECT_LT(result.position.x, PositionOf(crate).x - 0.5f - kRadius + 1e-3f);
  const CharacterContact* contact = ContactWith(crate);
  ASSERT_NE(contact, nullptr);
  EXPECT_EQ(contact->userData, 3u);
  EXPECT_NEAR(contact->moveDirection.x, 1.0f, 1e-3f);
}

// A character's speed is its move over the step, as for any kinematic body: it shows in its
// velocity, and it shoves a crate it walks into, one that had fallen asleep too.
TEST_F(CharacterTest, MovesGiveItsVelocityAndShoveASleepingCrate) {
  const BodyId crate = Box({2, 0.5f, 0}, {0.5f, 0.5f, 0.5f}, {.kind = BodyKind::Dynamic, .massKg = 5});
  const BodyId player = Spawn({0, 0, 0});
  Walk(player, {0, 0, 0}, 3.0f);
  ASSERT_TRUE(world.IsSleeping(crate));
  EXPECT_NEAR(glm::length(world.GetLinearVelocity(player)), 0.0f, 1e-4f);
  const glm::vec3 before = PositionOf(player);
  world.MoveCharacter(player, {0.05f, 0, 0}, contacts_);
  Steps(1, kFrame);
  EXPECT_NEAR(world.GetLinearVelocity(player).x, (PositionOf(player).x - before.x) / kFrame, 1e-3f);
  EXPECT_NEAR(world.GetLinearVelocity(player).x, 3.0f, 1e-3f);
  const float crateAt = PositionOf(crate).x;
  Walk(player, {3, 0, 0}, 1.5f);
  EXPECT_FALSE(world.IsSleeping(crate));
  EXPECT_GT(PositionOf(crate).x, crateAt + 0.2f);
}

TEST_F(CharacterTest, RecoversWhenPlacedInsideSomething) {
  Box({1, 1, 0}, {0.5f, 1, 2});  // x 0.5..1.5
  const BodyId player = Spawn({0, 0, 0});
  world.SetBodyPose(player, {0.3f, 0.01f, 0}, glm::quat(1, 0, 0, 0), true);  // 0.2 m inside
  std::array<CharacterContact, 4> contacts;
  const MoveResult result = world.MoveCharacter(player, {0, -0.01f, 0}, contacts);
  EXPECT_LE(result.position.x, 0.5f - kRadius + 1e-3f);
  std::array<OverlapHit, 4> overlaps;
  EXPECT_EQ(world.OverlapSphere(result.position + glm::vec3(0, 0.9f, 0), kRadius - 0.05f, overlaps,
                                {.ignore = player}),
            0u);
}

TEST_F(CharacterTest, RidesLiftsAndPlatformsMovedByCode) {
  // A lift car moved by code, as the lift graphs do: 3.2 m up in 2 s, then 2 m sideways.
  const BodyId car = Box({0, 0.25f, 0}, {1.5f, 0.25f, 1.5f});  // top at 0.5
  const BodyId player = Spawn({0, 0.6f, 0});
  Walk(player, {0, 0, 0}, 0.3f);
  ASSERT_NEAR(PositionOf(player).y, 0.5f + kSkin, 3e-3f);
  MoveResult result;
  for (int frame = 1; frame <= 120; ++frame) {
    world.SetBodyPose(car, {0, 0.25f + 3.2f * static_cast<float>(frame) / 120.0f, 0}, glm::quat(1, 0, 0, 0));
    result = Walk(player, {0, 0, 0}, kFrame);
    ASSERT_TRUE(result.grounded) << frame;
  }
  EXPECT_NEAR(result.position.y, 3.7f + kSkin, 5e-3f);
  for (int frame = 1; frame <= 60; ++frame) {
    world.SetBodyPose(car, {2.0f * static_cast<float>(frame) / 60.0f, 3.45f, 0}, glm::quat(1, 0, 0, 0));
    result = Walk(player, {0, 0, 0}, kFrame);
  }
  EXPECT_NEAR(result.position.x, 2.0f, 5e-3f);
  EXPECT_NEAR(result.position.y, 3.7f + kSkin, 5e-3f);
  EXPECT_TRUE(result.grounded);
}

TEST_F(CharacterTest, IsPushedOutByAColliderMovedIntoIt) {
  // A sliding door closes onto a character standing still.
  const BodyId door = Box({3, 1, 0}, {0.5f, 1, 1});
  const BodyId player = Spawn({0, 0, 0});
  Walk(player, {0, 0, 0}, 0.2f);
  world.SetBodyPose(door, {0.7f, 1, 0}, glm::quat(1, 0, 0, 0));  // its face now at x = 0.2
  Walk(player, {0, 0, 0}, 0.1f);
  Walk(player, {0.5f, 0, 0}, 0.2f);  // walking into it pushes nothing further in
  EXPECT_LE(PositionOf(player).x, 0.2f - kRadius + 1e-3f);
}

TEST_F(CharacterTest, SightRaySkipsTheCastersOwnCapsule) {
  const BodyId enemy = Spawn({0, 0, 0}, 0, 1);
  const BodyId player = Spawn({0, 0, 10}, 0, 2);
  Box({0, 1.5f, 5}, {2, 0.1f, 0.1f}, {.trigger = true});  // a trigger between them, seen too
  // From the enemy's character top (inside its own capsule) towards the player's.
  const glm::vec3 from(0, 1.44f, 0), to(0, 1.44f, 10);
  std::array<RayHit, 64> hits;
  const std::size_t count = world.RaycastAll(from, to - from, kUnlimitedDistance, hits, {.ignore = enemy});
  ASSERT_EQ(count, 2u);
  EXPECT_TRUE(hits[0].isTrigger);
  EXPECT_EQ(hits[1].body, player);
  EXPECT_NEAR(hits[1].distance, 10.0f - kRadius, 0.01f);
}

// Walking characters leave Bullet's pair search and their broadphase leaves lag behind their
// moves: rays must still meet each one where it stands now, and a trigger must still see it
// come and go.
TEST_F(CharacterTest, WalkersAreSeenWhereTheyStandAndTriggersHearThemComeAndGo) {
  const BodyId walker = Spawn({0, kSkin, -8});
  const BodyId trigger = Box({0, 1, 0}, {1.5f, 1, 1.5f}, {.trigger = true});
  int entered = -1, exited = -1;
  int frame = 0;
  for (; frame < 240; ++frame) {
    const MoveResult result = world.MoveCharacter(walker, glm::vec3(0, 0, 3.5f) * kFrame, contacts_);
    // Across its middle, and across where its capsule ends in front and behind.
    const float z = result.position.z;
    for (const float dz : {0.0f, kRadius - 0.02f, kRadius + 0.02f, -kRadius - 0.02f}) {
      RayHit hit;
      const bool met = world.Raycast({-5, 1, z + dz}, {1, 0, 0}, 10.0f, hit, {.triggers = TriggerHits::Exclude});
      EXPECT_EQ(met && hit.body == walker, std::fabs(dz) < kRadius) << "frame " << frame << " dz " << dz;
    }
    for (const SeenEvent& seen : Steps(1, kFrame)) {
      if (!Involves(seen.event, trigger)) continue;
      if (seen.event.kind == PhysicsEventKind::TriggerEnter) entered = frame;
      if (seen.event.kind == PhysicsEventKind::TriggerExit) exited = frame;
    }
  }
  // It meets the volume at z = -1.9 and leaves it at z = 1.9 (its radius out), give or take a
  // step and the broadphase's margin.
  const float enterZ = -8.0f + 3.5f * kFrame * static_cast<float>(entered + 1);
  const float exitZ = -8.0f + 3.5f * kFrame * static_cast<float>(exited + 1);
  EXPECT_NEAR(enterZ, -1.5f - kRadius, 0.15f);
  EXPECT_NEAR(exitZ, 1.5f + kRadius, 0.15f);
}

TEST_F(CharacterTest, BadCharactersAndMovesAreReported) {
  CharacterDesc zero;
  zero.radius = 0;
  zero.name = "Enemy 1";
  EXPECT_TRUE(world.CreateCharacter(zero).IsNull());
  EXPECT_EQ(LogLinesWith("physics: Enemy 1: character controller has a zero or negative radius or height"), 1);

  const BodyId player = Spawn({0, 0, 0});
  Walk(player, {0, 0, 0}, 0.2f);
  const glm::vec3 before = PositionOf(player);
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const MoveResult result = world.MoveCharacter(player, {nan, 0, 0}, contacts_);
  EXPECT_EQ(result.position, before);
  EXPECT_TRUE(result.grounded);
  EXPECT_EQ(PositionOf(player), before);
  EXPECT_EQ(LogLinesWith("physics: Player: non-finite move ignored"), 1);
  // Moving a collider that is no character does nothing.
  EXPECT_EQ(world.MoveCharacter(ground_, {1, 0, 0}, contacts_).contactCount, 0u);
}

}  // namespace
}  // namespace hr::test

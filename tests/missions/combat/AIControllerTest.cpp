// Enemies: noticing and sight, the reaction countdown, alerts between comrades, the distance
// bands, patrols that end for good, firing at the player, and the bad data they survive.
#include <cmath>
#include <random>
#include <span>
#include <string>
#include <vector>

#include "engine/core/Registration.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/Collider.h"
#include "gameflow/GameManager_QM5.h"
#include "missions/combat/AIController.h"
#include "missions/combat/Gun.h"
#include "missions/combat/SightBudget.h"
#include "platform/kit/CharacterHealth.h"
#include "platform/kit/CharacterMotor.h"
#include "platform/kit/PlayerCharacter.h"
#include "tests/missions/combat/CombatFixture.h"

namespace combat_test {
namespace {

// Holds the crouch input of a motor every frame, as the player's crouch toggle does.
class CrouchHold : public hr::Component {
public:
  void OnUpdate() override {
    if (auto* motor = GetGameObject().GetComponent<hr::CharacterMotor>()) motor->InputCrouch();
  }
};
const auto kCrouchHold = hr::Registration<CrouchHold>("CombatCrouchHold");

// Flat ground, the player and enemies standing on it. Enemies face +Z.
class AIControllerTest : public CombatTest {
protected:
  void SetUp() override {
    CombatTest::SetUp();
    Ground();
  }
  void Ground() { Box("Ground", {0, -0.5f, 0}, {400, 1, 400}); }
  // A fresh scene with its ground, in place of the last one.
  void NewScene(const char* name) {
    scene = &runtime.CreateActiveScene(name);
    Ground();
  }

  hr::GameObject* Body(const std::string& name, const hr::Vec3& position) {
    hr::GameObject* body = Object(name, position);
    auto* capsule = body->AddComponent<hr::CharacterController>();
    capsule->radius = 0.4f;
    capsule->height = 1.8f;
    capsule->center = {0, 0.9f, 0};
    body->AddComponent<hr::CharacterMotor>();
    return body;
  }
  hr::GameObject* Player(const hr::Vec3& position, bool crouching = false) {
    player = Body("Player", position);
    player->SetTag("Player");
    player->AddComponent<hr::PlayerCharacter>();
    playerLog = player->AddComponent<MessageLog>();
    if (crouching) {
      player->AddComponent<CrouchHold>();
      // Down before any enemy looks: the motor crouches once it stands on the ground.
      const auto* motor = player->GetComponent<hr::CharacterMotor>();
      for (int frame = 0; frame < 10 && !motor->IsCrouching(); ++frame) runtime.Tick(kFrame);
    }
    return player;
  }
  AIController* Enemy(const hr::Vec3& position, float yawDegrees = 0.0f) {
    hr::GameObject* body = Body("Enemy", position);
    body->SetTag("Enemy");
    body->GetTransform().SetEulerAngles({0, yawDegrees, 0});
    return body->AddComponent<AIController>();
  }
  hr::CharacterMotor* MotorOf(const hr::Component* component) const {
    return component->GetGameObject().GetComponent<hr::CharacterMotor>();
  }
  static hr::Hit AHit() {
    hr::Hit hit;
    hit.Damage = 1.0f;
    return hit;
  }
  // Seconds until `enemy` is aware, ticking at most `limit` seconds; -1 when it never becomes so.
  float SecondsUntilAware(const AIController* enemy, float limit) {
    for (float t = kFrame; t <= limit + 1e-4f; t += kFrame) {
      runtime.Tick(kFrame);
      if (enemy->IsAware()) return t;
    }
    return -1.0f;
  }

  hr::GameObject* player = nullptr;
  MessageLog* playerLog = nullptr;
};

TEST_F(AIControllerTest, ACrouchingPlayerCloseBehindIsNotNoticed) {
  Player({0, 0, -3}, /*crouching=*/true);
  ASSERT_TRUE(MotorOf(player->GetComponent<hr::PlayerCharacter>())->IsCrouching());
  AIController* enemy = Enemy({0, 0, 0});
  Run(1.0f);
  EXPECT_FALSE(enemy->IsAware());
  EXPECT_FALSE(enemy->IsGettingAware());
}

TEST_F(AIControllerTest, AStandingPlayerCloseBehindIsNoticedAndTheEnemyIsAwareAReactionLater) {
  Player({0, 0, -3});
  AIController* enemy = Enemy({0, 0, 0});
  runtime.Tick(kFrame);
  EXPECT_TRUE(enemy->IsGettingAware());
  EXPECT_FALSE(enemy->IsAware());
  const float aware = SecondsUntilAware(enemy, 1.0f);
  EXPECT_GE(aware, 0.3f - 1e-3f);
  EXPECT_LE(aware, 0.3f + 2 * kFrame);
  EXPECT_FALSE(enemy->IsGettingAware());
}

// Beyond the notice distance the player must be seen: in range, in the field of view, and with
// nothing solid between the two character tops.
TEST_F(AIControllerTest, APlayerFarAwayIsNoticedOnlyWhenSeen) {
  struct Case {
    const char* name;
    hr::Vec3 player;
    bool wall;
    bool seen;
  };
  const Case cases[] = {
      {"15 m ahead in the open", {0, 0, 15}, false, true},
      {"15 m ahead behind a wall", {0, 0, 15}, true, false},
      {"15 m behind", {0, 0, -15}, false, false},
      {"15 m to the side, inside 80 degrees", {12, 0, 9}, false, true},
      {"25 m ahead, beyond sight", {0, 0, 25}, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    NewScene(c.name);
    Player(c.player);
    if (c.wall) Box("Wall", {0, 1.5f, 7.5f}, {4, 3, 0.3f});
    AIController* enemy = Enemy({0, 0, 0});
    EXPECT_EQ(SecondsUntilAware(enemy, 1.0f) > 0.0f, c.seen);
  }
}

TEST_F(AIControllerTest, AHitAlertsComradesWithinTheirOwnFriendHurtDistanceAtOnce) {
  Player({0, 0, 60});
  AIController* hit = Enemy({0, 0, 0});
  AIController* near = Enemy({8, 0, 0});           // 12 m default
  AIController* far = Enemy({-15, 0, 0});          // 12 m default
  AIController* farWithReach = Enemy({0, 0, -15});
  farWithReach->FriendHurtDistance = 20.0f;
  runtime.Tick(kFrame);
  ASSERT_FALSE(hit->IsAware());

  hit->GetGameObject().SendMessage("OnHit", AHit());
  EXPECT_TRUE(hit->IsAware());
  EXPECT_TRUE(near->IsAware());
  EXPECT_FALSE(far->IsAware());
  EXPECT_TRUE(farWithReach->IsAware());

  // No reaction countdown: they act aware from the next frame, aiming at the player.
  runtime.Tick(kFrame);
  EXPECT_FALSE(near->IsGettingAware());
  EXPECT_NEAR(near->GetAimPoint().z, 60.0f, 0.1f);
  EXPECT_FALSE(far->IsAware());

  // An enemy that is aware already alerts nobody with a second hit.
  far->FriendHurtDistance = 100.0f;
  hit->GetGameObject().SendMessage("OnHit", AHit());
  EXPECT_FALSE(far->IsAware());
}

// A frame in which more enemies want to look than the budget allows spreads their tests over
// the next frames, every enemy in turn; below the budget everyone looks every frame.
// The sight rule as first written: every hit along the ray (the nearest kSightHits), then the
// player's last hit against the nearest solid one of anything but the enemy.
bool InSightByAllHits(hr::Scene& scene, const hr::GameObject& self, const hr::GameObject& player,
                      const hr::Vec3& from, const hr::Vec3& to) {
  const float length = glm::distance(from, to);
  if (!(length > 0.0f)) return false;
  std::vector<hr::RaycastHit> hits(AIController::kSightHits);
  const std::size_t count = hr::Physics::RaycastAll(scene, from, (to - from) / length, std::span(hits),
                                                    length + AIController::kSightMarginMetres);
  float playerAt = 99999.0f;
  float blockedAt = 999999.0f;
  for (std::size_t i = 0; i < count; ++i) {
    const hr::GameObject* object = hits[i].GetGameObject();
    if (!object) continue;
    const float h = glm::distance(hits[i].point, from);
    if (object == &player) playerAt = h;
    else if (!hits[i].IsTrigger() && object != &self) blockedAt = std::min(blockedAt, h);
  }
  return playerAt < blockedAt;
}

TEST_F(AIControllerTest, TheSightRayThatStopsEarlyAnswersAsTheFullListOfHits) {
  // Random yards: walls, posts and trigger zones; an enemy whose own capsule the ray starts in;
  // a player with a capsule, a box and a trigger of his own, so he is hit several times, also
  // on both sides of cover; and rows of triggers that fill the ray's record before the player.
  std::mt19937 random(11);
  std::uniform_real_distribution<float> field(-12.0f, 12.0f), height(0.2f, 2.5f), size(0.1f, 2.0f);
  std::vector<hr::RaycastHit> hits(AIController::kSightHits);
  int seen = 0, unseen = 0;
  for (int yard = 0; yard < 12; ++yard) {
    NewScene(("yard" + std::to_string(yard)).c_str());
    for (int i = 0; i < 40; ++i)
      Box("Thing", {field(random), height(random), field(random)}, {size(random), size(random), size(random)},
          /*trigger=*/i % 3 == 0);
    if (yard % 4 == 0)
      for (int i = 0; i < 70; ++i) Box("Zone", {-10.0f + 0.1f * i, 1.5f, 0}, {0.02f, 4, 4}, true);
    hr::GameObject* self = Object("Enemy", {field(random), 0, field(random)});
    self->AddComponent<hr::CapsuleCollider>();
    hr::GameObject* target = Object("Player", {field(random), 0, field(random)});
    auto* capsule = target->AddComponent<hr::CapsuleCollider>();
    capsule->height = 1.8f;
    capsule->center = {0, 0.9f, 0};
    target->AddComponent<hr::BoxCollider>()->size = {1.2f, 0.4f, 1.2f};
    auto* reach = target->AddComponent<hr::SphereCollider>();
    reach->isTrigger = true;
    reach->radius = 2.5f;
    if (yard % 4 == 0) target->GetTransform().SetPosition({2.0f, 0, 0});
    // Cover inside his trigger's reach: the ray meets the player, then a wall, then him again.
    std::uniform_real_distribution<float> near(-2.0f, 2.0f);
    for (int i = 0; i < 4; ++i)
      Box("Cover", target->GetTransform().GetPosition() + hr::Vec3(near(random), height(random), near(random)),
          {0.3f, 1.0f, 0.3f});
    for (int ray = 0; ray < 40; ++ray) {
      const hr::Vec3 from = self->GetTransform().GetPosition() + hr::Vec3(0, height(random), 0);
      // Mostly at the player, sometimes past him or short of him.
      const hr::Vec3 to = target->GetTransform().GetPosition() +
                          hr::Vec3(field(random) * 0.05f, height(random), field(random) * 0.05f) +
                          (ray % 5 == 0 ? hr::Vec3(field(random), 0, field(random)) : hr::Vec3(0.0f));
      const bool expected = InSightByAllHits(*scene, *self, *target, from, to);
      EXPECT_EQ(AIController::PlayerInSightAlong(*scene, *self, *target, from, to, std::span(hits)), expected)
          << "yard " << yard << " ray " << ray;
      (expected ? seen : unseen) += 1;
    }
  }
  EXPECT_GT(seen, 50);  // both answers were really asked for
  EXPECT_GT(unseen, 50);
}

TEST(SightBudgetTest, TestsAreSpreadOnlyInACrowd) {
  hr::Runtime runtime;
  hr::Scene& scene = runtime.CreateActiveScene("budget");
  SightBudget& budget = scene.GetSystem<SightBudget>();
  struct Case {
    int enemies;
    std::uint32_t period;
  };
  for (const Case c : {Case{SightBudget::kTestsPerFrame, 1}, Case{SightBudget::kTestsPerFrame * 2, 2},
                       Case{SightBudget::kTestsPerFrame * 3 + 1, 4}, Case{10, 1}}) {
    SCOPED_TRACE(c.enemies);
    std::vector<std::uint32_t> slots;
    for (int i = 0; i < c.enemies; ++i) slots.push_back(budget.Join());
    std::vector<int> tests(slots.size(), 0);
    constexpr int kFrames = 12;
    for (int frame = 0; frame < kFrames + 1; ++frame) {
      runtime.Tick(kFrame);
      int taken = 0;
      for (std::size_t i = 0; i < slots.size(); ++i) {
        const bool turn = budget.Take(slots[i]);
        taken += turn;
        if (frame > 0) tests[i] += turn;  // the first frame still counts the last demand
      }
      if (frame > 0) {
        EXPECT_EQ(budget.GetPeriod(), c.period);
        EXPECT_LE(taken, SightBudget::kTestsPerFrame + 1);
      }
    }
    for (int count : tests) EXPECT_EQ(count, kFrames / static_cast<int>(c.period));
  }
}

TEST(AIControllerRules, FiveDistanceBandsWithTheDefaultStandDistances) {
  struct Case {
    float r;
    int heading;
    float magnitude;
  };
  const Case cases[] = {
      {4.0f, -1, 1.0f},    // below 7 x 0.7: runs away
      {6.0f, -1, 0.5f},    // backs off
      {8.0f, 0, 0.0f},     // stays
      {12.0f, 1, 0.5f},    // closes in
      {14.0f, 1, 1.0f},    // runs in
      {4.9f, -1, 0.5f},    // the band edges belong to the band above
      {7.0f, 0, 0.0f},
      {10.0f, 1, 0.5f},
      {13.0f, 1, 1.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.r);
    const StandMove move = AIController::StandMovement(c.r, 7.0f, 10.0f);
    EXPECT_EQ(move.Heading, c.heading);
    EXPECT_EQ(move.Magnitude, c.magnitude);
  }
}

TEST_F(AIControllerTest, AnAwareEnemyKeepsItsDistance) {
  struct Case {
    float r;
    float change;  // expected sign of the change of distance
  };
  for (const Case& c : {Case{4.0f, 1.0f}, Case{8.0f, 0.0f}, Case{14.0f, -1.0f}}) {
    SCOPED_TRACE(c.r);
    NewScene("distance");
    Player({0, 0, c.r});
    AIController* enemy = Enemy({0, 0, 0});
    runtime.Tick(kFrame);
    enemy->GetGameObject().SendMessage("OnHit", AHit());
    Run(0.5f);
    const float r = glm::distance(enemy->GetTransform().GetPosition(), player->GetTransform().GetPosition());
    if (c.change == 0.0f) EXPECT_NEAR(r, c.r, 0.05f);
    else EXPECT_GT((r - c.r) * c.change, 0.3f);
  }
}

TEST_F(AIControllerTest, AnAwareEnemyReAimsEveryReactionTime) {
  Player({0, 0, 8});
  AIController* enemy = Enemy({0, 0, 0});
  runtime.Tick(kFrame);
  enemy->GetGameObject().SendMessage("OnHit", AHit());
  runtime.Tick(kFrame);
  int changes = 0;
  hr::Vec3 aim = enemy->GetAimPoint();
  for (int frame = 0; frame < 60; ++frame) {
    player->GetTransform().SetPosition(player->GetTransform().GetPosition() + hr::Vec3(0.05f, 0, 0));
    runtime.Tick(kFrame);
    if (enemy->GetAimPoint() != aim) {
      ++changes;
      aim = enemy->GetAimPoint();
      EXPECT_NEAR(aim.y, 1.0f, 0.05f);  // a metre above the player's feet
    }
  }
  EXPECT_GE(changes, 3);
  EXPECT_LE(changes, 4);
}

TEST_F(AIControllerTest, APatrolSwitchesLegsUntilTheEnemyIsAwareAndThenEndsForGood) {
  Player({0, 0, 100});
  hr::GameObject* first = Object("PointA", {5, 0, 0});
  hr::GameObject* second = Object("PointB", {-5, 0, 0});
  // The wake-up runs when the component is created: the points are set while it sleeps, as a
  // scene file does.
  hr::GameObject* body = Body("Patroller", {0, 0, 0});
  body->SetActive(false);
  auto* enemy = body->AddComponent<AIController>();
  enemy->targetobj = first;
  enemy->back = second;
  enemy->pathdictance = 0.5f;
  hr::Log::ClearHistory();
  body->SetActive(true);
  EXPECT_EQ(hr::Log::History(), (std::vector<std::string>{"turn", "walk on start"}));
  EXPECT_TRUE(enemy->IsWalkLeg());

  Run(0.45f);
  const float afterFirstLeg = body->GetTransform().GetPosition().x;
  EXPECT_GT(afterFirstLeg, 0.3f);  // walking along +X
  Run(0.1f);
  EXPECT_TRUE(enemy->IsTurnLeg());
  EXPECT_EQ(CountLog("walk"), 1u);
  Run(0.4f);
  EXPECT_LT(body->GetTransform().GetPosition().x, afterFirstLeg);
  Run(0.1f);
  EXPECT_EQ(CountLog("turn"), 2u);

  body->SendMessage("OnHit", AHit());
  Run(2.0f);
  EXPECT_EQ(CountLog("turn"), 2u);
  EXPECT_EQ(CountLog("walk"), 1u);
  EXPECT_EQ(runtime.GetPendingCallCount(), 0u);
}

TEST_F(AIControllerTest, AnAwareEnemyTurnsToThePlayerTakesItsWeaponAndHitsHim) {
  Player({0, 0, 8});
  auto* health = player->AddComponent<hr::CharacterHealth>();
  health->Health = health->MaxHealth = 1000.0f;

  AIController* enemy = Enemy({0, 0, 0}, 180.0f);  // facing away
  enemy->weapon = 1;
  enemy->Look = true;
  enemy->Fire = true;
  hr::GameObject* body = &enemy->GetGameObject();
  hr::GameObject* rifle = Object("Rifle", {0.25f, 1.4f, 0.3f}, body);
  auto* gun = rifle->AddComponent<Gun>();
  gun->Character = body;
  gun->RayLayer = hr::LayerMask::All();
  hr::CharacterMotor* motor = MotorOf(enemy);
  motor->Weapons = {nullptr, rifle};
  motor->AlwaysFaceLookTarget = true;

  runtime.Tick(kFrame);
  body->SendMessage("OnHit", AHit());
  Run(2.0f);
  EXPECT_EQ(motor->GetCurrentWeapon(), 1);
  EXPECT_GT(playerLog->hits.size(), 3u);
  EXPECT_LT(health->Health, 1000.0f);
  for (const hr::Hit& hit : playerLog->hits) EXPECT_EQ(hit.Attacker.Get(), body);
}

TEST_F(AIControllerTest, TheGamePausedFreezesNoticing) {
  hr::GameObject* ui = Object("UI", {0, 0, 0});
  auto* game = ui->AddComponent<GameManager_QM5>();
  Player({0, 0, -3});
  AIController* enemy = Enemy({0, 0, 0});
  game->State = GameStates::Paused;
  Run(1.0f);
  EXPECT_FALSE(enemy->IsGettingAware());
  game->State = GameStates::Start;
  runtime.Tick(kFrame);
  EXPECT_TRUE(enemy->IsGettingAware());
}

// Missing pieces end the frame's step quietly: no motor, a dead motor, no player, a player
// without a motor or a dead one, and a patrol without its second point.
TEST_F(AIControllerTest, MissingPiecesLeaveTheEnemyIdleWithoutCrashing) {
  {
    SCOPED_TRACE("no player");
    AIController* enemy = Enemy({0, 0, 0});
    Run(0.2f);
    EXPECT_FALSE(enemy->IsGettingAware());
  }
  {
    SCOPED_TRACE("no motor on the enemy");
    Player({0, 0, -2});
    hr::GameObject* bare = Object("Bare", {0, 0, 0});
    auto* enemy = bare->AddComponent<AIController>();
    Run(0.2f);
    EXPECT_FALSE(enemy->IsGettingAware());
    EXPECT_EQ(
        CountLog(
            "[warning] AIController on Bare: no CharacterMotor on the object; everything the enemy "
            "does skipped"),
        1u);
    enemy->GetGameObject().SendMessage("OnHit", AHit());  // still hears hits
    EXPECT_TRUE(enemy->IsAware());
  }
  {
    SCOPED_TRACE("no gun in its weapon slot and no capsule");
    hr::GameObject* body = Object("Unarmed", {0, 0, 9});
    body->AddComponent<hr::CharacterMotor>();
    auto* enemy = body->AddComponent<AIController>();
    enemy->weapon = 2;
    enemy->Fire = true;
    enemy->Look = true;
    body->SendMessage("OnHit", AHit());
    Run(0.5f);
    EXPECT_TRUE(enemy->IsAware());
    EXPECT_EQ(MotorOf(enemy)->GetCurrentWeapon(), 0);
    EXPECT_FALSE(MotorOf(enemy)->IsFiring());
    EXPECT_EQ(AIController::CharacterHeight(AIController::FindCapsule(*body)), 1.0f);
  }
  {
    SCOPED_TRACE("a dead enemy, then a dead player");
    AIController* enemy = Enemy({3, 0, 0});
    MotorOf(enemy)->OnDead();
    Run(0.2f);
    EXPECT_FALSE(enemy->IsGettingAware());
    AIController* other = Enemy({-3, 0, 0});
    player->SendMessage("OnDead");
    Run(0.2f);
    EXPECT_FALSE(other->IsGettingAware());
  }
  {
    SCOPED_TRACE("targetobj without back");
    NewScene("patrol");
    Player({0, 0, 100});
    hr::GameObject* body = Body("Lost", {0, 0, 0});
    body->SetActive(false);
    auto* enemy = body->AddComponent<AIController>();
    enemy->targetobj = Object("PointA", {5, 0, 0});
    body->SetActive(true);
    Run(0.5f);
    EXPECT_EQ(CountLog("turn"), 0u);
    EXPECT_FALSE(enemy->IsWalkLeg());
    EXPECT_NEAR(body->GetTransform().GetPosition().x, 0.0f, 1e-3f);
  }
}

}  // namespace
}  // namespace combat_test

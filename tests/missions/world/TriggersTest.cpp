/*
 * Checks the trigger components of a mission level: check points, fail and jump zones, doors,
 * guarded posts, the ammunition counters and the camera sweep. A test builds a level through the
 * mission fixture, adds a component to a scene object and then calls its contact methods directly
 * or, in one case, walks a character through real trigger volumes. Results are read from flags,
 * the handler's Progress, object activity and the number of log lines. Frames and Advance let
 * start-up code and timers run. The level index and ammunition counters are static and outlive a
 * test.
 */
#include <gtest/gtest.h>

#include "engine/animation/Animator.h"
#include "engine/core/Registration.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/Collider.h"
#include "gameflow/GameManager_QM5.h"
#include "gameflow/GlobalScripts.h"
#include "gameflow/SmoothFollow.h"
#include "missions/world/CheckPoint.h"
#include "missions/world/DoorControl.h"
#include "missions/world/Pickupcontrol.h"
#include "missions/world/bulletsManager.h"
#include "missions/world/camcontroller.h"
#include "missions/world/fail.h"
#include "missions/world/jump.h"
#include "tests/missions/support/MissionFixture.h"

namespace missions_test {
namespace {

using TriggersTest = MissionSceneTest;

// Records the death notification.
class DeathProbe : public Component {
public:
  int deaths = 0;
  void OnDead() { ++deaths; }
};
// Ties the message name to the method, so that OnDead sent by name to the player's object reaches
// the probe.
const auto kDeathProbe = Registration<DeathProbe>("TestDeathProbe").Message("OnDead", &DeathProbe::OnDead);

std::vector<Level> TwoSecureObjectives() {
  return {MakeLevel("a", {MakeObjective(ObjectiveTypes::Secure), MakeObjective(ObjectiveTypes::Secure)})};
}

GameObject* Tagged(Scene& scene, const char* name, const char* tag) {
  GameObject* object = scene.CreateObject(name);
  object->SetTag(tag);
  return object;
}

TEST_F(TriggersTest, ACheckPointFiresOnceForThePlayerOnly) {
  Build(TwoSecureObjectives());
  Handler().InitObjeiveMech();
  GameObject* point = scene->CreateObject("Check Point");
  auto* check = point->AddComponent<CheckPoint>();
  // The guard goes first: a check point that took it would raise Progress to 1 and switch itself
  // off before the player's turn.
  check->OnBodyContact(Tagged(*scene, "Guard", "enemy"));
  EXPECT_EQ(Handler().Progress, 0);
  EXPECT_TRUE(point->IsActiveSelf());
  check->OnBodyContact(player);
  EXPECT_EQ(Handler().Progress, 1);
  EXPECT_EQ(LogCount("checkpoint"), 1);
  EXPECT_FALSE(point->IsActiveSelf());
}

TEST_F(TriggersTest, AFailZoneKillsThePlayerAndAJumpZonePlaysTheBigJump) {
  Build(TwoSecureObjectives());
  auto* probe = player->AddComponent<DeathProbe>();
  auto* zone = scene->CreateObject("Shaft")->AddComponent<fail>();
  zone->OnBodyEnter(Tagged(*scene, "Guard", "enemy"));
  EXPECT_EQ(probe->deaths, 0);
  zone->OnBodyEnter(player);
  EXPECT_EQ(probe->deaths, 1);
  EXPECT_EQ(LogCount("Fail"), 1);

  GameObject* intro = scene->CreateObject("Intro Player");
  auto* animator = intro->AddComponent<Animator>();
  animator->layers = {AnimatorLayerDef{"Base", "Idle", {{"Idle", nullptr}, {"JumpBig", nullptr}}}};
  auto* jumpZone = scene->CreateObject("Balcony")->AddComponent<jump>();
  jumpZone->introplayer = animator;
  Frames(1);
  // The player's entry writes the outer log line alone. The object named jumptrigger then writes
  // the inner line, after which introplayer is found in JumpBig.
  jumpZone->OnBodyEnter(player);
  EXPECT_EQ(LogCount("Jump trigger"), 1);
  EXPECT_EQ(LogCount("Jump inner trigger"), 0);
  jumpZone->OnBodyEnter(scene->CreateObject("jumptrigger"));
  EXPECT_EQ(LogCount("Jump inner trigger"), 1);
  EXPECT_EQ(animator->GetCurrentState(0), "JumpBig");
}

// Walks the player's character through trigger volumes: the physics messages reach the
// components.
TEST_F(TriggersTest, ThePlayerWalkingThroughVolumesFiresTheCheckPointTheDoorAndTheFailZone) {
  Build(TwoSecureObjectives());
  Handler().InitObjeiveMech();
  auto* probe = player->AddComponent<DeathProbe>();
  auto* body = player->AddComponent<CharacterController>();
  player->GetTransform().SetPosition(Vec3(0, 1, 0));

  // Makes a trigger box one metre deep along the walk, centred on the given z; the check point at
  // 3 then covers about 2.5 to 3.5.
  auto volume = [&](const char* name, float z) {
    GameObject* object = scene->CreateObject(name);
    object->GetTransform().SetPosition(Vec3(0, 1, z));
    auto* box = object->AddComponent<BoxCollider>();
    box->isTrigger = true;
    box->size = Vec3(4, 4, 1);
    return object;
  };
  GameObject* point = volume("Check Point", 3);
  point->AddComponent<CheckPoint>();
  GameObject* zone = volume("Door Zone", 8);
  auto* door = zone->AddComponent<DoorControl>();
  volume("Shaft", 14)->AddComponent<fail>();
  Frames(1);

  bool doorOpened = false;
  // At 0.1 m a step, 160 steps reach 16 m, past the shaft at 14, so the loop ends even if no death
  // comes. From the door zone to the shaft is about 50 steps of 0.02 s, one second, so the door is
  // still closing at the end.
  for (int step = 0; step < 160 && probe->deaths == 0; ++step) {
    body->Move(Vec3(0, 0, 0.1f));
    runtime.Tick(0.02f);
    doorOpened |= door->Open;
  }
  EXPECT_TRUE(doorOpened);
  EXPECT_EQ(Handler().Progress, 1);
  EXPECT_EQ(LogCount("checkpoint"), 1);
  EXPECT_FALSE(point->IsActiveSelf());
  EXPECT_EQ(probe->deaths, 1);
  EXPECT_TRUE(door->close);  // left its zone
}

// [SECTION] Doors

class DoorTest : public MissionSceneTest {
protected:
  // The zone stays at the origin, so local and world x agree: closed is 0, open is 2 and the panel
  // begins at 0.5. The three references of DoorControl are left unset for it to fill from the
  // children, which therefore exist before it is added.
  void SetUp() override {
    MissionSceneTest::SetUp();
    Build(TwoSecureObjectives());
    GameObject* zone = scene->CreateObject("Door Zone");
    panel = scene->CreateObject("Panel", &zone->GetTransform());
    GameObject* open = scene->CreateObject("Open", &zone->GetTransform());
    scene->CreateObject("Closed", &zone->GetTransform());
    open->GetTransform().SetLocalPosition(Vec3(2, 0, 0));
    panel->GetTransform().SetLocalPosition(Vec3(0.5f, 0, 0));  // ajar
    door = zone->AddComponent<DoorControl>();
  }
  float PanelX() const { return panel->GetTransform().GetPosition().x; }

  DoorControl* door = nullptr;
  GameObject* panel = nullptr;
};

TEST_F(DoorTest, MissingReferencesComeFromTheChildrenAndTheDoorStartsByClosing) {
  Frames(1);
  ASSERT_EQ(door->Door.Get(), panel);
  EXPECT_EQ(door->OpenPosition->GetName(), "Open");
  EXPECT_EQ(door->ClosePosition->GetName(), "Closed");
  EXPECT_TRUE(door->close);
  // From 0.5 the panel heads for 0; after 0.1 s it is on its way, and after 2.6 s it has arrived,
  // which clears close and logs once.
  Advance(0.1f);
  EXPECT_LT(PanelX(), 0.5f);
  EXPECT_TRUE(door->close);
  Advance(2.5f);
  EXPECT_FALSE(door->close);
  EXPECT_EQ(LogCount("Door close"), 1);
}

// Enter at 0 s, leave at 0.5, enter again at 1. Open holds at 2 and 2.95 s and is off at 3.05, so
// the timer from the first enter ends the opening; one counted from the second enter would have
// run to 4 s.
TEST_F(DoorTest, TheFirstEntersTimerEndsTheOpeningAtThreeSeconds) {
  Frames(1);  // the start
  door->OnBodyEnter(Tagged(*scene, "Guard", "enemy"));
  EXPECT_FALSE(door->Open);
  door->OnBodyEnter(player);  // 0 s
  Advance(0.5f);
  const float openedBy = PanelX();
  EXPECT_GT(openedBy, 1.5f);
  door->OnBodyExit(player);   // 0.5 s: closing at once
  Advance(0.1f);
  EXPECT_LT(PanelX(), openedBy);
  Advance(0.4f);
  door->OnBodyEnter(player);  // 1 s: opening again
  Advance(1.0f);
  EXPECT_TRUE(door->Open);
  EXPECT_GT(PanelX(), 1.9f);
  Advance(0.95f);
  EXPECT_TRUE(door->Open);
  Advance(0.1f);              // just past 3 s: the first enter's timer
  EXPECT_FALSE(door->Open);
  EXPECT_FALSE(door->close);
  const float rest = PanelX();
  Advance(2.0f);
  EXPECT_EQ(PanelX(), rest);
  EXPECT_EQ(LogCount("Door Open"), 0);  // stopped short of 0.00001 m
}

TEST_F(DoorTest, ADoorLeftOpenLongEnoughArrives) {
  Frames(1);
  door->OpenDoor();
  // Checked before 3 s have passed, so it is arrival at x = 2 that clears Open and writes the log
  // line.
  Advance(2.9f);
  EXPECT_FALSE(door->Open);
  EXPECT_EQ(LogCount("Door Open"), 1);
  EXPECT_NEAR(PanelX(), 2.0f, 1e-4f);
}

// [SECTION] Pick-up posts

TEST_F(TriggersTest, APickUpPostGoesFiveSecondsAfterBothGuardsAreGone) {
  Build(TwoSecureObjectives());
  GameObject* post = scene->CreateObject("Post");
  GameObject* left = scene->CreateObject("Left", &post->GetTransform());
  scene->CreateObject("Right", &post->GetTransform());
  left->GetTransform().SetLocalPosition(Vec3(-2, 0, 0));
  auto* pickup = post->AddComponent<Pickupcontrol>();
  // Two templates for two children: a guard is spawned under its child and takes its place, which
  // puts the first at x = -2.
  pickup->SoldierPrefebs = {EnemyTemplate(), EnemyTemplate()};
  Frames(1);
  ASSERT_EQ(pickup->SoldierInstance.size(), 2u);
  GameObject* first = pickup->SoldierInstance[0].Get();
  GameObject* second = pickup->SoldierInstance[1].Get();
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(first->GetTransform().GetParent(), &left->GetTransform());
  EXPECT_EQ(first->GetTransform().GetPosition(), Vec3(-2, 0, 0));
  EXPECT_EQ(DistancesOf(*second).maxStand, 50.0f);
  EXPECT_EQ(DistancesOf(*second).minStand, 5.0f);

  runtime.Destroy(*first);
  Advance(1.0f);
  EXPECT_TRUE(pickup->IsWatching());
  runtime.Destroy(*second);
  Frames(2);
  EXPECT_FALSE(pickup->IsWatching());
  EXPECT_EQ(LogCount("pickup destroyed"), 1);
  // 4.9 s and then 0.2 s straddle the five-second wait. The post is looked up by name because the
  // old pointer may no longer be used once it is destroyed.
  Advance(4.9f);
  EXPECT_NE(Object("Post"), nullptr);
  Advance(0.2f);
  EXPECT_EQ(Object("Post"), nullptr);
  EXPECT_EQ(LogCount("pickup destroyed"), 1);
}

// [SECTION] Level start-up

TEST_F(TriggersTest, TheAmmunitionHolderFillsTheCountersOnTheParkingDeckOnly) {
  for (const int position : {0, 1}) {
    // The counters are static, so they are set to 3 in both passes; position 0 must leave the 3
    // and position 1 must replace it with 10.
    bulletsManager::Count1 = bulletsManager::Count2 = bulletsManager::Count3 = 3;
    GlobalScripts::CurrLevelIndex = position;
    scene->CreateObject("Ammo")->AddComponent<bulletsManager>();
    Frames(1);
    const int expected = position == 1 ? 10 : 3;
    EXPECT_EQ(bulletsManager::Count1, expected);
    EXPECT_EQ(bulletsManager::Count2, expected);
    EXPECT_EQ(bulletsManager::Count3, expected);
  }
}

class CameraSweepTest : public MissionSceneTest {
protected:
  // Starts with the main camera off and the intro camera on, so that the hand-over at the end of
  // the sweep shows in both.
  void SetUp() override {
    MissionSceneTest::SetUp();
    Build(TwoSecureObjectives());
    playButton = scene->CreateObject("Play", &ui->GetTransform());
    ui->GetComponent<GameManager_QM5>()->PlayButton = playButton;
    mainCam = scene->CreateObject("Main Camera");
    mainCam->SetActive(false);
    introCam = scene->CreateObject("Intro Camera");
    follow = introCam->AddComponent<SmoothFollow>();
  }
  // Builds the whole sweep within one batch, so its cameras and points are set before EndBatch.
  // With points = 0 the list stays empty.
  camcontroller* MakeSweep(int points) {
    runtime.BeginBatch();
    GameObject* object = scene->CreateObject("Sweep");
    object->SetTag("camcontrol");
    auto* sweep = object->AddComponent<camcontroller>();
    sweep->Maincam = mainCam;
    sweep->introcam = introCam;
    for (int i = 0; i < points; ++i) {
      sweep->camposition.push_back(scene->CreateObject("Point " + std::to_string(i)));
    }
    runtime.EndBatch();
    return sweep;
  }

  GameObject* playButton = nullptr;
  GameObject* mainCam = nullptr;
  GameObject* introCam = nullptr;
  SmoothFollow* follow = nullptr;
};

// With an empty list the start goes straight to the ending: cameras swapped, Play shown and time
// stopped. The level index is copied into currentLevel on the way.
TEST_F(CameraSweepTest, WithoutPointsTheSweepEndsAtOnce) {
  camcontroller* sweep = MakeSweep(0);
  GlobalScripts::CurrLevelIndex = 3;
  Frames(1);
  EXPECT_EQ(sweep->currentLevel, 3);
  EXPECT_TRUE(mainCam->IsActiveSelf());
  EXPECT_FALSE(introCam->IsActiveSelf());
  EXPECT_TRUE(playButton->IsActiveSelf());
  EXPECT_EQ(runtime.GetTimeScale(), 0.0f);
}

// num counts the points handed out: from 0 to 1, 2 and 3 on the first three calls. The fourth
// finds no point left, sets it back to 0 and does the ending.
TEST_F(CameraSweepTest, ThreePointsAreFollowedOnThreeCallsAndTheFourthEnds) {
  camcontroller* sweep = MakeSweep(3);
  // Called by hand before the start runs: each call moves one point on.
  for (int call = 0; call < 3; ++call) {
    sweep->swichposition();
    EXPECT_EQ(follow->target->GetName(), "Point " + std::to_string(call));
    EXPECT_EQ(sweep->num, call + 1);
    EXPECT_FALSE(playButton->IsActiveSelf());
    EXPECT_FALSE(mainCam->IsActiveSelf());
  }
  sweep->swichposition();
  EXPECT_EQ(sweep->num, 0);
  EXPECT_TRUE(mainCam->IsActiveSelf());
  EXPECT_FALSE(introCam->IsActiveSelf());
  EXPECT_TRUE(playButton->IsActiveSelf());
  EXPECT_EQ(runtime.GetTimeScale(), 0.0f);
}

TEST_F(CameraSweepTest, OnStartTheSweepRunsItselfToTheEnd) {
  camcontroller* sweep = MakeSweep(3);
  // Six frames cover the three points and the ending. The ending leaves the follow target alone,
  // so it still names the last point.
  Frames(6);
  EXPECT_EQ(follow->target->GetName(), "Point 2");
  EXPECT_EQ(sweep->num, 0);
  EXPECT_TRUE(mainCam->IsActiveSelf());
  EXPECT_EQ(runtime.GetTimeScale(), 0.0f);
  sweep->lastcam();
  EXPECT_TRUE(introCam->IsActiveSelf());
}

}  // namespace
}  // namespace missions_test

// The multi-floor lift: floor calls, the keys of the three kinds of car volume, moves restarted
// or overridden, what the lift does without its objects, and a player riding the kinematic car
// through the physics.
#include <string>

#include "engine/physics/CharacterController.h"
#include "engine/physics/Rigidbody.h"
#include "graphs/lift_make_your_lift.h"
#include "platform/vscript/GraphDebugHost.h"
#include "tests/graphs/GraphsFixture.h"

namespace hr::test {
namespace {

constexpr float kStorey = 3.2f;

// A lift root with the car at the bottom and three floors, 3.2 m apart: the first with
// "detect_lift_1st", the middle with "detect_lift_middle", the last with "detect_lift_last",
// each with a call volume "detect_floor" in front of the shaft (its origin where the car stops).
class LiftTest : public GraphsTest {
protected:
  void Build(bool withPlayer = true) {
    root = Object("Lift", {0, 0, 0});
    car = Object("lift_active", {0, 0, 0}, root);
    const char* carVolumes[] = {"detect_lift_1st", "detect_lift_middle", "detect_lift_last"};
    for (int i = 0; i < 3; ++i) {
      const float y = kStorey * static_cast<float>(i);
      floors[i] = Object("Floor " + std::to_string(i), {0, y, 0}, root);
      rides[i] = Volume(carVolumes[i], {0, y, 0}, floors[i]);
      calls[i] = Volume("detect_floor", {0, y, 0}, floors[i], {2, 2, 2}, {0, 1, 2.5f});
    }
    if (withPlayer) player = Object("First Person Controller", {0, 0.1f, 0});
    lift = Object("Lift Graph", {5, 0, 0})->AddComponent<lift_make_your_lift_Component>();
    lift->BOTTOM.Set(KeyCode::DownArrow);
    lift->TOP.Set(KeyCode::UpArrow);
  }
  float CarY() const { return car->GetTransform().GetPosition().y; }
  void PutCarAt(float y) { car->GetTransform().SetPosition({0, y, 0}); }
  // A stay report of the player in a car volume, in a frame in which `key` went down.
  void PressIn(GameObject& volume, KeyCode key) {
    Tap(key);
    Stay(*player, volume);
  }
  lift_make_your_lift& Graph() { return *lift->ExposedVariables; }

  GameObject* root = nullptr;
  GameObject* car = nullptr;
  GameObject* floors[3] = {};
  GameObject* rides[3] = {};
  GameObject* calls[3] = {};
  GameObject* player = nullptr;
  lift_make_your_lift_Component* lift = nullptr;
};

TEST_F(LiftTest, AFloorCallBringsTheCarAtOnce) {
  Build();
  Frames(1);  // start: the lookups and the hooks
  Enter(*player, *calls[2]);
  EXPECT_FLOAT_EQ(CarY(), 2 * kStorey);
  EXPECT_EQ(Graph().etage.Get(), floors[2]);
  EXPECT_EQ(Graph().lift_make.Get(), root);
  Enter(*player, *rides[1]);  // entering any other volume only updates 12
  EXPECT_EQ(Graph().local_12.Get(), rides[1]);
  EXPECT_FLOAT_EQ(CarY(), 2 * kStorey);
}

TEST_F(LiftTest, BothKeysInTheMiddleVolumeStartBothMovesAndTheDownwardOneWins) {
  Build();
  Frames(1);
  PutCarAt(kStorey);
  Tap(KeyCode::UpArrow);
  PressIn(*rides[1], KeyCode::DownArrow);
  Seconds(1.0f);
  EXPECT_NEAR(CarY(), kStorey / 2, 1e-4f) << "the upward move is advanced first, the downward last";
  EXPECT_TRUE(Graph().node7.IsMoving());
  Seconds(1.0f);
  EXPECT_NEAR(CarY(), 0.0f, 1e-4f);
}

TEST_F(LiftTest, TheFirstAndLastVolumesAnswerOneKeyEach) {
  Build();
  Frames(1);
  struct Case {
    int volume;
    KeyCode key;
    float endY;  // the car starts at the volume's floor
  };
  const Case cases[] = {
      {0, KeyCode::DownArrow, 0.0f}, {0, KeyCode::UpArrow, kStorey},
      {2, KeyCode::UpArrow, 2 * kStorey}, {2, KeyCode::DownArrow, kStorey},
  };
  for (const Case& c : cases) {
    PutCarAt(kStorey * static_cast<float>(c.volume));
    PressIn(*rides[c.volume], c.key);
    Seconds(2.2f);
    EXPECT_NEAR(CarY(), c.endY, 1e-4f) << rides[c.volume]->GetName() << " " << KeyName(c.key);
  }
}

TEST_F(LiftTest, PressingAgainDuringAMoveRestartsItFromWhereTheCarIs) {
  Build();
  Frames(1);
  PressIn(*rides[0], KeyCode::UpArrow);
  Seconds(1.0f);
  ASSERT_NEAR(CarY(), kStorey / 2, 1e-4f);
  PressIn(*rides[0], KeyCode::UpArrow);
  Seconds(1.0f);
  EXPECT_NEAR(CarY(), kStorey * 0.75f, 1e-4f) << "a fresh 2 s from halfway";
  Seconds(1.0f);
  EXPECT_NEAR(CarY(), kStorey, 1e-4f);
}

TEST_F(LiftTest, AFloorCallDuringAMovePlacesTheCarButTheMoveWinsUntilItEnds) {
  Build();
  Frames(1);
  PressIn(*rides[0], KeyCode::UpArrow);
  Seconds(0.5f);
  Enter(*player, *calls[2]);
  EXPECT_FLOAT_EQ(CarY(), 2 * kStorey);
  Frames(1);
  EXPECT_NEAR(CarY(), kStorey * 0.26f, 1e-4f) << "back on its line in the next frame";
  Seconds(2.0f);
  EXPECT_NEAR(CarY(), kStorey, 1e-4f);
}

TEST_F(LiftTest, WithoutKeysTheLiftOnlyAnswersFloorCalls) {
  Build();
  lift->BOTTOM.Set(KeyCode::None);
  lift->TOP.Set(KeyCode::None);
  Frames(1);
  for (KeyCode key : {KeyCode::UpArrow, KeyCode::DownArrow, KeyCode::Space}) PressIn(*rides[1], key);
  Seconds(2.2f);
  EXPECT_FLOAT_EQ(CarY(), 0.0f);
  Enter(*player, *calls[1]);
  EXPECT_FLOAT_EQ(CarY(), kStorey);
}

TEST_F(LiftTest, ALookupThatFindsItsObjectInactiveStaysMissingForGood) {
  Build();
  rides[1]->SetActive(false);  // the only "detect_lift_middle" is inactive at start
  Frames(1);
  rides[1]->SetActive(true);
  PressIn(*rides[1], KeyCode::UpArrow);
  PressIn(*rides[1], KeyCode::UpArrow);
  Seconds(2.2f);
  EXPECT_FLOAT_EQ(CarY(), 0.0f);
  EXPECT_EQ(LinesWith("[warning] vscript: lift_make_your_lift.graph: Compare Objects (6) on Lift Graph: "
                      "B is missing"),
            2)
      << "a warning at every stay report";
  PressIn(*rides[0], KeyCode::UpArrow);  // the other kinds still work
  Seconds(2.2f);
  EXPECT_NEAR(CarY(), kStorey, 1e-4f);
}

TEST_F(LiftTest, WithoutAFirstPersonControllerNothingIsHooked) {
  Build(/*withPlayer=*/false);
  Frames(1);
  player = Object("First Person Controller", {0, 0.1f, 0});  // too late: looked up at start only
  Frames(5);
  EXPECT_EQ(player->GetComponent<vscript::TriggerEventsListener>(), nullptr);
  EXPECT_FALSE(Graph().local_13);
}

TEST_F(LiftTest, AVolumeWithoutParentsStopsItsChainWithoutMovingAnything) {
  Build();
  GameObject* loose = Volume("detect_lift_1st", {9, 0, 0}, nullptr);   // no parent
  GameObject* shallow = Volume("detect_lift_1st", {9, 0, 0}, Object("Shelf", {9, 0, 0}));  // no grandparent
  Frames(1);
  PressIn(*loose, KeyCode::UpArrow);
  EXPECT_EQ(LinesWith("detect_lift_1st has no parent"), 1);
  EXPECT_EQ(LinesWith("Get Parent (27) on Lift Graph: the target is missing; the rest of the chain skipped"), 1);
  PressIn(*shallow, KeyCode::UpArrow);
  EXPECT_EQ(LinesWith("Shelf has no parent"), 1);
  EXPECT_EQ(LinesWith("Get Children By Name (26) on Lift Graph: the target is missing"), 1);
  Seconds(2.2f);
  EXPECT_FLOAT_EQ(CarY(), 0.0f);
}

TEST_F(LiftTest, ThePlayerRidesTheKinematicCarUpAStorey) {
  Build(/*withPlayer=*/false);
  car->AddComponent<Rigidbody>()->isKinematic = true;
  auto* deck = car->AddComponent<BoxCollider>();
  deck->size = {2, 0.2f, 2};
  deck->center = {0, -0.1f, 0};  // its top at the car's origin
  player = Object("First Person Controller", {0, 0.05f, 0});
  auto* controller = player->AddComponent<CharacterController>();
  controller->radius = 0.35f;
  controller->height = 1.8f;
  controller->center = {0, 0.9f, 0};
  // The player's own frame: a little gravity every fixed step, as the kit's motor does.
  const auto ride = [&](float seconds) {
    for (int i = 0; i < static_cast<int>(seconds / kFrame + 0.5f); ++i) {
      controller->Move({0, -0.05f, 0});
      Frames(1);
    }
  };
  ride(0.2f);
  Tap(KeyCode::UpArrow);  // the stay report of this frame's fixed step carries it
  ride(2.5f);
  EXPECT_NEAR(CarY(), kStorey, 1e-4f);
  EXPECT_TRUE(controller->IsGrounded());
  EXPECT_NEAR(player->GetTransform().GetPosition().y, kStorey, 0.03f);
  EXPECT_EQ(Graph().local_12.Get(), rides[1]) << "now standing in the middle floor's car volume";
}

TEST_F(LiftTest, TheGraphReportsItsTwelveVariablesToTheDebugHost) {
  Build();
  Frames(2);
  const vscript::GraphDebugHost& host = *vscript::GraphDebugHost::Current(runtime);
  EXPECT_EQ(host.GetValueCount(), 24u);
  EXPECT_EQ(host.Find("lift_make_your_lift.graph:TOP")->Describe(), "273");
  EXPECT_EQ(host.Find(lift_make_your_lift::kVariable_13)->Describe(), "First Person Controller");
  EXPECT_EQ(host.Find("lift_make_your_lift.graph:lift_make_your_lift")->Describe(), "none");
}

}  // namespace
}  // namespace hr::test

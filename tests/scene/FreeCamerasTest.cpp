// The free cameras: the keyboard pan and which key wins, the circling camera, the pointer lock,
// a frozen game, and what they do with missing or broken settings.
#include <cmath>
#include <initializer_list>
#include <limits>
#include <vector>

#include "BehaviourFixture.h"
#include "scene/MouseLock.h"
#include "scene/MovementCamera.h"
#include "scene/RTSCamera.h"

namespace scene_test {
namespace {

using hr::KeyCode;
using hr::Vec3;

class FreeCamerasTest : public BehaviourFixture {};

struct PanCase {
  const char* what;
  std::vector<KeyCode> held;
  float panSpeed;
  Vec3 moved;  // after half a second, world metres
};

// The camera faces world +X (yaw 90), so its own right is world -Z: sideways keys move along z
// the other way round from "w" and "s", which keeps the two axes apart.
TEST_F(FreeCamerasTest, PanMovesSidewaysInItsOwnAxesAndForwardInTheWorldsWithDAndSWinning) {
  const std::vector<PanCase> cases = {
      {"d", {KeyCode::D}, 10, {0, 0, -5}},
      {"a", {KeyCode::A}, 10, {0, 0, 5}},
      {"a and d: d wins", {KeyCode::A, KeyCode::D}, 10, {0, 0, -5}},
      {"s", {KeyCode::S}, 10, {0, 0, 5}},
      {"w", {KeyCode::W}, 10, {0, 0, -5}},
      {"w and s: s wins", {KeyCode::W, KeyCode::S}, 10, {0, 0, 5}},
      {"d and w add up", {KeyCode::D, KeyCode::W}, 10, {0, 0, -10}},
      {"all four: d and s", {KeyCode::A, KeyCode::D, KeyCode::W, KeyCode::S}, 10, {0, 0, 0}},
      {"speed 0 stands", {KeyCode::D, KeyCode::S}, 0, {0, 0, 0}},
      {"a negative speed pans the other way", {KeyCode::D}, -10, {0, 0, 5}},
      {"no key", {}, 10, {0, 0, 0}},
  };
  for (const PanCase& c : cases) {
    SCOPED_TRACE(c.what);
    hr::GameObject& camera = Make("Camera", {1, 2, 3});
    camera.GetTransform().SetEulerAngles({0, 90, 0});
    camera.AddComponent<RTSCamera>()->PanSpeed = c.panSpeed;
    for (KeyCode key : c.held) input.PressKey(key);
    Frames(5);
    ExpectNear(camera.GetTransform().GetPosition(), Vec3(1, 2, 3) + c.moved);
    for (KeyCode key : c.held) input.ReleaseKey(key);
    runtime.Destroy(camera);
    Frame();
  }
}

TEST_F(FreeCamerasTest, PanKeepsTheCamerasTiltAndHeight) {
  hr::GameObject& camera = Make("Camera", {0, 10, 0});
  camera.GetTransform().SetEulerAngles({45, 0, 0});  // looking down at the street
  camera.AddComponent<RTSCamera>();
  input.PressKey(KeyCode::W);
  input.PressKey(KeyCode::D);
  Frames(10);
  ExpectNear(camera.GetTransform().GetPosition(), {10, 10, -10});
}

struct CircleCase {
  const char* what;
  float speedMove;
  float degrees;  // turned after one second
};

TEST_F(FreeCamerasTest, TheCirclingCameraTurnsAboutTheTargetsStartPositionTwentyDegreesASecond) {
  const std::vector<CircleCase> cases = {
      {"default speed", 1, 20},
      {"twice as fast", 2, 40},
      {"speed 0 stands still", 0, 0},
      {"a negative speed circles the other way", -1, -20},
  };
  for (const CircleCase& c : cases) {
    SCOPED_TRACE(c.what);
    hr::GameObject& centre = Make("Centre", {5, 0, 5});
    hr::GameObject& camera = Make("Camera", {5, 3, -5});  // 10 m south of the centre, facing it
    auto* circling = camera.AddComponent<MovementCamera>();
    circling->target = &centre;
    circling->speedMove = c.speedMove;
    Frame(0.0f);  // starts: the centre is taken now
    centre.GetTransform().SetPosition({100, 0, 100});  // and not followed later
    Frames(10);
    // A positive turn carries the camera's forward (+Z) towards +X: from the south it swings west.
    const float angle = glm::radians(c.degrees);
    ExpectNear(camera.GetTransform().GetPosition(),
               {5 - 10 * std::sin(angle), 3, 5 - 10 * std::cos(angle)});
    const Vec3 forward = camera.GetTransform().Forward();
    ExpectNear(forward, {std::sin(angle), 0, std::cos(angle)});  // still facing the centre
    runtime.Destroy(camera);
    runtime.Destroy(centre);
    Frame();
  }
}

TEST_F(FreeCamerasTest, BothCamerasStandStillWhileTheGameIsFrozen) {
  hr::GameObject& centre = Make("Centre");
  hr::GameObject& orbit = Make("Orbit", {0, 0, -10});
  orbit.AddComponent<MovementCamera>()->target = &centre;
  hr::GameObject& pan = Make("Pan", {0, 5, 0});
  pan.AddComponent<RTSCamera>();
  input.PressKey(KeyCode::D);
  input.PressKey(KeyCode::W);
  Frame();
  const Vec3 orbitAt = orbit.GetTransform().GetPosition();
  const Vec3 panAt = pan.GetTransform().GetPosition();
  runtime.SetTimeScale(0.0f);
  Frames(20);
  ExpectNear(orbit.GetTransform().GetPosition(), orbitAt);
  ExpectNear(pan.GetTransform().GetPosition(), panAt);
  runtime.SetTimeScale(1.0f);
  Frame();
  EXPECT_GT(glm::length(pan.GetTransform().GetPosition() - panAt), 1.0f);
  EXPECT_GT(glm::length(orbit.GetTransform().GetPosition() - orbitAt), 0.1f);
}

TEST_F(FreeCamerasTest, MissingOrBrokenSettingsLeaveTheCamerasWhereTheyAreWithOneLineEach) {
  hr::GameObject& lost = Make("Lost", {0, 0, -10});
  lost.AddComponent<MovementCamera>();  // no target
  hr::GameObject& centre = Make("Centre");
  hr::GameObject& wild = Make("Wild", {0, 0, -10});
  auto* circling = wild.AddComponent<MovementCamera>();
  circling->target = &centre;
  circling->speedMove = std::numeric_limits<float>::quiet_NaN();
  hr::GameObject& pan = Make("Pan");
  pan.AddComponent<RTSCamera>()->PanSpeed = std::numeric_limits<float>::infinity();
  input.PressKey(KeyCode::D);
  Frames(10);
  ExpectNear(lost.GetTransform().GetPosition(), {0, 0, -10});
  ExpectNear(wild.GetTransform().GetPosition(), {0, 0, -10});
  ExpectNear(pan.GetTransform().GetPosition(), {0, 0, 0});
  EXPECT_EQ(Lines("MovementCamera on Lost: target is not set; the circling skipped"), 1);
  EXPECT_EQ(Lines("MovementCamera on Wild: speedMove is not a finite number; the circling skipped"), 1);
  EXPECT_EQ(Lines("RTSCamera on Pan: PanSpeed is not a finite number; the pan skipped"), 1);
}

TEST_F(FreeCamerasTest, MouseLockHidesThePointerEveryFrame) {
  Make("Camera").AddComponent<MouseLock>();
  Frame();
  EXPECT_FALSE(input.IsCursorVisible());
  input.SetCursorVisible(true);  // something else showed it
  Frame();
  EXPECT_FALSE(input.IsCursorVisible());
}

TEST_F(FreeCamerasTest, WithoutAnInputServiceTheKeyboardBehavioursSayOnceThatTheySkip) {
  runtime.SetService<hr::InputState>(nullptr);
  hr::GameObject& camera = Make("Camera");
  camera.AddComponent<RTSCamera>();
  camera.AddComponent<MouseLock>();
  Frames(3);
  EXPECT_EQ(Lines("RTSCamera on Camera: no input service in this run; the pan skipped"), 1);
  EXPECT_EQ(Lines("MouseLock on Camera: no input service in this run; hiding the pointer skipped"), 1);
}

}  // namespace
}  // namespace scene_test

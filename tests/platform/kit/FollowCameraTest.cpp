// The follow camera: where it stands, that walls never come between it and the character, the
// pitch limits, zooming with the character, and the point under the crosshair.
#include <gtest/gtest.h>

#include <array>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "platform/kit/CharacterMotor.h"
#include "platform/kit/FollowCamera.h"

namespace hr {
namespace {

// Runs a follow camera in a live scene and measures where it ends up. The fixture builds a floor,
// a player with a motor and a camera rig that targets it, then ticks once so that each test starts
// from a running scene. Tests set angles, add or remove boxes, tick, and read the rig's position,
// distance or field of view. Ray and sphere queries made by the fixture itself judge whether a
// wall is in the way, independently of what the rig reports.
constexpr float kFrame = 1.0f / 60.0f;

class FollowCameraTest : public ::testing::Test {
protected:
  void SetUp() override {
    Log::SetEcho(false);
    scene = &runtime.CreateActiveScene("t");
    Box("Floor", {0, -0.5f, 0}, {60, 1, 60});
    runtime.BeginBatch();
    player = scene->CreateObject("Player");
    auto* controller = player->AddComponent<CharacterController>();
    controller->radius = 0.35f;
    controller->height = 1.8f;
    controller->center = {0, 0.9f, 0};
    motor = player->AddComponent<CharacterMotor>();
    GameObject* cameraObject = scene->CreateObject("Main Camera");
    view = cameraObject->AddComponent<Camera>();
    rig = cameraObject->AddComponent<FollowCamera>();
    rig->Target = player;
    // The batch closes only once the controller has its size and the rig its target, so both are
    // complete before the first tick.
    runtime.EndBatch();
    runtime.Tick(kFrame);
  }

  GameObject* Box(const char* name, const Vec3& position, const Vec3& size) {
    GameObject* box = scene->CreateObject(name);
    box->GetTransform().SetPosition(position);
    box->AddComponent<BoxCollider>()->size = size;
    return box;
  }
  void Run(float seconds) {
    // The small margin keeps rounding in the summed time from adding a frame: 2/60 s gives two
    // ticks, not three.
    for (float t = 0.0f; t < seconds - 1e-4f; t += kFrame) runtime.Tick(kFrame);
  }
  Vec3 CameraPosition() const { return rig->GetTransform().GetPosition(); }
  // Whether a solid collider other than the player's lies on the segment, or around the point.
  bool Blocked(const Vec3& from, const Vec3& to) {
    const Vec3 offset = to - from;
    std::array<RaycastHit, 8> hits;
    // All hits are collected, not just the nearest, because the player's own collider may come
    // first and hide a wall behind it. The two points must differ, since a zero offset has no
    // direction to normalise.
    const std::size_t count = Physics::RaycastAll(*scene, from, glm::normalize(offset), hits, glm::length(offset),
                                                  LayerMask::All(), QueryTriggerInteraction::Ignore);
    for (std::size_t i = 0; i < count; ++i) {
      if (hits[i].GetGameObject() != player) return true;
    }
    return false;
  }
  bool Inside(const Vec3& point, float radius) {
    std::array<Ref<Collider>, 8> found;
    const std::size_t count = Physics::OverlapSphere(*scene, point, radius, found, LayerMask::All(),
                                                     QueryTriggerInteraction::Ignore);
    for (std::size_t i = 0; i < count; ++i) {
      if (found[i] && &found[i]->GetGameObject() != player) return true;
    }
    return false;
  }

  Runtime runtime;
  Scene* scene = nullptr;
  GameObject* player = nullptr;
  CharacterMotor* motor = nullptr;
  Camera* view = nullptr;
  FollowCamera* rig = nullptr;
};

TEST_F(FollowCameraTest, HelloItStandsBehindAndOverTheRightShoulder) {
  rig->SetAngles(0.0f, 0.0f);
  rig->Snap();
  const Vec3 feet = player->GetTransform().GetPosition();
  // At yaw 0 the view looks along +Z, so behind is -Z and the right shoulder is +X. The position
  // is read without a tick, so Snap itself has to place the camera.
  EXPECT_NEAR(glm::distance(CameraPosition(), feet + Vec3(0.45f, 1.65f, -3.2f)), 0.0f, 1e-3f);
  EXPECT_NEAR(glm::dot(rig->GetTransform().Forward(), Vec3(0, 0, 1)), 1.0f, 1e-5f);

  player->GetTransform().SetPosition({5, 0, 0});
  Run(0.5f);
  EXPECT_NEAR(CameraPosition().x, 5.45f, 0.01f) << "follows";
}

TEST_F(FollowCameraTest, PitchStaysWithinItsLimitsAndYawWrapsAround) {
  // 400 wraps to 400 - 360 = 40, while -80 is held at the lower limit of -45. Turning by 500 from
  // there would reach 455 and stops at 70.
  rig->SetAngles(400.0f, -80.0f);
  EXPECT_FLOAT_EQ(rig->GetYaw(), 40.0f);
  EXPECT_FLOAT_EQ(rig->GetPitch(), -45.0f);
  rig->Turn(0.0f, 500.0f);
  EXPECT_FLOAT_EQ(rig->GetPitch(), 70.0f);
}

TEST_F(FollowCameraTest, NoViewFromAnyAngleEndsInsideOrBehindTheWallsOfASmallRoom) {
  // A 2.6 m room, walls 1.3 m from the player, a ceiling at 2.6 m, a pillar in one corner.
  Box("North", {0, 1.5f, 1.4f}, {3, 3, 0.2f});
  Box("South", {0, 1.5f, -1.4f}, {3, 3, 0.2f});
  Box("East", {1.4f, 1.5f, 0}, {0.2f, 3, 3});
  Box("West", {-1.4f, 1.5f, 0}, {0.2f, 3, 3});
  Box("Ceiling", {0, 2.7f, 0}, {3, 0.2f, 3});
  Box("Pillar", {-0.9f, 1.5f, -0.9f}, {0.4f, 3, 0.4f});
  runtime.Tick(kFrame);
  for (const float pitch : {-45.0f, 0.0f, 35.0f, 70.0f}) {
    // Yaw runs from -180 to 165 in 24 steps, which with four pitches makes 96 views, each given a
    // single tick to get clear of the walls.
    for (float yaw = -180.0f; yaw < 180.0f; yaw += 15.0f) {
      rig->SetAngles(yaw, pitch);
      runtime.Tick(kFrame);
      const Vec3 camera = CameraPosition();
      // Three quarters of the radius leaves some slack, so a camera resting a full radius away
      // from a wall does not count as inside it.
      EXPECT_FALSE(Inside(camera, rig->CollisionRadius * 0.75f)) << yaw << " " << pitch;
      EXPECT_FALSE(Blocked(rig->GetPivot(), camera)) << yaw << " " << pitch;
    }
  }
}

TEST_F(FollowCameraTest, AWallPullsTheViewInAtOnceAndItEasesBackOut) {
  rig->SetAngles(0.0f, 10.0f);
  Run(0.2f);
  // The wall is 0.2 thick and centred at z = -1.5, so its face towards the player is at -1.4. One
  // tick must bring the camera in front of that face with its radius to spare.
  GameObject* wall = Box("Wall", {0, 1.5f, -1.5f}, {4, 3, 0.2f});
  runtime.Tick(kFrame);
  EXPECT_LT(rig->GetCurrentDistance(), 1.4f - rig->CollisionRadius);
  EXPECT_FALSE(Blocked(rig->GetPivot(), CameraPosition()));

  runtime.Destroy(*wall);
  Run(2.0f / 60.0f);
  EXPECT_LT(rig->GetCurrentDistance(), 2.0f) << "no jump back";
  Run(2.0f);
  EXPECT_NEAR(rig->GetCurrentDistance(), rig->Distance, 0.02f);
}

TEST_F(FollowCameraTest, ZoomsInAndNarrowsWhileTheCharacterZooms) {
  for (int frame = 0; frame < 60; ++frame) {
    // The zoom is asked for again before every tick. Once the loop ends nobody asks, and the field
    // of view is expected to widen again within the second that follows.
    motor->InputZoom();
    runtime.Tick(kFrame);
  }
  EXPECT_NEAR(rig->GetCurrentDistance(), rig->ZoomDistance, 0.02f);
  EXPECT_NEAR(view->fieldOfView, rig->ZoomFieldOfView, 0.2f);
  Run(1.0f);
  EXPECT_NEAR(view->fieldOfView, rig->FieldOfView, 0.2f);
}

TEST_F(FollowCameraTest, TheLookPointIsWhatLiesAheadOfTheCharacter) {
  rig->SetAngles(0.0f, 0.0f);
  rig->Snap();
  Box("Target wall", {0, 1.5f, 10.1f}, {10, 3, 0.2f});
  // Between the camera and the player, on a layer the camera does not dodge.
  Box("Crate behind", {0.45f, 1.6f, -1.5f}, {0.6f, 0.6f, 0.6f})->SetLayer(8);
  // Every layer but 8 is kept. The camera therefore stays behind the crate, which the next
  // assertion confirms, and the crate lies on the line of sight without being the answer to
  // FindLookPoint.
  rig->CollisionLayers = LayerMask{~(1u << 8)};
  runtime.Tick(kFrame);
  ASSERT_LT(CameraPosition().z, -2.0f);
  const Vec3 look = rig->FindLookPoint();
  EXPECT_NEAR(look.z, 10.0f, 0.02f);
  // The reach is counted from the camera, not the player: from about z = -3.2 it ends near 1.8,
  // well short of the wall's face at 10.
  EXPECT_NEAR(rig->FindLookPoint(5.0f).z, CameraPosition().z + 5.0f, 0.02f) << "nothing within reach";
}

}  // namespace
}  // namespace hr

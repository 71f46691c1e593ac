// Characters at work (running, aiming, firing, posed, followed by the camera) allocate nothing
// on the heap from one frame to the next.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/animation/Animator.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/Collider.h"
#include "platform/kit/CharacterMotor.h"
#include "platform/kit/CharacterPose.h"
#include "platform/kit/FollowCamera.h"
#include "platform/kit/HumanoidBody.h"
#include "tests/platform/kit/FakeWeapon.h"
#include "tests/support/AllocationCounter.h"

namespace hr {
namespace {

// Puts four characters through the same frame function, first 120 times to warm up and then 120
// times under an allocation counter that must stay at zero. Each frame gives every motor a
// movement, a look target and a fire target, then turns the camera and ticks once. One motor also
// zooms, one asks to fire, and one crouches on and off while asking for weapons it lacks. The
// warm-up matters because buffers may grow and first-time messages may be logged there without
// being counted.
TEST(KitSteadyFrameTest, CharactersAtWorkAllocateNothing) {
  Log::SetEcho(false);
  Runtime runtime;
  Scene& scene = runtime.CreateActiveScene("steady");
  GameObject* floor = scene.CreateObject("Floor");
  floor->GetTransform().SetPosition({0, -0.5f, 0});
  floor->AddComponent<BoxCollider>()->size = {200, 1, 200};
  GameObject* wall = scene.CreateObject("Wall");
  wall->GetTransform().SetPosition({0, 1.5f, -2.0f});
  wall->AddComponent<BoxCollider>()->size = {10, 3, 0.2f};

  runtime.BeginBatch();
  CharacterMotor* motors[4] = {};
  for (int i = 0; i < 4; ++i) {
    GameObject* character = scene.CreateObject("Character");
    character->GetTransform().SetPosition({i * 3.0f, 0, 0});
    auto* controller = character->AddComponent<CharacterController>();
    controller->radius = 0.35f;
    controller->height = 1.8f;
    controller->center = {0, 0.9f, 0};
    character->AddComponent<Animator>()->SetBool("Carry", false);
    character->AddComponent<HumanoidBody>();
    motors[i] = character->AddComponent<CharacterMotor>();
    GameObject* gun = scene.CreateObject("Gun", &character->GetTransform());
    gun->AddComponent<FakeWeapon>()->recoilIntensity = 0.5f;
    // Slot 0 is empty and slot 1 holds the gun, so slots 2 and 7 requested below do not exist.
    motors[i]->Weapons = {Ref<GameObject>(), gun};
    character->AddComponent<CharacterPose>();
  }
  GameObject* camera = scene.CreateObject("Camera");
  auto* rig = camera->AddComponent<FollowCamera>();
  rig->Target = &motors[0]->GetGameObject();
  runtime.EndBatch();

  auto frame = [&](int n) {
    for (int i = 0; i < 4; ++i) {
      CharacterMotor* motor = motors[i];
      // Each direction turns 0.05 radians a frame, a full circle in about 126 frames, and the
      // motors are one radian apart.
      const float angle = 0.05f * static_cast<float>(n) + static_cast<float>(i);
      motor->SetMovement({std::sin(angle), 0, std::cos(angle)}, i % 2 ? 0.5f : 1.0f);
      motor->SetLookTarget(motor->GetTransform().GetPosition() + Vec3(0, 1.5f, 10));
      motor->SetFireTarget(motor->GetTransform().GetPosition() + Vec3(0, 1.2f, 10));
      if (i == 1) motor->InputZoom();
      if (i == 2) motor->RequestFire();
      // Crouches for 20 frames of every 40, so the counted 120 frames include three full cycles of
      // going down and standing up.
      if (i == 3 && n % 40 < 20) motor->InputCrouch();
      // Asking every frame for slots it has not got: refused, and logged only the first time.
      if (i == 3) {
        motor->RequestWeapon(2);
        motor->RequestWeapon(7);
      }
    }
    rig->Turn(1.5f, 0.0f);
    runtime.Tick(1.0f / 60.0f);
  };
  for (int i = 0; i < 2; ++i) motors[i]->RequestWeapon(1);
  for (int n = 0; n < 120; ++n) frame(n);

  long allocations = 0;
  {
    // The counter is read inside its own block, before the expectation runs, so only the frames
    // are measured.
    const test::AllocationCount count;
    for (int n = 120; n < 240; ++n) frame(n);
    allocations = count.Get();
  }
  EXPECT_EQ(allocations, 0);
}

}  // namespace
}  // namespace hr

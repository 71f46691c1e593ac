// The character kit per frame: motors moving through the physics controller, procedural poses,
// and the follow camera's wall probes. The goal: a level's dozen characters well under 1 ms.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "engine/animation/Animator.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/Collider.h"
#include "platform/kit/CharacterMotor.h"
#include "platform/kit/CharacterPose.h"
#include "platform/kit/FollowCamera.h"
#include "platform/kit/HumanoidBody.h"
#include "platform/kit/Weapon.h"

namespace hr {
namespace {

// A held weapon that only takes the motor's calls.
class BenchWeapon final : public Weapon {
public:
  void Fire() override {}
  void CancelFire() override {}
  void Allow(bool) override {}
  void Reload() override {}
  // Whatever has been fired, the clip reads as full and never empty, so the weapon's answers stay
  // the same on every measured frame.
  bool IsClipEmpty() const override { return false; }
  bool IsClipFull() const override { return true; }
  void SetTarget(const Vec3& point) override { target_ = point; }
  Vec3 GetTarget() const override { return target_; }
  void UpdateAimOrigin() override {}
  void UpdateIntendedRotation() override {}
  void SetFireFrom(const Vec3&) override {}
  void StopFiringFromCustom() override {}
  Vec3 GetRecoilOffset() const override { return {0.0f, 0.01f, -0.02f}; }
  float GetRecoilIntensity() const override { return 0.3f; }

private:
  Vec3 target_{0.0f};
};

// The constructor builds the whole scene and also warms it up, so a benchmark that creates a Level
// before its loop times nothing but Frame.
struct Level {
  Runtime runtime;
  std::vector<CharacterMotor*> motors;
  FollowCamera* camera = nullptr;
  int frame = 0;

  // `count` armed characters on a floor among pillars, with the camera on the first.
  Level(int count, bool posed) {
    Log::SetEcho(false);
    Scene& scene = runtime.CreateActiveScene("bench");
    GameObject* floor = scene.CreateObject("Floor");
    floor->GetTransform().SetPosition({0, -0.5f, 0});
    floor->AddComponent<BoxCollider>()->size = {400, 1, 400};
    for (int i = 0; i < 40; ++i) {
      GameObject* pillar = scene.CreateObject("Pillar");
      // Integer division gives 8 columns by 5 rows, 6 units apart: x runs from -21 to 21 and z
      // from -12 to 12.
      pillar->GetTransform().SetPosition({(i % 8) * 6.0f - 21.0f, 1.6f, (i / 8) * 6.0f - 12.0f});
      pillar->AddComponent<BoxCollider>()->size = {0.6f, 3.2f, 0.6f};
    }
    runtime.BeginBatch();
    for (int i = 0; i < count; ++i) {
      GameObject* character = scene.CreateObject("Character");
      character->GetTransform().SetPosition({(i % 10) * 2.5f - 12.0f, 0, (i / 10) * 2.5f - 10.0f});
      auto* controller = character->AddComponent<CharacterController>();
      controller->radius = 0.35f;
      controller->height = 1.8f;
      controller->center = {0, 0.9f, 0};
      character->AddComponent<Animator>();
      // The two posed components are the only difference between the posed and unposed runs, so
      // subtracting their times gives the cost of posing.
      if (posed) character->AddComponent<HumanoidBody>();
      CharacterMotor* motor = character->AddComponent<CharacterMotor>();
      GameObject* gun = scene.CreateObject("Gun", &character->GetTransform());
      gun->AddComponent<BenchWeapon>();
      // Slot 0 stays empty and the gun takes slot 1, the index that RequestWeapon(1) asks for
      // below.
      motor->Weapons = {Ref<GameObject>(), gun};
      if (posed) character->AddComponent<CharacterPose>();
      motors.push_back(motor);
    }
    camera = scene.CreateObject("Camera")->AddComponent<FollowCamera>();
    // Taking the front element needs a count of at least 1.
    camera->Target = &motors.front()->GetGameObject();
    runtime.EndBatch();
    for (CharacterMotor* motor : motors) motor->RequestWeapon(1);
    // One simulated second of warm-up; the frame counter carries on from 60 when measuring starts.
    for (int i = 0; i < 60; ++i) Frame();
  }

  // Inputs are set before the tick, and the targets are relative to the position left by the
  // previous one.
  void Frame() {
    const float t = static_cast<float>(frame++) / 60.0f;
    for (std::size_t i = 0; i < motors.size(); ++i) {
      CharacterMotor* motor = motors[i];
      // The index adds one radian per character, so neighbours head different ways while each
      // turns at 0.7 radians per second.
      const float angle = t * 0.7f + static_cast<float>(i);
      const Vec3 position = motor->GetTransform().GetPosition();
      motor->SetMovement({std::sin(angle), 0, std::cos(angle)}, i % 3 == 0 ? 1.0f : 0.5f);
      // Movement uses (sin, cos) but the look uses (cos, sin), so the angle between them keeps
      // changing: at angle 0 the character moves along +z while looking along +x, at 45 degrees
      // both agree, and at 135 degrees it walks backwards.
      motor->SetLookTarget(position + Vec3(std::cos(angle) * 8, 1.4f, std::sin(angle) * 8));
      motor->SetFireTarget(position + Vec3(std::cos(angle) * 8, 1.2f, std::sin(angle) * 8));
      // With 12 characters, indices 1, 5 and 9 request fire on every frame.
      if (i % 4 == 1) motor->RequestFire();
    }
    camera->Turn(0.8f, 0.0f);
    runtime.Tick(1.0f / 60.0f);
  }
};

void BM_CharacterFrame(benchmark::State& state) {
  Level level(static_cast<int>(state.range(0)), state.range(1) != 0);
  for (auto _ : state) level.Frame();
  // An inverted rate is elapsed time divided by the count, here frames times characters. If a
  // frame of 12 characters takes 240 us, this gives 20 us per character.
  state.counters["us_per_character"] = benchmark::Counter(
      static_cast<double>(state.iterations()) * static_cast<double>(state.range(0)),
      benchmark::Counter::kIsRate | benchmark::Counter::kInvert, benchmark::Counter::kIs1000);
}
BENCHMARK(BM_CharacterFrame)
    ->ArgsProduct({{12, 50, 200}, {0, 1}})
    ->ArgNames({"characters", "posed"})
    ->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace hr

BENCHMARK_MAIN();

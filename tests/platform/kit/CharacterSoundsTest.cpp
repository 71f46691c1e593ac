// A character's sounds: footsteps paced by the stride and heard where it walks, a step on
// landing, a call when it takes aim after a quiet while, and its death once.
#include "platform/kit/CharacterSounds.h"

#include <gtest/gtest.h>

#include "engine/audio/AudioSystem.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/Collider.h"
#include "platform/kit/CharacterMotor.h"

namespace hr {
namespace {

// Builds one character on a collider floor, steps the runtime in fixed frames, and compares the
// counters in CharacterSounds with what the audio system recorded. The tests never call
// CharacterSounds to make a sound: they act on CharacterMotor through movement, a jump, a fire
// target or OnDead, and the sounds must follow from that. Run repeats its intents before each
// tick, so a test controls exactly which frames carry one. Counters keep growing through a test,
// so step checks compare with a count taken beforehand.
constexpr float kFrame = 1.0f / 60.0f;

AudioClipPtr Clip(const char* name) {
  return AudioClip::FromSamples(name, 1000, 1, std::vector<std::int16_t>(100, 1000));
}

class CharacterSoundsTest : public ::testing::Test {
protected:
  void SetUp() override {
    Log::SetEcho(false);
    audio.AttachTo(runtime);
    scene = &runtime.CreateActiveScene("t");
    GameObject* floor = scene->CreateObject("Floor");
    // A box 1 high centred at -0.5 has its top at y = 0, just under the body's start at 0.01.
    floor->GetTransform().SetPosition({0, -0.5f, 0});
    floor->AddComponent<BoxCollider>()->size = {80, 1, 80};
    runtime.BeginBatch();
    body = scene->CreateObject("Soldier");
    body->GetTransform().SetPosition({0, 0.01f, 0});
    CharacterController* controller = body->AddComponent<CharacterController>();
    controller->radius = 0.35f;
    controller->height = 1.8f;
    // Half of the 1.8 height, which puts the capsule's lower end at the object's origin.
    controller->center = {0, 0.9f, 0};
    motor = body->AddComponent<CharacterMotor>();
    sounds = body->AddComponent<CharacterSounds>();
    sounds->Footstep = Clip("footstep");
    sounds->Alert = Clip("alert");
    sounds->Death = Clip("death");
    runtime.EndBatch();
  }
  void TearDown() override { Log::SetEcho(true); }
  template <class Fn> void Run(float seconds, Fn&& intents) {
    // The small slack absorbs rounding in the summed t: one second gives 60 ticks, not a 61st.
    for (float t = 0.0f; t < seconds - 1e-4f; t += kFrame) {
      intents();
      runtime.Tick(kFrame);
    }
  }

  // Declared before runtime, so it is destroyed after it and is still there while the runtime
  // tears down.
  AudioSystem audio{AudioSystemOptions{.output = AudioOutput::Headless}};
  Runtime runtime;
  Scene* scene = nullptr;
  GameObject* body = nullptr;
  CharacterMotor* motor = nullptr;
  CharacterSounds* sounds = nullptr;
};

TEST_F(CharacterSoundsTest, FootstepsFollowTheDistanceWalkedAndRun) {
  Run(1.0f, [] {});
  EXPECT_EQ(sounds->FootstepCount, 0) << "standing is silent";
  struct Case {
    float magnitude;
    float strideMetres;
  };
  for (const Case c : {Case{0.5f, 0.75f}, Case{1.0f, 1.1f}}) {
    SCOPED_TRACE(c.magnitude);
    const int before = sounds->FootstepCount;
    const Vec3 start = body->GetTransform().GetPosition();
    Run(4.0f, [&] { motor->SetMovement({0, 0, 1}, c.magnitude); });
    const float walked = glm::distance(body->GetTransform().GetPosition(), start);
    const int steps = sounds->FootstepCount - before;
    // Without this a character that never moved would pass, as 0 steps match 0 metres.
    ASSERT_GT(walked, 3.0f);
    // A walk of 6 m at a 0.75 m stride expects 8 steps and accepts 6 to 10.
    EXPECT_NEAR(float(steps), walked / c.strideMetres, 2.0f) << walked << " m";
  }
  ASSERT_FALSE(audio.GetRecentPlays().empty());
  EXPECT_EQ(audio.GetRecentPlays().back().kind, AudioPlayKind::AtPoint) << "heard where it walks";
}

TEST_F(CharacterSoundsTest, ALandingIsAStep) {
  // Lets the body settle first, so that its initial drop is not counted as the landing.
  Run(0.5f, [] {});
  const int before = sounds->FootstepCount;
  motor->InputJump();
  Run(1.5f, [] {});
  EXPECT_EQ(sounds->FootstepCount, before + 1);
}

TEST_F(CharacterSoundsTest, ACallWhenItTakesAimAfterAQuietWhileAndDeathOnce) {
  sounds->AlertQuietSeconds = 2.0f;
  // Shared by all the aiming runs, so the target moves on from where it last rested.
  float x = 0.0f;
  // Aiming at a moving target: one call, not one per frame.
  Run(1.0f, [&] { motor->SetFireTarget({x += 0.05f, 1, 10}); });
  EXPECT_EQ(sounds->AlertCount, 1);
  // The target rests (the fight is over) for less than the quiet time: no new call.
  Run(1.0f, [] {});
  Run(0.5f, [&] { motor->SetFireTarget({x += 0.05f, 1, 10}); });
  EXPECT_EQ(sounds->AlertCount, 1);
  // And for longer: a new fight.
  Run(2.5f, [] {});
  Run(0.5f, [&] { motor->SetFireTarget({x += 0.05f, 1, 10}); });
  EXPECT_EQ(sounds->AlertCount, 2);

  motor->OnDead();
  Run(0.5f, [] {});
  motor->OnDead();
  Run(0.5f, [&] { motor->SetFireTarget({x += 0.05f, 1, 10}); });
  EXPECT_EQ(sounds->DeathCount, 1);
  EXPECT_EQ(sounds->AlertCount, 2) << "the dead stay quiet";
  EXPECT_EQ(audio.GetPlayCount("death"), 1);
}

}  // namespace
}  // namespace hr

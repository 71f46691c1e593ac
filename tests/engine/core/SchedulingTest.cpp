// Delayed calls by name, delayed destruction and routines, all on game time.
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/core/Registration.h"
#include "engine/core/Runtime.h"

namespace hr {
namespace {

// Records what scheduled calls did to it, so the tests can count runs and read the last argument
// instead of watching the scheduler.
class Caller : public Component {
public:
  int fired = 0;
  int lastArg = 0;
  void Fire() { ++fired; }
  void FireWith(int value) { lastArg = value; }
  void Again() {
    ++fired;
    CallLater("Again", 0.0f);  // reschedules itself: must wait for the next frame
  }
};
// CallLater finds a method by the string given here, so a method left out of this list cannot be
// scheduled by name.
const auto kCaller = Registration<Caller>("TestCaller")
                         .Operation("Fire", &Caller::Fire)
                         .Operation("FireWith", &Caller::FireWith)
                         .Operation("Again", &Caller::Again);

constexpr float kFrame = 1.0f / 60.0f;

class SchedulingTest : public ::testing::Test {
protected:
  void SetUp() override {
    Log::SetEcho(false);
    scene = &runtime.CreateActiveScene("test");
    caller = scene->CreateObject("Caller")->AddComponent<Caller>();
  }
  // Rounds to whole frames: 0.15 s is 9 ticks. Without the 0.5f, a quotient a hair under 9 would
  // be cut to 8.
  void RunSeconds(float seconds) {
    for (int i = 0; i < static_cast<int>(seconds / kFrame + 0.5f); ++i) runtime.Tick(kFrame);
  }
  Runtime runtime;
  Scene* scene = nullptr;
  // Not an owner: the pointer is dead once its object is destroyed, so tests that destroy it ask a
  // Ref instead.
  Caller* caller = nullptr;
};

// The call is due after 30 frames. 24 run before the freeze and 9 after it, so it fires only if
// the 300 frozen ticks count for nothing and the first 24 are kept.
TEST_F(SchedulingTest, DelayedCallsCountGameTimeAndWaitWhileFrozen) {
  caller->CallLater("Fire", 0.5f);
  RunSeconds(0.4f);
  runtime.SetTimeScale(0.0f);
  RunSeconds(5.0f);
  EXPECT_EQ(caller->fired, 0);
  runtime.SetTimeScale(1.0f);
  RunSeconds(0.15f);
  EXPECT_EQ(caller->fired, 1);
}

// The later call is queued first, so queue order would give the wrong answer. After 9 frames only
// the call due at 6 has run; after 15 the one due at 12 has too.
TEST_F(SchedulingTest, CallsRunInDueOrderWithTheirArgumentsAndSurviveDeactivation) {
  caller->CallLater("FireWith", 0.2f, Value(2));
  caller->CallLater("FireWith", 0.1f, Value(1));
  caller->GetGameObject().SetActive(false);
  RunSeconds(0.15f);
  EXPECT_EQ(caller->lastArg, 1);
  RunSeconds(0.1f);
  EXPECT_EQ(caller->lastArg, 2);
}

TEST_F(SchedulingTest, APendingCallOfADestroyedComponentIsDropped) {
  caller->CallLater("Fire", 0.1f);
  Ref<Caller> handle(caller);
  runtime.Destroy(caller->GetGameObject());
  RunSeconds(0.5f);
  EXPECT_FALSE(handle);  // and nothing crashed calling into it
}

TEST_F(SchedulingTest, CallsAreDroppedWithTheirScene) {
  runtime.SetSceneLoader([](Runtime&, const SceneRequest&, Scene& into) {
    into.CreateObject("Fresh");
    return true;
  });
  caller->CallLater("Fire", 0.1f);
  runtime.RequestLoad(SceneRequest::ByIndex(1));
  RunSeconds(0.5f);
  // The new scene is asked, not the caller, which belonged to the scene that was replaced.
  EXPECT_EQ(runtime.GetActiveScene()->FindPath("Caller"), nullptr);
}

// If a zero delay could run again within the same tick, the count would pass 3 or the tick would
// never end.
TEST_F(SchedulingTest, ASelfReschedulingCallRunsOncePerFrame) {
  caller->CallLater("Again", 0.0f);
  for (int i = 0; i < 3; ++i) runtime.Tick(kFrame);
  EXPECT_EQ(caller->fired, 3);
}

TEST_F(SchedulingTest, UnknownOperationsAreRefusedWithOneLine) {
  const std::uint64_t before = Log::PrintedCount();
  caller->CallLater("Missing", 0.1f);
  EXPECT_EQ(runtime.GetPendingCallCount(), 0u);
  EXPECT_EQ(Log::PrintedCount(), before + 1);
}

// Due after 60 frames: checked at 54 and again at 66.
TEST_F(SchedulingTest, DelayedDestructionWaitsForGameTime) {
  GameObject* object = scene->CreateObject("Doomed");
  Ref<GameObject> handle(object);
  runtime.Destroy(*object, 1.0f);
  RunSeconds(0.9f);
  EXPECT_TRUE(handle);
  RunSeconds(0.2f);
  EXPECT_FALSE(handle);
}

class Blinker : public Component {
public:
  int ticks = 0;
  // The loop has no exit of its own, so a stop can only come from outside.
  Routine Blink() {
    for (;;) {
      ++ticks;
      co_await Wait(0.5f);
    }
  }
};
const auto kBlinker = Registration<Blinker>("TestBlinker");

TEST_F(SchedulingTest, RoutinesWaitOnGameTimeAndStopWithTheirObject) {
  Blinker* blinker = scene->CreateObject("Blinker")->AddComponent<Blinker>();
  blinker->StartRoutine(blinker->Blink());
  EXPECT_EQ(blinker->ticks, 1);  // runs at once until its first wait
  // 63 frames pass the waits ending at 0.5 s and 1.0 s, which adds two ticks to the first.
  RunSeconds(1.05f);
  EXPECT_EQ(blinker->ticks, 3);
  runtime.SetTimeScale(0.0f);
  RunSeconds(2.0f);
  EXPECT_EQ(blinker->ticks, 3);
  runtime.SetTimeScale(1.0f);
  blinker->GetGameObject().SetActive(false);
  blinker->GetGameObject().SetActive(true);
  RunSeconds(2.0f);
  EXPECT_EQ(blinker->ticks, 3);  // deactivation ended it for good
}

TEST_F(SchedulingTest, FixedStepsFollowGameTimeAndStopAtTimeScaleZero) {
  struct Counter : Component {
    int steps = 0;
    void OnFixedUpdate() override { ++steps; }
  };
  Counter* counter = scene->CreateObject("Counter")->AddComponent<Counter>();
  RunSeconds(1.0f);
  // 50 steps in one second make a step 0.02 s, so the 0.2 s tick below adds 10 and gives 60.
  EXPECT_EQ(counter->steps, 50);
  runtime.SetTimeScale(0.0f);
  RunSeconds(1.0f);
  EXPECT_EQ(counter->steps, 50);
  runtime.SetTimeScale(1.0f);
  runtime.Tick(0.2f);  // a slow frame runs its fixed steps back to back
  EXPECT_EQ(counter->steps, 60);
}

}  // namespace
}  // namespace hr

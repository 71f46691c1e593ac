// The ambient behaviours: the wrapping conveyor, spinning wheels, the two timed removals, the
// blinking light with its switch-off, the button action, and their bad settings.
#include <limits>
#include <vector>

#include "BehaviourFixture.h"
#include "engine/render/Light.h"
#include "scene/EnvMover.h"
#include "scene/FlickeringLightBlink.h"
#include "scene/MGE_destroyThisTimed.h"
#include "scene/TireRotate.h"
#include "scene/ToEnableDisable.h"
#include "scene/destroyAfter.h"

namespace scene_test {
namespace {

using hr::Vec3;

constexpr float kStep = 0.02f;  // one frame of this length runs exactly one fixed step
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

// Adds nothing to the shared fixture. It gives these tests their own suite name and serves as the
// base BlinkTest builds its lamp on.
class AmbientTest : public BehaviourFixture {};

// [SECTION] EnvMover

struct MoverCase {
  const char* what;
  float startX;
  float yaw;  // degrees: 180 turns the object's own x towards world -x
  float speed;
  // Frames of kStep to run, so also the number of moves the mover makes.
  int steps;
  float endX;
};

// Each step adds speed times 0.02 s and then tests x, so 999.9 plus 0.2 becomes -1000 within the
// same step, not -999.9. Two further steps of 0.2 give the -999.6 of the third case.
TEST_F(AmbientTest, EnvMoverRunsAlongItsOwnXAndStartsOverAtMinusOneThousandWithoutTheOvershoot) {
  const std::vector<MoverCase> cases = {
      {"5 m/s is 0.1 m a step", 0, 0, 5, 3, 0.3f},
      {"from 999.9 past 1000 in one step lands on -1000", 999.9f, 0, 10, 1, -1000},
      {"and goes on from there", 999.9f, 0, 10, 3, -999.6f},
      {"standing on 1000 exactly starts over too", 1000, 0, 0, 1, -1000},
      {"a negative speed is never wrapped", -999.95f, 0, -5, 10, -1000.95f},
      {"turned round, a positive speed goes towards -x", 10, 180, 5, 10, 9},
      {"speed 0 stands", 999.95f, 0, 0, 10, 999.95f},
  };
  for (const MoverCase& c : cases) {
    SCOPED_TRACE(c.what);
    hr::GameObject& car = Make("Car", {c.startX, 0.5f, -24});
    car.GetTransform().SetEulerAngles({0, c.yaw, 0});
    car.AddComponent<EnvMover>()->Speed = c.speed;
    for (int i = 0; i < c.steps; ++i) Frame(kStep);
    const Vec3 at = car.GetTransform().GetPosition();
    // Floats near 1000 lie about 0.00006 apart, so up to ten added steps gather rounding error;
    // the tolerance is far above that and still well below one 0.1 m step.
    EXPECT_NEAR(at.x, c.endX, 2e-3f);
    EXPECT_NEAR(at.y, 0.5f, 1e-5f);  // a wrap keeps y and z
    EXPECT_NEAR(at.z, -24, 1e-3f);
    runtime.Destroy(car);
    // A frame of no length adds no game time before the next case makes its own Car.
    Frame(0.0f);
  }
}

// Speed is left at its default here: 0.5 m in 0.1 s means the test relies on that default being 5
// m/s.
TEST_F(AmbientTest, EnvMoverMovesPerPhysicsStepAndNotWhileFrozen) {
  hr::GameObject& car = Make("Car");
  car.AddComponent<EnvMover>();
  Frame(0.1f);  // five steps
  EXPECT_NEAR(car.GetTransform().GetPosition().x, 0.5f, 1e-4f);
  runtime.SetTimeScale(0.0f);
  // A second's worth of frames, which would add another 5 m if the mover ignored the time scale.
  Frames(10);
  EXPECT_NEAR(car.GetTransform().GetPosition().x, 0.5f, 1e-4f);
}

// [SECTION] TireRotate

TEST_F(AmbientTest, TireRotateTurnsAboutItsOwnXAxis) {
  // The car is yawed so that the wheel's own x axis differs from the world's. The wheel's forward
  // starts along world +x, and a turn about the world x axis would leave it there instead of
  // pointing it down.
  hr::GameObject& car = Make("Car");
  car.GetTransform().SetEulerAngles({0, 90, 0});
  hr::GameObject* wheel = scene->CreateObject("Wheel", &car.GetTransform());
  wheel->AddComponent<TireRotate>()->speed = 90;
  Frames(10);  // a quarter turn
  // About its own x axis (the car's, pointing along world -z): its forward now points down.
  ExpectNear(wheel->GetTransform().Forward(), {0, -1, 0});
  // The axis of the turn must itself stay put; a wobble would show here.
  ExpectNear(wheel->GetTransform().Right(), {0, 0, -1});
}

// [SECTION] Timed removal

struct RemovalCase {
  const char* what;
  float destroyTime;
  // This and framesGone leave a gap around the exact moment: for 0.5 s they are 4 and 6, because
  // five added frames of 0.1 s may round to either side of the limit.
  int framesStillThere;  // frames of 0.1 s after which it is still there
  int framesGone;        // after which it has gone
};

TEST_F(AmbientTest, DestroyAfterRemovesItsObjectOnceItHasLivedItsTime) {
  const std::vector<RemovalCase> cases = {
      {"0: in its first frame", 0, 0, 1},
      {"0.5 s", 0.5f, 4, 6},
      {"a negative time: at once", -1, 0, 1},
  };
  for (const RemovalCase& c : cases) {
    SCOPED_TRACE(c.what);
    // The reference turns false once the object has been destroyed, so it can be tested after the
    // removal, where a plain pointer would dangle.
    hr::Ref<hr::GameObject> puff = &Make("Puff");
    puff->AddComponent<destroyAfter>()->destroyTime = c.destroyTime;
    Frames(c.framesStillThere);
    EXPECT_TRUE(puff);
    Frames(c.framesGone - c.framesStillThere);
    EXPECT_FALSE(puff);
    // Reached only when the removal failed; it keeps the leftover out of the next case.
    if (puff) runtime.Destroy(*puff);
  }
}

// Three frames before the freeze and three after make 0.6 s of game time, just past the limit. The
// fifty frozen frames would add 5 s if they counted.
TEST_F(AmbientTest, DestroyAfterCountsGameTimeOnly) {
  hr::Ref<hr::GameObject> puff = &Make("Puff");
  puff->AddComponent<destroyAfter>()->destroyTime = 0.5f;
  Frames(3);
  runtime.SetTimeScale(0.0f);
  Frames(50);
  EXPECT_TRUE(puff);
  runtime.SetTimeScale(1.0f);
  Frames(3);
  EXPECT_FALSE(puff);
}

TEST_F(AmbientTest, MGEDestroyThisTimedRemovesItsObjectThatLongAfterItStarts) {
  const std::vector<RemovalCase> cases = {
      {"0: at the end of its start frame", 0, 0, 1},
      {"1 s", 1, 9, 11},
  };
  for (const RemovalCase& c : cases) {
    SCOPED_TRACE(c.what);
    // By the second case 1.5 s have passed before its flash is made, so a 1 s limit counted from
    // the scene's start would already be over.
    Frames(7);  // made later than the scene's start: the time counts from its own
    hr::Ref<hr::GameObject> flash = &Make("Flash");
    flash->AddComponent<MGE_destroyThisTimed>()->destroyTime = c.destroyTime;
    Frames(c.framesStillThere);
    EXPECT_TRUE(flash);
    Frames(c.framesGone - c.framesStillThere);
    EXPECT_FALSE(flash);
    if (flash) runtime.Destroy(*flash);
  }
}

TEST_F(AmbientTest, ATimeThatIsNotANumberRemovesNothingAndSaysSoOnce) {
  hr::Ref<hr::GameObject> puff = &Make("Puff");
  puff->AddComponent<destroyAfter>()->destroyTime = kNaN;
  hr::Ref<hr::GameObject> flash = &Make("Flash");
  // Infinity would never be reached anyway, so the object surviving proves little here; the log
  // line is what shows that the value was rejected.
  flash->AddComponent<MGE_destroyThisTimed>()->destroyTime = std::numeric_limits<float>::infinity();
  Frames(20);
  EXPECT_TRUE(puff);
  EXPECT_TRUE(flash);
  EXPECT_EQ(Lines("destroyAfter on Puff: destroyTime is not a finite number; the removal skipped"), 1);
  EXPECT_EQ(Lines("MGE_destroyThisTimed on Flash: destroyTime is not a finite number; the timed removal skipped"), 1);
}

// [SECTION] Flickering light Blink

class BlinkTest : public AmbientTest {
protected:
  // The base set-up comes first because Make needs the scene it creates. The intensity is set
  // before the first frame, so the blink begins from 2.
  void SetUp() override {
    AmbientTest::SetUp();
    hr::GameObject& lamp = Make("Warning Lamp");
    light = lamp.AddComponent<hr::Light>();
    light->intensity = 2.0f;
    blink = lamp.AddComponent<FlickeringLightBlink>();
    Frame(0.0f);  // the scene starts at time 0
  }
  // Only runs forwards: a time already reached runs no frame and returns the present intensity.
  // The tests mostly sample at half seconds, midway between the changes on whole seconds.
  float At(double seconds) {
    RunUntil(seconds);
    return light->intensity;
  }
  hr::Light* light = nullptr;
  FlickeringLightBlink* blink = nullptr;
};

// The rise adds 8 to whatever is there, while the fall sets 0. That is why the first peak is 2 + 8
// = 10 and later ones are 0 + 8 = 8.
TEST_F(BlinkTest, TheAuthoredIntensityShowsForASecondThenPlusEightAndZeroAlternateEverySecond) {
  EXPECT_FLOAT_EQ(At(0.5), 2.0f);
  EXPECT_FLOAT_EQ(At(1.5), 10.0f);  // authored + 8 on the first rise
  EXPECT_FLOAT_EQ(At(2.5), 0.0f);
  EXPECT_FLOAT_EQ(At(3.5), 8.0f);
  EXPECT_FLOAT_EQ(At(4.5), 0.0f);
  EXPECT_FLOAT_EQ(At(5.5), 8.0f);
}

// The flag is read after the 0-step, not continuously: cleared at 7.5 s, it takes effect when the
// light falls to 0 at 8 s.
TEST_F(BlinkTest, TurnedOffAtEightItStaysAtEightUntilTheNextCheckThenZeroAndTheRoutineEnds) {
  EXPECT_FLOAT_EQ(At(7.5), 8.0f);
  blink->flickering = false;
  EXPECT_FLOAT_EQ(At(7.9), 8.0f);
  EXPECT_FLOAT_EQ(At(8.5), 0.0f);  // the 0-step came, then the check ended it
  light->intensity = 3.0f;         // nothing changes it any more
  blink->flickering = true;        // not even turned back on: the routine has ended
  EXPECT_FLOAT_EQ(At(12.5), 3.0f);
}

TEST_F(BlinkTest, TheBlinkingWaitsWhileTheGameIsFrozen) {
  EXPECT_FLOAT_EQ(At(1.5), 10.0f);
  runtime.SetTimeScale(0.0f);
  // Counts frames instead of using At, because RunUntil waits for game time and would loop forever
  // while the time scale is 0.
  Frames(30);
  EXPECT_FLOAT_EQ(light->intensity, 10.0f);
  runtime.SetTimeScale(1.0f);
  EXPECT_FLOAT_EQ(At(2.5), 0.0f);
}

// The flag is cleared before any frame has run, so the routine finds it off at its first look,
// unlike in BlinkTest, where blinking is already under way.
TEST_F(AmbientTest, TheBlinkOffAtTheStartNeverChangesTheLight) {
  hr::GameObject& lamp = Make("Lamp");
  auto* light = lamp.AddComponent<hr::Light>();
  light->intensity = 2.0f;
  lamp.AddComponent<FlickeringLightBlink>()->flickering = false;
  RunUntil(5);
  EXPECT_FLOAT_EQ(light->intensity, 2.0f);
}

TEST_F(AmbientTest, TheBlinkWithoutALightOrLosingItSaysSoAndStops) {
  Make("Bare").AddComponent<FlickeringLightBlink>();
  hr::GameObject& lamp = Make("Lamp");
  auto* light = lamp.AddComponent<hr::Light>();
  lamp.AddComponent<FlickeringLightBlink>();
  RunUntil(0.5);
  // Only the Light goes; the lamp and its blink stay. At 0.5 s this falls before the first change,
  // so the routine meets the loss when it next needs the light.
  runtime.Destroy(*light);
  RunUntil(5);
  EXPECT_EQ(Lines("Flickering light Blink on Bare: no Light on the object; the blinking skipped"), 1);
  EXPECT_EQ(Lines("Flickering light Blink on Lamp: its Light has gone; the blinking skipped"), 1);
}

// [SECTION] ToEnableDisable

TEST_F(AmbientTest, APressShowsThenHidesSkippingEmptyEntriesAndLogsButtonCalled) {
  hr::GameObject& day = Make("Day");
  day.SetActive(false);
  hr::GameObject& night = Make("Night");
  hr::GameObject& both = Make("Both");  // in both lists: hidden last
  both.SetActive(false);
  hr::GameObject& gone = Make("Gone");
  auto* button = Make("Button").AddComponent<ToEnableDisable>();
  button->ToEnable = {&day, &gone, &both};
  button->ToDisable = {&night, nullptr, &both};
  // Destroyed after being listed, so the entry must read as empty, just like the plain null in the
  // other list. Entries are numbered from 0 in the messages.
  runtime.Destroy(gone);
  Frame();

  // Shows the first list before hiding the second; the other order would leave Both active.
  button->OnPressed();
  EXPECT_TRUE(day.IsActiveSelf());
  EXPECT_FALSE(night.IsActiveSelf());
  EXPECT_FALSE(both.IsActiveSelf());
  EXPECT_EQ(Lines("ToEnableDisable on Button: ToEnable entry 1 is empty; showing it skipped"), 1);
  EXPECT_EQ(Lines("ToEnableDisable on Button: ToDisable entry 1 is empty; hiding it skipped"), 1);
  // Stops the test here if nothing was logged, since back() on an empty history is undefined.
  ASSERT_FALSE(hr::Log::History().empty());
  EXPECT_EQ(hr::Log::History().back(), "Button called");
}

// [SECTION] Bad speeds

TEST_F(AmbientTest, SpeedsThatAreNotFiniteMoveNothingAndSayOnce) {
  hr::GameObject& car = Make("Car", {3, 0, 0});
  car.AddComponent<EnvMover>()->Speed = kNaN;
  hr::GameObject& wheel = Make("Wheel");
  wheel.AddComponent<TireRotate>()->speed = -std::numeric_limits<float>::infinity();
  Frames(10);
  ExpectNear(car.GetTransform().GetPosition(), {3, 0, 0});
  ExpectNear(wheel.GetTransform().Forward(), {0, 0, 1});
  EXPECT_EQ(Lines("EnvMover on Car: Speed is not a finite number; the move skipped"), 1);
  EXPECT_EQ(Lines("TireRotate on Wheel: speed is not a finite number; the turn skipped"), 1);
}

}  // namespace
}  // namespace scene_test

// Riding the lifts by touch: a car volume offers the context buttons of the rides it allows, a
// press of one rides as the key would, and the module's pointer button does not fire meanwhile.
#include <memory>

#include "graphs/lift_make_your_lift.h"
#include "graphs/lift_module.h"
#include "platform/touch/TouchControls.h"
#include "platform/touch/TouchLayout.h"
#include "tests/graphs/GraphsFixture.h"

namespace hr::test {
namespace {

constexpr float kRise = 3.2f;

class LiftTouchTest : public GraphsTest {
protected:
  void SetUp() override {
    GraphsTest::SetUp();
    touch = std::make_unique<TouchControls>(runtime);
    Object("MobileControls", {0, 0, 0})->AddComponent<TouchLayout>();
    player = Object("First Person Controller", {0, 0, 0});
  }
  void TearDown() override { touch.reset(); }
  static float Y(const GameObject* object) { return object->GetTransform().GetPosition().y; }
  bool Offered(std::string_view name) const { return touch->IsContextButtonOffered(name); }
  // Taps the context button as a finger would, then the stay report of `volume` in that frame.
  void TouchRide(std::string_view name, GameObject& volume) {
    TouchControls::TapButton(runtime, name);
    Frames(1);
    Stay(*player, volume);
  }

  std::unique_ptr<TouchControls> touch;
  GameObject* player = nullptr;
};

TEST_F(LiftTouchTest, EachCarVolumeOffersTheRidesItAllowsAndATapRidesThem) {
  GameObject* root = Object("Lift", {0, 0, 0});
  GameObject* car = Object("lift_active", {0, 0, 0}, root);
  const char* names[3] = {"detect_lift_1st", "detect_lift_middle", "detect_lift_last"};
  GameObject* rides[3] = {};
  for (int i = 0; i < 3; ++i) {
    GameObject* floor = Object("Floor", {0, kRise * float(i), 0}, root);
    rides[i] = Volume(names[i], {0, kRise * float(i), 0}, floor);
    Volume("detect_floor", {0, kRise * float(i), 0}, floor, {2, 2, 2}, {0, 1, 2.5f});
  }
  root->AddComponent<lift_make_your_lift_Component>();
  Frames(1);
  EXPECT_FALSE(Offered("LiftUp"));
  EXPECT_FALSE(Offered("LiftDown"));

  struct Case {
    int volume;
    bool up, down;
  };
  for (const Case& c : {Case{0, true, false}, Case{1, true, true}, Case{2, false, true}}) {
    SCOPED_TRACE(names[c.volume]);
    Stay(*player, *rides[c.volume]);
    EXPECT_EQ(Offered("LiftUp"), c.up);
    EXPECT_EQ(Offered("LiftDown"), c.down);
    Seconds(0.4f);  // no more stay reports: the offer lapses
    EXPECT_FALSE(Offered("LiftUp") || Offered("LiftDown"));
  }

  TouchRide("LiftDown", *rides[0]);  // not a ride of the bottom floor
  Seconds(2.2f);
  EXPECT_FLOAT_EQ(Y(car), 0.0f);
  TouchRide("LiftUp", *rides[0]);
  Seconds(2.2f);
  EXPECT_NEAR(Y(car), kRise, 1e-4f);
  TouchRide("LiftDown", *rides[1]);
  Seconds(2.2f);
  EXPECT_NEAR(Y(car), 0.0f, 1e-4f);
}

TEST_F(LiftTouchTest, TheModuleRidesOnUseAndItsPointerPressDoesNotFire) {
  GameObject* root = Object("Lift Module", {0, 0, 0});
  GameObject* car = Object("lift_active", {0, 0, 0}, root);
  Volume("detect_01", {0, 0, 2.5f}, root);
  Volume("detect_02", {0, kRise, 2.5f}, root);
  GameObject* bottom = Volume("detect_lift_01", {0, 0, 0}, root);
  Volume("detect_lift_02", {0, kRise, 0}, root);
  root->AddComponent<lift_module_Component>();
  Frames(1);

  input.PressKey(KeyCode::Mouse0);
  Frames(1);
  EXPECT_TRUE(TouchControls::GetButton(runtime, "F")) << "away from the lift the button fires";
  input.ReleaseKey(KeyCode::Mouse0);
  Frames(1);

  Stay(*player, *bottom);
  EXPECT_TRUE(Offered("Use"));
  input.PressKey(KeyCode::Mouse0);
  Frames(1);
  EXPECT_FALSE(TouchControls::GetButton(runtime, "F")) << "the press works the lift";
  input.ReleaseKey(KeyCode::Mouse0);
  Frames(1);

  TouchRide("Use", *bottom);
  Seconds(2.2f);
  EXPECT_NEAR(Y(car), kRise, 1e-4f);
}

}  // namespace
}  // namespace hr::test

// The two-stop lift module: calls, rides on the primary pointer button with a stay report in
// the same frame, both car volumes at once, and several module graphs on one car.
#include "graphs/lift_module.h"
#include "tests/graphs/GraphsFixture.h"

namespace hr::test {
namespace {

constexpr float kRise = 3.2f;

class LiftModuleTest : public GraphsTest {
protected:
  struct Module {
    GameObject* root;
    GameObject* car;
    GameObject* call01;
    GameObject* call02;
    GameObject* ride01;
    GameObject* ride02;
  };
  // A module at `x`: the car at the root, the volumes as direct children of the root.
  Module Build(float x) {
    Module m;
    m.root = Object("Lift Module", {x, 0, 0});
    m.car = Object("lift_active", {x, 0, 0}, m.root);
    m.call01 = Volume("detect_01", {x, 0, 2.5f}, m.root);
    m.call02 = Volume("detect_02", {x, kRise, 2.5f}, m.root);
    m.ride01 = Volume("detect_lift_01", {x, 0, 0}, m.root);
    m.ride02 = Volume("detect_lift_02", {x, kRise, 0}, m.root);
    return m;
  }
  lift_module_Component* Graph(const char* name) {
    return Object(name, {0, 0, -5})->AddComponent<lift_module_Component>();
  }
  static float Y(const GameObject* object) { return object->GetTransform().GetPosition().y; }

  GameObject* player = nullptr;
};

TEST_F(LiftModuleTest, CallsBringTheCarAndAPressRidesOnlyWithAStayReportInItsFrame) {
  const Module m = Build(10);
  player = Object("First Person Controller", {0, 0, 0});
  Graph("Module Graph");
  Frames(1);
  Enter(*player, *m.call02);
  EXPECT_FLOAT_EQ(Y(m.car), kRise);
  Enter(*player, *m.call01);
  EXPECT_FLOAT_EQ(Y(m.car), 0.0f);
  EXPECT_FLOAT_EQ(m.car->GetTransform().GetPosition().z, 2.5f) << "to the volume's position";
  m.car->GetTransform().SetPosition({10, 0, 0});

  Tap(KeyCode::Mouse0);
  Frames(1);  // pressed, but no stay report came in that frame
  Stay(*player, *m.ride01);
  Seconds(2.2f);
  EXPECT_FLOAT_EQ(Y(m.car), 0.0f);

  Tap(KeyCode::Mouse0);
  Stay(*player, *m.ride01);
  Seconds(1.0f);
  EXPECT_NEAR(Y(m.car), kRise / 2, 1e-4f);
  Seconds(1.2f);
  EXPECT_NEAR(Y(m.car), kRise, 1e-4f);

  Tap(KeyCode::Mouse0);
  Stay(*player, *m.ride02);
  Seconds(2.2f);
  EXPECT_NEAR(Y(m.car), 0.0f, 1e-4f) << "back to the root's position";
}

TEST_F(LiftModuleTest, StandingInBothCarVolumesAPressEndsAtTheRoot) {
  const Module m = Build(0);
  player = Object("First Person Controller", {0, 0, 0});
  Graph("Module Graph");
  Frames(1);
  m.car->GetTransform().SetPosition({0, kRise / 2, 0});
  Tap(KeyCode::Mouse0);
  Stay(*player, *m.ride01);
  Stay(*player, *m.ride02);
  Seconds(1.0f);
  EXPECT_NEAR(Y(m.car), kRise / 4, 1e-4f) << "the downward ride is advanced last";
  Seconds(1.2f);
  EXPECT_NEAR(Y(m.car), 0.0f, 1e-4f);
}

TEST_F(LiftModuleTest, EveryModuleGraphAnswersEveryModulesVolumes) {
  const Module a = Build(0);
  const Module b = Build(10);
  player = Object("First Person Controller", {0, 0, 0});
  Graph("Module Graph A");
  Graph("Module Graph B");
  Frames(1);
  Tap(KeyCode::Mouse0);
  Stay(*player, *b.ride01);  // both graphs start the same ride on b's car
  Seconds(1.0f);
  EXPECT_NEAR(Y(b.car), kRise / 2, 1e-4f) << "as if one graph had";
  EXPECT_FLOAT_EQ(Y(a.car), 0.0f);
  Seconds(1.2f);
  EXPECT_NEAR(Y(b.car), kRise, 1e-4f);
}

}  // namespace
}  // namespace hr::test

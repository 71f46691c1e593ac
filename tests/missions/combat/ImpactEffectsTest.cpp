/*
 * Checks the marks shots leave on surfaces, the short-lived puffs beside them, and the camera's
 * shake. The effects tests share one fixture, which fetches the scene's single effects set and
 * puts up a wall to shoot at. They add effects directly, without a gun, then tick the runtime and
 * read back counts and the pooled objects, found by name. The shake test uses the plain combat
 * fixture, since it must begin without a camera.
 */
#include <gtest/gtest.h>

#include "engine/render/Camera.h"
#include "missions/combat/CameraShake.h"
#include "missions/combat/ImpactEffects.h"
#include "tests/missions/combat/CombatFixture.h"

namespace combat_test {
namespace {

class ImpactEffectsTest : public CombatTest {
protected:
  void SetUp() override {
    CombatTest::SetUp();
    effects = ImpactEffects::For(*scene);
    ASSERT_TRUE(effects);
    wall = Box("Wall", {0, 1.5f, 10}, {4, 3, 0.2f});
  }
  // The wall is 0.2 thick around z = 10, so 9.9 is its near face and the normal points back along
  // -Z. Each hole lies 0.1 further along x, so a hole's position tells which shot made it.
  void Shoot(hr::GameObject* surface, int times = 1) {
    for (int i = 0; i < times; ++i) {
      effects->AddHole({0.1f * i, 1.5f, 9.9f}, {0, 0, -1}, surface);
    }
  }

  ImpactEffects* effects = nullptr;
  hr::GameObject* wall = nullptr;
};

TEST_F(ImpactEffectsTest, HolesComeFromAFixedPoolAndTheOldestMakesRoom) {
  EXPECT_EQ(ImpactEffects::For(*scene), effects) << "one set per scene";
  // Counted after SetUp has fetched the effects, so objects made for the pool by then are not
  // taken for growth.
  const std::size_t objects = scene->GetObjectCount();
  Shoot(wall, ImpactEffects::kHoleCount + 10);
  runtime.Tick(kFrame);
  EXPECT_EQ(effects->GetHoleCount(), ImpactEffects::kHoleCount);
  EXPECT_EQ(scene->GetObjectCount(), objects) << "nothing is made while shooting";
  hr::GameObject* newest = scene->FindByName("Hole 9");
  ASSERT_TRUE(newest);
  // Shots count from 0, so the last has index 57 and x = 5.7; with 48 slots, 57 wraps round to
  // slot 9.
  EXPECT_NEAR(newest->GetTransform().GetPosition().x, 0.1f * (ImpactEffects::kHoleCount + 9), 1e-4f)
      << "the 58th hole took the 10th slot";
  EXPECT_LT(newest->GetTransform().GetPosition().z, 9.9f) << "lifted off the wall, towards the shooter";
}

// A hole never outlives what it sits on, and none is made on what cannot be seen.
TEST_F(ImpactEffectsTest, AHoleGoesWithItsSurface) {
  struct Case {
    const char* what;
    void (*change)(hr::Runtime&, hr::GameObject&);
  };
  const Case cases[] = {
      {"hidden", [](hr::Runtime&, hr::GameObject& o) { o.SetActive(false); }},
      {"destroyed", [](hr::Runtime& r, hr::GameObject& o) { r.Destroy(o); }},
      {"moved", [](hr::Runtime&, hr::GameObject& o) { o.GetTransform().SetPosition({0, 1.5f, 11}); }},
  };
  for (const Case& c : cases) {
    hr::GameObject* surface = Box(c.what, {0, 1.5f, 10}, {4, 3, 0.2f});
    Shoot(surface, 3);
    runtime.Tick(kFrame);
    ASSERT_EQ(effects->GetHoleCount(), 3) << c.what;
    c.change(runtime, *surface);
    runtime.Tick(kFrame);
    runtime.Tick(kFrame);
    // The count must fall back to 0 here, or the next case would not find exactly 3.
    EXPECT_EQ(effects->GetHoleCount(), 0) << c.what;
  }
  wall->SetActive(false);
  Shoot(wall);
  Shoot(nullptr);
  // No tick runs after these shots, so the count has to be right without waiting for an update.
  EXPECT_EQ(effects->GetHoleCount(), 0) << "nothing on a hidden or missing surface";
}

TEST_F(ImpactEffectsTest, PuffsGrowAndAreGoneAfterTheirTime) {
  effects->AddPuff({0, 1.5f, 9.9f}, {0, 0, -1}, true);
  effects->AddPuff({0, 1.5f, 9.9f}, {0, 0, -1}, false);
  runtime.Tick(kFrame);
  EXPECT_EQ(effects->GetPuffCount(), 2);
  hr::GameObject* puff = scene->FindByName("Puff 0");
  ASSERT_TRUE(puff);
  const float early = puff->GetTransform().GetLocalScale().x;
  Run(ImpactEffects::kPuffSeconds * 0.5f);
  EXPECT_GT(puff->GetTransform().GetLocalScale().x, early);
  // With the half above, this makes one and a half lifetimes.
  Run(ImpactEffects::kPuffSeconds);
  EXPECT_EQ(effects->GetPuffCount(), 0);
  EXPECT_FALSE(puff->IsActiveSelf());
}

TEST_F(CombatTest, CameraShakeDiesAwayAndLeavesAStillCameraWhereItWas) {
  EXPECT_EQ(CameraShake::For(runtime), nullptr) << "no camera, nothing to shake";
  hr::GameObject* eye = Object("Eye", {1, 2, 3});
  eye->SetTag("MainCamera");
  eye->AddComponent<hr::Camera>();
  runtime.Tick(kFrame);
  CameraShake* shake = CameraShake::For(runtime);
  ASSERT_TRUE(shake);
  EXPECT_EQ(CameraShake::For(runtime), shake);
  shake->AddTrauma(0.7f);
  shake->AddTrauma(0.7f);
  // 0.7 twice would be 1.4; trauma stops at 1.
  EXPECT_FLOAT_EQ(shake->GetTrauma(), 1.0f);
  runtime.Tick(kFrame);
  EXPECT_GT(glm::length(eye->GetTransform().GetPosition() - hr::Vec3(1, 2, 3)), 1e-4f) << "it shakes";
  Run(1.0f);
  EXPECT_EQ(shake->GetTrauma(), 0.0f);
  runtime.Tick(kFrame);
  EXPECT_NEAR(glm::length(eye->GetTransform().GetPosition() - hr::Vec3(1, 2, 3)), 0.0f, 1e-5f)
      << "no drift: the still camera is back where it stood";
  // A quaternion and its negative are the same rotation, hence the absolute value.
  EXPECT_NEAR(std::abs(glm::dot(eye->GetTransform().GetRotation(), hr::Quat(1, 0, 0, 0))), 1.0f, 1e-5f);
}

}  // namespace
}  // namespace combat_test

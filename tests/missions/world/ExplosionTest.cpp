/*
 * Runs one ExplosionBurst on a bare runtime, frame by frame, and judges it by the scene's object
 * count, the flight of one debris piece and one smoke puff, and the count again once the smoke's
 * lifetime has passed.
 */
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "missions/world/ExplosionBurst.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;

TEST(ExplosionTest, TheFireballDebrisAndSmokeAreThrownOutAndFreedAtTheEndOfTheirLives) {
  hr::Log::SetEcho(false);
  hr::Runtime runtime;
  hr::Scene& scene = runtime.CreateActiveScene("blast");
  const std::size_t objects = scene.GetObjectCount();
  hr::GameObject* blast = scene.CreateObject("Blast");
  blast->GetTransform().SetPosition({0, 1, 0});
  auto* burst = blast->AddComponent<ExplosionBurst>();
  runtime.Tick(kFrame);
  EXPECT_EQ(scene.GetObjectCount(), objects + 1 + burst->debrisCount + burst->smokeCount);
  hr::GameObject* debris = scene.FindByName("Blast Debris 0");
  hr::GameObject* smoke = scene.FindByName("Blast Smoke 0");
  ASSERT_TRUE(debris && smoke);
  // Eighteen frames of 1/60 s give the pieces 0.3 s of flight.
  for (int i = 0; i < 18; ++i) runtime.Tick(kFrame);
  EXPECT_GT(glm::length(debris->GetTransform().GetPosition() - hr::Vec3(0, 1, 0)), 0.5f) << "thrown out";
  EXPECT_GT(smoke->GetTransform().GetPosition().y, 1.1f) << "the smoke rises";
  const float seconds = burst->smokeSeconds + 0.2f;
  for (int i = 0; i < static_cast<int>(seconds / kFrame); ++i) runtime.Tick(kFrame);
  // The count was taken before Blast was made, so the object carrying the burst must be gone as
  // well.
  EXPECT_EQ(scene.GetObjectCount(), objects) << "fireball, debris and smoke all gone";
}

}  // namespace

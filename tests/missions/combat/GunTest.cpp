// Guns: shot pacing by rate at any frame rate, the clip, what the shot ray may strike and the hit
// it delivers, the fire announcements, the recoil, and bad rates.
#include <cmath>
#include <vector>

#include "engine/core/Registration.h"
#include "engine/render/Material.h"
#include "missions/combat/Gun.h"
#include "missions/combat/GunEffects.h"
#include "platform/kit/CharacterHealth.h"
#include "platform/kit/HitReceiver.h"
#include "tests/missions/combat/CombatFixture.h"

namespace combat_test {
namespace {

// What the gun tells its own object.
class ShotLog : public hr::Component {
public:
  struct Frame {
    std::vector<float> delays;
  };
  std::vector<Frame> frames{1};
  std::vector<GunShot> shots;

  void OnFire(const float& delay) { frames.back().delays.push_back(delay); }
  void OnShot(const GunShot& shot) { shots.push_back(shot); }
  void NextFrame() { frames.emplace_back(); }
  int Fired() const {
    int count = 0;
    for (const Frame& frame : frames) count += static_cast<int>(frame.delays.size());
    return count;
  }
};

const auto kShotLog = hr::Registration<ShotLog>("CombatShotLog")
                          .Message<float>("OnFire", &ShotLog::OnFire)
                          .Message<GunShot>("OnShot", &ShotLog::OnShot);

// Takes hits only through the typed call: it registers no "OnHit".
class TypedOnlyReceiver : public hr::Component, public hr::HitReceiver {
public:
  int hits = 0;
  void ReceiveHit(const hr::Hit&) override { ++hits; }
};

const auto kTypedOnly = hr::Registration<TypedOnlyReceiver>("CombatTypedOnlyReceiver");

// A shooter at the origin facing +Z with a gun at head height; targets stand along +Z.
class GunTest : public CombatTest {
protected:
  void SetUp() override {
    CombatTest::SetUp();
    Build({0, 0, 0});
  }
  void Build(const hr::Vec3& at) {
    shooter = Object("Shooter", at);
    shooterLog = shooter->AddComponent<MessageLog>();
    hr::GameObject* weapon = Object("Rifle", at + hr::Vec3(0, 1.5f, 0), shooter);
    gun = weapon->AddComponent<Gun>();
    gun->Character = shooter;
    gun->RayLayer = hr::LayerMask::All();
    gun->Clip = gun->ClipSize = 100;
    shots = weapon->AddComponent<ShotLog>();
    Aim(at + hr::Vec3(0, 1.5f, 20));
  }

  hr::GameObject* Target(const hr::Vec3& position) {
    hr::GameObject* target = Box("Target", position, {1, 2, 1});
    targetLog = target->AddComponent<MessageLog>();
    return target;
  }
  void Aim(const hr::Vec3& point) {
    gun->SetTarget(point);
    gun->UpdateAimOrigin();
    gun->UpdateIntendedRotation();
  }
  // Frames in which the holder allows firing and asks for a shot, as a motor does.
  void HoldFire(int frames, float frameSeconds = kFrame) {
    for (int i = 0; i < frames; ++i) {
      gun->Allow(true);
      gun->Fire();
      shots->NextFrame();
      runtime.Tick(frameSeconds);
    }
  }

  hr::GameObject* shooter = nullptr;
  MessageLog* shooterLog = nullptr;
  MessageLog* targetLog = nullptr;
  Gun* gun = nullptr;
  ShotLog* shots = nullptr;
};

TEST_F(GunTest, SevenShotsASecondAtSixtyFramesPerSecond) {
  HoldFire(60);
  EXPECT_EQ(shots->Fired(), 7);
  for (const ShotLog::Frame& frame : shots->frames) {
    ASSERT_LE(frame.delays.size(), 1u);
    for (float delay : frame.delays) EXPECT_EQ(delay, 0.0f);
  }
  EXPECT_EQ(gun->Clip, 93);
}

TEST_F(GunTest, ASlowFrameLetsSeveralShotsLeaveWithTheirDelays) {
  HoldFire(10, 0.2f);  // 5 frames per second, for two seconds
  EXPECT_EQ(shots->Fired(), 14);
  int doubles = 0;
  for (std::size_t i = 1; i < shots->frames.size(); ++i) {
    const std::vector<float>& delays = shots->frames[i].delays;
    ASSERT_GE(delays.size(), 1u) << "frame " << i;
    ASSERT_LE(delays.size(), 2u) << "frame " << i;
    EXPECT_EQ(delays[0], 0.0f);
    if (delays.size() == 2) {
      ++doubles;
      EXPECT_NEAR(delays[1], 1.0f / 7.0f, 1e-6f);
    }
  }
  EXPECT_GT(doubles, 0);
  EXPECT_EQ(gun->GetFireWait() >= 0.0f, true);
}

TEST_F(GunTest, AnEmptyClipOnlyLetsTimePassUntilReloaded) {
  Target({0, 1, 10});
  gun->Clip = 0;
  gun->ClipSize = 12;
  HoldFire(30);
  EXPECT_EQ(shots->Fired(), 0);
  EXPECT_TRUE(shots->shots.empty());
  EXPECT_TRUE(targetLog->hits.empty());
  EXPECT_TRUE(gun->IsClipEmpty());

  gun->Reload();
  EXPECT_EQ(gun->Clip, 12);
  // The passes over the empty clip kept the pace: the next shot comes within one interval.
  int frames = 0;
  while (shots->Fired() == 0 && frames < 20) {
    HoldFire(1);
    ++frames;
  }
  EXPECT_LE(frames, 9);
  EXPECT_EQ(shots->Fired(), 1);
  EXPECT_EQ(targetLog->hits.size(), 1u);
  EXPECT_EQ(gun->Clip, 11);
}

TEST_F(GunTest, AHitCarriesThePointTheReverseDirectionTheDamageAndTheHolder) {
  Target({0, 1.5f, 10});
  gun->Damage = 35.0f;
  HoldFire(1);
  ASSERT_EQ(targetLog->hits.size(), 1u);
  const hr::Hit& hit = targetLog->hits[0];
  EXPECT_NEAR(hit.Position.z, 9.5f, 1e-3f);
  EXPECT_NEAR(hit.Position.y, 1.5f, 1e-3f);
  EXPECT_NEAR(hit.Normal.z, -1.0f, 1e-4f);
  EXPECT_FLOAT_EQ(hit.Damage, 35.0f);
  EXPECT_EQ(hit.Attacker.Get(), shooter);
  ASSERT_EQ(shots->shots.size(), 1u);
  EXPECT_TRUE(shots->shots[0].Delivered);
}

// What stands first on the ray decides: the holder's own body, a trigger volume, something past
// the range deliver nothing to the target. One lane per case, side by side.
TEST_F(GunTest, OnlyTheFirstSolidThingInRangeThatIsNotTheHolderIsStruck) {
  struct Case {
    const char* name;
    bool ownBodyInFront;
    bool triggerInFront;
    float distance;
    bool expectHit;
  };
  const Case cases[] = {
      {"clear line", false, false, 50.0f, true},
      {"own collider first", true, false, 50.0f, false},
      {"trigger first", false, true, 50.0f, false},
      {"target out of range", false, false, 8.0f, false},
  };
  struct Lane {
    Gun* gun;
    MessageLog* shooter;
    MessageLog* target;
    ShotLog* shots;
  };
  std::vector<Lane> lanes;
  float x = 10.0f;
  for (const Case& c : cases) {
    Build({x, 0, 0});
    Target({x, 1.5f, 10});
    if (c.ownBodyInFront) shooter->AddComponent<hr::BoxCollider>()->center = {0, 1.5f, 2};
    if (c.triggerInFront) Box("Zone", {x, 1.5f, 5}, {2, 4, 1}, true);
    gun->Distance = c.distance;
    lanes.push_back({gun, shooterLog, targetLog, shots});
    x += 10.0f;
  }
  for (int frame = 0; frame < 2; ++frame) {
    for (const Lane& lane : lanes) {
      lane.gun->Allow(true);
      lane.gun->Fire();
    }
    runtime.Tick(kFrame);
  }
  for (std::size_t i = 0; i < lanes.size(); ++i) {
    SCOPED_TRACE(cases[i].name);
    EXPECT_EQ(lanes[i].target->hits.size(), cases[i].expectHit ? 1u : 0u);
    EXPECT_TRUE(lanes[i].shooter->hits.empty());
    EXPECT_EQ(lanes[i].shots->Fired(), 1);  // the shot left either way
  }
}

TEST_F(GunTest, ACustomOriginIgnoresHitsCloserThanItsOffset) {
  hr::GameObject* cover = Box("Cover", {0, 1.5f, 1.0f}, {2, 1, 0.2f});
  auto* coverLog = cover->AddComponent<MessageLog>();
  Target({0, 1.5f, 10});
  // Firing over cover from a point 2 m ahead of the aim origin: the cover lies behind it.
  gun->SetFireFrom({0, 1.5f, 2.0f});
  HoldFire(1);
  EXPECT_TRUE(coverLog->hits.empty());
  EXPECT_EQ(targetLog->hits.size(), 1u);

  gun->StopFiringFromCustom();
  HoldFire(10);
  EXPECT_EQ(coverLog->hits.size(), 1u);
}

// A custom origin behind the weapon (over the holder's shoulder): what lies between that origin
// and the weapon is behind the shot and takes nothing; what lies past the offset is struck. One
// lane per case, side by side.
TEST_F(GunTest, ACustomOriginBehindTheWeaponPassesWhatLiesWithinItsOffset) {
  struct Case {
    const char* name;
    float boxZ;  // the box's centre; the custom origin is 2 m behind the weapon at z = 0
    bool delivered;
  };
  const Case cases[] = {
      {"between the origin and the weapon", -1.0f, false},
      {"just past the weapon", 0.5f, true},
  };
  struct Lane {
    Gun* gun;
    MessageLog* box;
    ShotLog* shots;
  };
  std::vector<Lane> lanes;
  float x = 10.0f;
  for (const Case& c : cases) {
    Build({x, 0, 0});
    hr::GameObject* box = Box("Box", {x, 1.5f, c.boxZ}, {2, 1, 0.2f});
    lanes.push_back({gun, box->AddComponent<MessageLog>(), shots});
    gun->SetFireFrom({x, 1.5f, -2.0f});
    x += 10.0f;
  }
  for (const Lane& lane : lanes) {
    lane.gun->Allow(true);
    lane.gun->Fire();
  }
  runtime.Tick(kFrame);
  for (std::size_t i = 0; i < lanes.size(); ++i) {
    SCOPED_TRACE(cases[i].name);
    ASSERT_EQ(lanes[i].shots->shots.size(), 1u);
    EXPECT_TRUE(lanes[i].shots->shots[0].Struck);
    EXPECT_EQ(lanes[i].shots->shots[0].Delivered, cases[i].delivered);
    EXPECT_EQ(lanes[i].box->hits.size(), cases[i].delivered ? 1u : 0u);
  }
}

// Bad data: a rate far beyond the frame rate. The frame lets the cap's worth of shots leave and
// drops the rest instead of casting thousands of rays.
TEST_F(GunTest, AHugeRateLetsAtMostTheCapLeaveInOneFrame) {
  gun->Rate = 1e6f;
  gun->Clip = gun->ClipSize = 1000;
  HoldFire(1);
  EXPECT_EQ(shots->Fired(), Gun::kMaxShotsPerFrame);
  EXPECT_EQ(static_cast<int>(shots->shots.size()), Gun::kMaxShotsPerFrame);
  EXPECT_EQ(gun->Clip, 1000 - Gun::kMaxShotsPerFrame);
  EXPECT_EQ(gun->GetFireWait(), 0.0f);
  HoldFire(1);
  EXPECT_EQ(shots->Fired(), 2 * Gun::kMaxShotsPerFrame) << "and again the next frame";
}

// The gun calls typed receivers (the kit's health; one that registers no message at all) and
// sends the others "OnHit" by name: each hears the shot once.
TEST_F(GunTest, AShotReachesTypedReceiversAndNamedListenersOnce) {
  hr::GameObject* target = Target({0, 1.5f, 10});
  auto* health = target->AddComponent<hr::CharacterHealth>();
  auto* typedOnly = target->AddComponent<TypedOnlyReceiver>();
  gun->Damage = 30.0f;
  HoldFire(1);
  EXPECT_EQ(targetLog->hits.size(), 1u);
  EXPECT_FLOAT_EQ(health->Health, 70.0f);
  EXPECT_EQ(typedOnly->hits, 1);
  EXPECT_EQ(gun->GetDeliveredHits(), 1);
}

TEST_F(GunTest, AFireRequestAfterAPauseShootsInTheSameFrame) {
  HoldFire(3);
  runtime.Tick(kFrame);  // nobody fires for a while
  for (int i = 0; i < 30; ++i) {
    runtime.Tick(kFrame);
    EXPECT_GE(gun->GetFireWait(), 0.0f);
  }
  EXPECT_EQ(gun->GetFireWait(), 0.0f);
  const int before = shots->Fired();
  HoldFire(1);
  EXPECT_EQ(shots->Fired(), before + 1);
}

TEST_F(GunTest, FiringIsAnnouncedToTheHolderWhenItStartsAndStops) {
  HoldFire(5);
  EXPECT_EQ(shooterLog->startGunFire, 1);
  EXPECT_EQ(shooterLog->stopGunFire, 0);
  gun->CancelFire();  // the holder lets go of the trigger
  runtime.Tick(kFrame);
  EXPECT_EQ(shooterLog->stopGunFire, 1);

  // A request the holder does not allow is not firing.
  gun->Allow(false);
  gun->Fire();
  runtime.Tick(kFrame);
  EXPECT_EQ(shooterLog->startGunFire, 1);
  EXPECT_EQ(shots->Fired(), 1);
}

TEST_F(GunTest, ARateOfZeroOrBelowNeverFires) {
  for (float rate : {0.0f, -3.0f, NAN}) {
    SCOPED_TRACE(rate);
    gun->Rate = rate;
    const int before = shots->Fired();
    HoldFire(20);
    EXPECT_EQ(shots->Fired(), before);
    EXPECT_EQ(gun->GetFireWait(), 0.0f);
    EXPECT_FALSE(std::isnan(gun->GetRecoilIntensity()));
  }
}

TEST_F(GunTest, RecoilBuildsOverTheAttackStaysWithinTheLimitAndDecays) {
  gun->RecoilSettings = {.Strength = 0.1f, .AttackTime = 0.05f, .DecayTime = 0.25f,
                         .UpForce = 0.5f, .Limit = 0.08f};
  HoldFire(1);
  EXPECT_EQ(glm::length(gun->GetRecoilOffset()), 0.0f);  // the impulse starts next frame
  EXPECT_EQ(gun->GetPendingRecoilImpulses(), 1u);
  runtime.Tick(kFrame);
  const hr::Vec3 kicked = gun->GetRecoilOffset();
  EXPECT_GT(glm::length(kicked), 0.0f);
  // Half back along the shot (-Z), half up.
  EXPECT_GT(kicked.y, 0.0f);
  EXPECT_LT(kicked.z, 0.0f);

  HoldFire(60);
  EXPECT_LE(glm::length(gun->GetRecoilOffset()), 0.08f + 1e-6f);
  Run(0.5f);
  EXPECT_EQ(glm::length(gun->GetRecoilOffset()), 0.0f);
  EXPECT_EQ(gun->GetPendingRecoilImpulses(), 0u);
  EXPECT_EQ(gun->GetRecoilIntensity(), 0.0f);
}

TEST_F(GunTest, ZeroAttackOrDecayTimesKickAndReturnAtOnce) {
  gun->RecoilSettings.AttackTime = 0.0f;
  gun->RecoilSettings.Limit = 1.0f;
  HoldFire(1);
  runtime.Tick(kFrame);
  EXPECT_NEAR(glm::length(gun->GetRecoilOffset()), 0.1f, 1e-6f);
  runtime.Tick(kFrame);
  EXPECT_NEAR(glm::length(gun->GetRecoilOffset()), 0.1f - 0.1f * kFrame / 0.25f, 1e-6f);

  gun->RecoilSettings.DecayTime = 0.0f;
  runtime.Tick(kFrame);
  EXPECT_EQ(glm::length(gun->GetRecoilOffset()), 0.0f);
}

TEST_F(GunTest, DisablingTheGunDropsItsPendingKicks) {
  HoldFire(1);
  ASSERT_EQ(gun->GetPendingRecoilImpulses(), 1u);
  gun->SetEnabled(false);
  EXPECT_EQ(gun->GetPendingRecoilImpulses(), 0u);
}

// Effects follow each shot at its own delay: two shots of one slow frame flash one after the
// other, the tracer runs to the target and the spark shows where it arrived; all from the pool.
TEST_F(GunTest, EffectsFollowEachShotAtItsDelayFromAFixedPool) {
  Target({0, 1.5f, 30});
  hr::GameObject* weapon = &gun->GetGameObject();
  weapon->SetActive(false);
  auto* effects = weapon->AddComponent<GunEffects>();
  hr::GameObject* flash = Object("MuzzleFlash", {0, 1.5f, 0.6f}, weapon);
  effects->MuzzleFlash = flash;
  effects->TracerMaterial = hr::Material::Create("tracer");
  effects->ImpactMaterial = hr::Material::Create("spark");
  effects->TracerSpeed = 300.0f;
  weapon->SetActive(true);
  const std::size_t objects = scene->GetObjectCount();
  EXPECT_FALSE(flash->IsActiveSelf());

  HoldFire(1, 0.2f);  // two shots: the first now, the second 1/7 s later
  EXPECT_EQ(shots->Fired(), 2);
  EXPECT_TRUE(flash->IsActiveSelf());
  EXPECT_EQ(effects->GetActiveCount(), 4);  // the flash, a tracer, and the second shot's two
  hr::GameObject* tracer = scene->FindByName("Rifle Tracer 0");
  ASSERT_TRUE(tracer);
  EXPECT_TRUE(tracer->IsActiveSelf());

  gun->CancelFire();
  runtime.Tick(0.1f);  // the first tracer (30 m at 300 m/s) has arrived: its spark shows
  hr::GameObject* spark = scene->FindByName("Rifle Spark 0");
  ASSERT_TRUE(spark);
  EXPECT_TRUE(spark->IsActiveSelf());
  EXPECT_NEAR(spark->GetTransform().GetPosition().z, 29.5f, 0.1f);

  Run(1.0f);
  EXPECT_EQ(effects->GetActiveCount(), 0);
  EXPECT_FALSE(flash->IsActiveSelf());
  EXPECT_FALSE(tracer->IsActiveSelf());
  EXPECT_FALSE(spark->IsActiveSelf());

  HoldFire(60);
  EXPECT_EQ(scene->GetObjectCount(), objects);
}

// The heading follows the target; the vertical part follows the kick of the weapon away from
// where the holder meant it to point.
TEST(GunShotDirection, HeadingFromTheTargetPitchFromTheKick) {
  const hr::Vec3 ahead{0, 0, 1};
  EXPECT_NEAR(Gun::ShotDirection({0, 0, 10}, ahead, ahead).z, 1.0f, 1e-6f);

  const hr::Vec3 kickedUp = glm::normalize(hr::Vec3(0, std::tan(glm::radians(10.0f)), 1));
  const hr::Vec3 kicked = Gun::ShotDirection({0, 0, 10}, ahead, kickedUp);
  const hr::Vec3 expected = glm::normalize(hr::Vec3(0, std::sin(glm::radians(10.0f)), 1));
  EXPECT_NEAR(kicked.y, expected.y, 1e-5f);
  EXPECT_NEAR(kicked.z, expected.z, 1e-5f);

  // Aimed off to the right: the heading stays on the target.
  const hr::Vec3 right = Gun::ShotDirection({10, 0, 10}, ahead, kickedUp);
  EXPECT_NEAR(right.x, right.z, 1e-5f);
  EXPECT_GT(right.y, 0.0f);

  // Nothing known of the holder's intent yet: straight at the target.
  const hr::Vec3 plain = Gun::ShotDirection({3, 4, 0}, {0, 0, 0}, ahead);
  EXPECT_NEAR(plain.x, 0.6f, 1e-6f);
  EXPECT_NEAR(plain.y, 0.8f, 1e-6f);

  // The target on the origin: along the weapon.
  EXPECT_EQ(Gun::ShotDirection({0, 0, 0}, ahead, ahead), ahead);
}

}  // namespace
}  // namespace combat_test

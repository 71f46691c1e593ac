// The player's controls and the follow camera: jump once per press, the crouch toggle, movement
// relative to the camera's heading, the weapon slots, fire and reload while held; the camera's
// turning and pitch clamp, the aim it hands to the motor and the crosshair's colour.
#include <cmath>
#include <memory>

#include "engine/physics/CharacterController.h"
#include "engine/render/Camera.h"
#include "engine/render/NullRenderer.h"
#include "engine/render/NullWindow.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Texture.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UiImage.h"
#include "engine/ui/UiSystem.h"
#include "missions/combat/Gun.h"
#include "missions/combat/PlayerController.h"
#include "missions/combat/ThirdPersonCamera.h"
#include "platform/kit/CharacterHealth.h"
#include "platform/kit/CharacterMotor.h"
#include "platform/kit/PlayerCharacter.h"
#include "platform/touch/TouchControls.h"
#include "tests/missions/combat/CombatFixture.h"

namespace combat_test {
namespace {

// The player on flat ground with the touch controls installed; guns in slots 1 to 3.
class PlayerControlsTest : public CombatTest {
protected:
  // The capsule is 1.8 m tall with its centre at 0.9, so its foot sits on the player's origin. The
  // ground box is one metre thick and centred at -0.5, which puts its top at y = 0, right under
  // that foot.
  void SetUp() override {
    CombatTest::SetUp();
    Box("Ground", {0, -0.5f, 0}, {200, 1, 200});
    player = Object("Player", {0, 0, 0});
    player->SetTag("Player");
    auto* capsule = player->AddComponent<hr::CharacterController>();
    capsule->radius = 0.4f;
    capsule->height = 1.8f;
    capsule->center = {0, 0.9f, 0};
    motor = player->AddComponent<hr::CharacterMotor>();
    player->AddComponent<hr::PlayerCharacter>();
    // Four entries let the slot number index the list directly. Entry 0 stays null, as does
    // guns[0], and a current weapon of 0 means empty hands.
    motor->Weapons.resize(4);
    for (int slot = 1; slot <= 3; ++slot) {
      hr::GameObject* weapon = Object("Weapon" + std::to_string(slot), {0.25f, 1.4f, 0.3f}, player);
      guns[slot] = weapon->AddComponent<Gun>();
      guns[slot]->Character = player;
      motor->Weapons[slot] = weapon;
    }
    controls = player->AddComponent<PlayerController>();
  }

  // Frames until the player has stood on the ground for a few in a row.
  void Settle() {
    // The count is fixed and nothing here checks the landing; a test that depends on it, such as
    // the start in the air, asserts the height itself.
    for (int frame = 0; frame < 30; ++frame) runtime.Tick(kFrame);
  }
  // Measured at the player's origin, the foot of the capsule, so it reads about 0 while standing.
  float Height() const { return player->GetTransform().GetPosition().y; }

  hr::TouchControls touch{runtime};
  hr::GameObject* player = nullptr;
  hr::CharacterMotor* motor = nullptr;
  PlayerController* controls = nullptr;
  Gun* guns[4] = {};
};

TEST_F(PlayerControlsTest, WeaponSlotThreeIsTakenAtTheStartAndTheSlotButtonsChangeIt) {
  Settle();
  EXPECT_EQ(motor->GetCurrentWeapon(), 3);
  hr::TouchControls::PressButton(runtime, "1");
  Run(0.1f);
  EXPECT_EQ(motor->GetCurrentWeapon(), 1);
  hr::TouchControls::ReleaseButton(runtime, "1");
}

// The touch layer's weapon slots show what each slot holds, its clip and the one in the hands.
TEST_F(PlayerControlsTest, TheWeaponSlotsShowWhatEachHoldsItsClipAndTheOneInTheHands) {
  motor->Weapons[1]->SetName("Pistol");
  motor->Weapons[2]->SetName("Flamer");  // no icon of its own: the slot's digit
  motor->Weapons[3]->SetName("Rifle");
  guns[3]->ClipSize = 30;
  guns[3]->Clip = 6;
  Settle();
  struct Case {
    int slot;
    hr::TouchIcon icon;
    float clip;
  };
  for (const Case c : {Case{0, hr::TouchIcon::Hands, -1.0f}, Case{1, hr::TouchIcon::Pistol, 1.0f},
                       Case{2, hr::TouchIcon::None, 1.0f}, Case{3, hr::TouchIcon::Rifle, 0.2f}}) {
    EXPECT_EQ(touch.GetWeaponSlot(c.slot).icon, c.icon) << c.slot;
    EXPECT_FLOAT_EQ(touch.GetWeaponSlot(c.slot).clip, c.clip) << c.slot;
  }
  EXPECT_EQ(touch.GetCurrentWeaponSlot(), 3);
  motor->Weapons[2] = nullptr;  // an empty slot past the hands: the digit, no bar
  Run(0.1f);
  EXPECT_EQ(touch.GetWeaponSlot(2).icon, hr::TouchIcon::None);
  EXPECT_LT(touch.GetWeaponSlot(2).clip, 0.0f);
}

// The motor changes weapon only on the ground; a player who starts off it (shown before the floor
// exists, or dropped in) still gets slot 3 when he lands.
TEST_F(PlayerControlsTest, AStartInTheAirTakesSlotThreeOnLanding) {
  // Stands 3 m to the side, clear of the fixture's own player, with its foot 1.5 m above the
  // ground. Positions are in world space, so the rifle's is the fixture's weapon offset (0.25,
  // 1.4, 0.3) added to this one.
  hr::GameObject* dropped = Object("Dropped", {3, 1.5f, 0});
  auto* capsule = dropped->AddComponent<hr::CharacterController>();
  capsule->radius = 0.4f;
  capsule->height = 1.8f;
  capsule->center = {0, 0.9f, 0};
  auto* droppedMotor = dropped->AddComponent<hr::CharacterMotor>();
  droppedMotor->Weapons.resize(4);
  hr::GameObject* rifle = Object("Rifle", {3.25f, 2.9f, 0.3f}, dropped);
  rifle->AddComponent<Gun>()->Character = dropped;
  droppedMotor->Weapons[3] = rifle;
  dropped->AddComponent<PlayerController>();

  runtime.Tick(kFrame);
  EXPECT_EQ(droppedMotor->GetCurrentWeapon(), 0);
  Settle();
  // Proves the landing first, so that the weapon check below speaks of a player on the ground.
  EXPECT_LT(dropped->GetTransform().GetPosition().y, 0.05f);
  EXPECT_EQ(droppedMotor->GetCurrentWeapon(), 3);
}

TEST_F(PlayerControlsTest, HoldingJumpJumpsOncePerPress) {
  Settle();
  const auto countTakeOffs = [&](int frames) {
    int takeOffs = 0;
    bool airborne = false;
    for (int frame = 0; frame < frames; ++frame) {
      runtime.Tick(kFrame);
      const bool up = Height() > 0.1f;
      if (up && !airborne) ++takeOffs;
      airborne = up;
    }
    return takeOffs;
  };
  hr::TouchControls::PressButton(runtime, "Jump");
  EXPECT_EQ(countTakeOffs(120), 1);  // two seconds held: one jump, landed long since
  hr::TouchControls::ReleaseButton(runtime, "Jump");
  runtime.Tick(kFrame);
  hr::TouchControls::PressButton(runtime, "Jump");
  EXPECT_EQ(countTakeOffs(60), 1);
  hr::TouchControls::ReleaseButton(runtime, "Jump");
}

TEST_F(PlayerControlsTest, CrouchAndZoomAreToggles) {
  Settle();
  hr::TouchControls::TapButton(runtime, "C");
  Run(0.2f);
  EXPECT_TRUE(controls->Crouch);
  EXPECT_TRUE(motor->IsCrouching());
  Run(1.0f);
  EXPECT_TRUE(motor->IsCrouching());  // stays down until the next press
  hr::TouchControls::TapButton(runtime, "C");
  Run(0.2f);
  EXPECT_FALSE(controls->Crouch);
  EXPECT_FALSE(motor->IsCrouching());

  hr::TouchControls::TapButton(runtime, "Z");
  Run(0.2f);
  EXPECT_TRUE(controls->aim);
  EXPECT_TRUE(motor->IsZooming());
  hr::TouchControls::TapButton(runtime, "Z");
  Run(0.2f);
  EXPECT_FALSE(motor->IsZooming());
}

TEST_F(PlayerControlsTest, ASlightDeflectionRunsAlongTheStickRelativeToTheCameraHeading) {
  Settle();
  // The camera looks along +X: forward on the stick runs along +X.
  motor->SetLookTarget({50, 1.5f, 0});
  hr::TouchControls::SetAxisOverride(runtime, "V", 0.1f);
  Run(1.0f);
  hr::TouchControls::SetAxisOverride(runtime, "V", 0.0f);
  const hr::Vec3 velocity = motor->GetVelocity();
  EXPECT_NEAR(std::atan2(velocity.z, velocity.x), 0.0f, 0.05f);
  EXPECT_NEAR(glm::length(hr::Vec3(velocity.x, 0, velocity.z)), motor->RunSpeed, 0.2f);
}

TEST_F(PlayerControlsTest, FireAndReloadActWhileHeld) {
  Settle();
  Gun* gun = guns[3];
  gun->RayLayer = hr::LayerMask::All();
  motor->SetFireTarget({0, 1.4f, 30});
  hr::TouchControls::PressButton(runtime, "F");
  Run(0.5f);
  hr::TouchControls::ReleaseButton(runtime, "F");
  const int left = gun->Clip;
  EXPECT_LT(left, gun->ClipSize);
  Run(0.2f);
  EXPECT_EQ(gun->Clip, left);  // released: no more shots

  hr::TouchControls::PressButton(runtime, "R");
  Run(motor->ReloadSeconds + 0.2f);
  hr::TouchControls::ReleaseButton(runtime, "R");
  EXPECT_EQ(gun->Clip, gun->ClipSize);
}

// The arguments are the sideways and forward deflection and the heading in degrees, where 0 faces
// +Z and 90 faces +X. The diagonal (-0.3, -0.3) is about 0.42 long and still comes out with length
// 1. A centred stick must give exactly zero, as normalising a zero vector would yield NaN.
TEST(PlayerControllerRules, StickDirectionsTurnWithTheHeading) {
  const hr::Vec3 ahead = PlayerController::MoveDirection(0.0f, 0.2f, 0.0f);
  EXPECT_NEAR(ahead.z, 1.0f, 1e-6f);
  const hr::Vec3 right = PlayerController::MoveDirection(0.0f, 1.0f, 90.0f);
  EXPECT_NEAR(right.x, 1.0f, 1e-6f);
  const hr::Vec3 diagonal = PlayerController::MoveDirection(-0.3f, -0.3f, 0.0f);
  EXPECT_NEAR(glm::length(diagonal), 1.0f, 1e-6f);
  EXPECT_NEAR(diagonal.x, diagonal.z, 1e-6f);
  EXPECT_EQ(PlayerController::MoveDirection(0.0f, 0.0f, 45.0f), hr::Vec3(0.0f));
}

// The camera on its own (no rig): it stays where it is put and looks along +Z.
class FollowCameraRulesTest : public CombatTest {
protected:
  // The camera's place at z = -5 is the origin of the distances in the tests below: a thing 20 m
  // ahead of it stands at z = 15.
  void SetUp() override {
    CombatTest::SetUp();
    player = Object("Player", {0, 0, -3});
    motor = player->AddComponent<hr::CharacterMotor>();
    hr::GameObject* cameraObject = Object("Main Camera", {0, 1.6f, -5});
    cameraObject->SetTag("MainCamera");
    cameraObject->AddComponent<hr::Camera>();
    camera = cameraObject->AddComponent<ThirdPersonCamera>();
    camera->Target = player;
    camera->Crosshair = hr::Texture::White();
  }
  // The colour of the crosshair drawn this frame (the first quad of the overlay).
  hr::Color DrawnCrosshair() {
    const auto vertices = renderSystem.GetOverlay().GetVertices();
    EXPECT_FALSE(vertices.empty());
    // EXPECT_FALSE records the failure but does not return, so this keeps the read of the first
    // vertex off an empty list.
    if (vertices.empty()) return hr::Color::Clear();
    const glm::vec4 c = hr::UnpackColor(vertices[0].color);
    return {c.r, c.g, c.b, c.a};
  }

  // Keep this order: the renderer takes the window and the render system takes the renderer.
  // Members are built from the top down and destroyed in reverse, so each outlives what refers to
  // it.
  std::unique_ptr<hr::NullWindow> window = hr::CreateNullWindow({.width = 1280, .height = 720});
  hr::NullRenderer renderer{*window};
  hr::RenderSystem renderSystem{runtime, renderer};
  hr::TouchControls touch{runtime};
  hr::GameObject* player = nullptr;
  hr::CharacterMotor* motor = nullptr;
  ThirdPersonCamera* camera = nullptr;
};

TEST_F(FollowCameraRulesTest, TheStickUpLowersThePitchDownToItsLimitAndTurnsScaleWithTime) {
  hr::TouchControls::SetAxisOverride(runtime, "MY", 1.0f);
  float last = camera->Vertical;
  for (int frame = 0; frame < 60; ++frame) {
    runtime.Tick(kFrame);
    EXPECT_LE(camera->Vertical, last);
    last = camera->Vertical;
  }
  EXPECT_EQ(camera->Vertical, ThirdPersonCamera::kMinVertical);
  hr::TouchControls::SetAxisOverride(runtime, "MY", -1.0f);
  Run(2.0f);
  EXPECT_EQ(camera->Vertical, ThirdPersonCamera::kMaxVertical);
  hr::TouchControls::SetAxisOverride(runtime, "MY", 0.0f);

  hr::TouchControls::SetAxisOverride(runtime, "MX", 1.0f);
  runtime.SetTimeScale(0.5f);
  const float before = camera->Horizontal;
  runtime.Tick(kFrame);
  EXPECT_NEAR(camera->Horizontal - before, camera->HorizontalRotateSpeed * 0.5f, 1e-4f);
  runtime.SetTimeScale(0.0f);
  const float frozen = camera->Horizontal;
  Run(0.5f);
  EXPECT_EQ(camera->Horizontal, frozen);
  hr::TouchControls::SetAxisOverride(runtime, "MX", 0.0f);
  runtime.SetTimeScale(1.0f);
}

TEST(FollowCameraRules, YawGoesTheShortWayRoundAndPitchStaysInItsRange) {
  float horizontal = 179.0f;
  float vertical = 69.0f;
  // Yaw: 179 + 3 = 182, which wraps to -178. Pitch: the stick down adds 3 to 69, and 72 is cut to
  // the limit of 70.
  ThirdPersonCamera::TurnAngles(horizontal, vertical, 1.0f, -1.0f, 3.0f, 3.0f, 1.0f);
  EXPECT_NEAR(horizontal, -178.0f, 1e-4f);
  EXPECT_EQ(vertical, 70.0f);
  // A NaN deflection must leave the yaw alone; once added in, it would stay there for good.
  ThirdPersonCamera::TurnAngles(horizontal, vertical, NAN, 0.0f, 3.0f, 3.0f, 1.0f);
  EXPECT_NEAR(horizontal, -178.0f, 1e-4f);
}

TEST_F(FollowCameraRulesTest, TheCrosshairIsRedOnlyWhileTheRayMeetsAnEnemyFirstWithin40Metres) {
  struct Case {
    const char* name;
    float enemyAt;   // metres in front of the camera
    bool wall;       // a plain wall half-way
    bool red;
  };
  // The enemy box is 1 m deep, so its near face is half a metre closer than its centre: 19.5 m in
  // the first case, 44.5 m in the last, which is still beyond 40.
  const Case cases[] = {
      {"enemy at 20 m", 20.0f, false, true},
      {"enemy behind a wall", 20.0f, true, false},
      {"enemy at 45 m", 45.0f, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    hr::GameObject* enemy = Box("Enemy", {0, 1.6f, -5 + c.enemyAt}, {1, 2, 1});
    enemy->SetTag("Enemy");
    hr::GameObject* wall = c.wall ? Box("Wall", {0, 1.6f, -5 + c.enemyAt / 2}, {3, 3, 0.2f}) : nullptr;
    runtime.Tick(kFrame);
    EXPECT_EQ(camera->GotEnemy, c.red);
    const hr::Color drawn = DrawnCrosshair();
    EXPECT_EQ(drawn == hr::Color::Red(), c.red);
    EXPECT_EQ(drawn == hr::Color::White(), !c.red);
    // Both must go before the next case, or the enemy left at 20 m would turn the crosshair red in
    // the 45 m one.
    runtime.Destroy(*enemy);
    if (wall) runtime.Destroy(*wall);
    runtime.Tick(kFrame);
  }
}

TEST_F(FollowCameraRulesTest, TheMotorLooksAndFiresWhereTheCameraLooks) {
  runtime.Tick(kFrame);
  ASSERT_TRUE(motor->HasLookTarget());
  EXPECT_NEAR(motor->GetLookTarget().z, -5.0f + ThirdPersonCamera::kLookMetres, 1e-3f);
  EXPECT_EQ(motor->GetFireTarget(), motor->GetLookTarget());
}

// The player's gun strikes a target: a white hit marker while it stands, a red one when the shot
// leaves it without health.
TEST_F(FollowCameraRulesTest, TheHitMarkerTurnsRedForTheShotThatKills) {
  hr::GameObject* rifle = Object("Rifle", {0.25f, 1.4f, -2.7f}, player);
  Gun* gun = rifle->AddComponent<Gun>();
  gun->Character = player;
  gun->RayLayer = hr::LayerMask::All();
  gun->Damage = 50.0f;
  gun->Rate = 2.0f;
  motor->Weapons = {nullptr, rifle};
  motor->RequestWeapon(1);
  hr::GameObject* target = Box("Target", {0, 1.4f, 10}, {2, 3, 1});
  auto* health = target->AddComponent<hr::CharacterHealth>();
  health->SetHealth(80.0f);
  Run(0.6f);  // the gun in the hands

  // Counts this frame's marker ticks by colour (the crosshair is the first quad).
  const auto markerTicks = [&](const hr::Color& wanted) {
    const auto vertices = renderSystem.GetOverlay().GetVertices();
    int ticks = 0;
    for (std::size_t quad = 1; quad * 4 < vertices.size(); ++quad) {
      const glm::vec4 c = hr::UnpackColor(vertices[quad * 4].color);
      ticks += std::abs(c.r - wanted.r) < 0.02f && std::abs(c.g - wanted.g) < 0.02f &&
               std::abs(c.b - wanted.b) < 0.02f && c.a > 0.0f;
    }
    return ticks;
  };
  const auto fireUntilHit = [&](float healthBelow) {
    for (int frame = 0; frame < 60 && !(health->Health < healthBelow); ++frame) {
      motor->RequestFire();
      runtime.Tick(kFrame);
    }
    runtime.Tick(kFrame);  // the camera sees the delivered hit a frame later
  };
  fireUntilHit(80.0f);
  using Kind = ThirdPersonCamera::MarkerKind;
  ASSERT_EQ(health->Health, 30.0f);
  EXPECT_EQ(markerTicks(ThirdPersonCamera::HitMarkerColor(Kind::Hit)), 4);
  EXPECT_EQ(markerTicks(ThirdPersonCamera::HitMarkerColor(Kind::Kill)), 0);
  Run(0.6f);
  fireUntilHit(30.0f);
  ASSERT_TRUE(health->IsDepleted());
  EXPECT_EQ(markerTicks(ThirdPersonCamera::HitMarkerColor(Kind::Kill)), 4);
  EXPECT_EQ(camera->GetConfirmedKills(), 1);
  Run(ThirdPersonCamera::kKillMarkerSeconds);
  EXPECT_EQ(markerTicks(ThirdPersonCamera::HitMarkerColor(Kind::Kill)), 0);
  // More shots into the body mark hits; the kill was confirmed once.
  fireUntilHit(-20.0f);
  EXPECT_EQ(markerTicks(ThirdPersonCamera::HitMarkerColor(Kind::Kill)), 0);
  EXPECT_EQ(camera->GetConfirmedKills(), 1);
}

// A shot into a character's head band takes double and lights the amber marker; one into its
// chest takes the gun's damage and the white one.
TEST_F(FollowCameraRulesTest, AHeadHitTakesDoubleAndShowsItsOwnMarker) {
  hr::GameObject* rifle = Object("Rifle", {0.25f, 1.4f, -2.7f}, player);
  Gun* gun = rifle->AddComponent<Gun>();
  gun->Character = player;
  gun->RayLayer = hr::LayerMask::All();
  gun->Damage = 10.0f;
  gun->Rate = 2.0f;
  motor->Weapons = {nullptr, rifle};
  motor->RequestWeapon(1);
  Run(0.6f);
  using Kind = ThirdPersonCamera::MarkerKind;
  struct Case {
    const char* what;
    float feet;  // the shot crosses z = 10 about 1.41 m up
    float taken;
    Kind marker;
  };
  for (const Case c : {Case{"head", -0.3f, 20.0f, Kind::Head}, Case{"chest", 0.0f, 10.0f, Kind::Hit}}) {
    SCOPED_TRACE(c.what);
    hr::GameObject* ground = Box("Ground", {0, c.feet - 0.5f, 10}, {4, 1, 4});
    hr::GameObject* enemy = Object("Enemy", {0, c.feet, 10});
    auto* capsule = enemy->AddComponent<hr::CharacterController>();
    capsule->radius = 0.4f;
    capsule->height = 1.8f;
    capsule->center = {0, 0.9f, 0};
    enemy->AddComponent<hr::CharacterMotor>();
    auto* health = enemy->AddComponent<hr::CharacterHealth>();
    health->SetHealth(100.0f);
    Run(0.1f);
    for (int frame = 0; frame < 60 && health->Health == 100.0f; ++frame) {
      motor->RequestFire();
      runtime.Tick(kFrame);
    }
    runtime.Tick(kFrame);  // the camera sees the delivered hit a frame later
    EXPECT_FLOAT_EQ(100.0f - health->Health, c.taken);
    EXPECT_EQ(camera->GetMarkerKind(), c.marker);
    runtime.Destroy(*enemy);
    runtime.Destroy(*ground);
    Run(0.6f);
  }
}

// A panel of the UI (the pause panel, up for 0.6 s before the freeze) covers the crosshair: the
// crosshair goes into the 2D layer before the canvases do.
TEST_F(FollowCameraRulesTest, PanelsAreDrawnOverTheCrosshair) {
  hr::UiSystem ui{runtime};
  hr::GameObject* panel = Object("Panel", {0, 0, 0});
  panel->AddComponent<hr::Canvas>();
  panel->AddComponent<hr::UiImage>()->color = hr::Color{0.1f, 0.2f, 0.3f, 1.0f};
  runtime.Tick(kFrame);
  const auto vertices = renderSystem.GetOverlay().GetVertices();
  ASSERT_GE(vertices.size(), 8u);
  EXPECT_EQ(DrawnCrosshair(), hr::Color::White());
  const glm::vec4 last = hr::UnpackColor(vertices[vertices.size() - 1].color);
  EXPECT_NEAR(last.b, 0.3f, 0.01f);
}

// The kick is the second point minus the first: (0, -20) at intensity 0.5 moves the centre from
// (640, 360) to (640, 350). A NaN in either point must leave the crosshair in the middle.
TEST(FollowCameraRules, TheCrosshairShiftsByTheKickTimesTheRecoilIntensity) {
  const hr::Vec2 screen(1280, 720);
  EXPECT_EQ(ThirdPersonCamera::CrosshairCentre(screen, {600, 300}, {600, 280}, 0.0f), hr::Vec2(640, 360));
  EXPECT_EQ(ThirdPersonCamera::CrosshairCentre(screen, {600, 300}, {600, 280}, 0.5f), hr::Vec2(640, 350));
  EXPECT_EQ(ThirdPersonCamera::CrosshairCentre(screen, {0, 0}, {NAN, 0}, 1.0f), hr::Vec2(640, 360));
}

}  // namespace
}  // namespace combat_test

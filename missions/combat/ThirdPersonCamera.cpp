/*
 * Runs in the late update in two steps: the first turns the camera and aims, the second draws the
 * crosshair and marker from what the first found. The stick input changes the yaw and pitch, which
 * go to the rig, while the target's motor receives the point to look and fire at. The aim ray's
 * result colours this frame's crosshair and slows the next frame's turn. Hits are noticed by
 * polling the gun's count of delivered hits; each new one sets end times on the unscaled clock,
 * and drawing compares those with the present time. The rig and camera are cached at the start and
 * may both be absent, so each use checks them.
 */
#include "missions/combat/ThirdPersonCamera.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "engine/core/Diagnostics.h"
#include "engine/core/ExecutionPhase.h"
#include "engine/core/GameObject.h"
#include "engine/core/Registration.h"
#include "engine/core/Runtime.h"
#include "engine/core/Str.h"
#include "engine/audio/AudioSource.h"
#include "engine/physics/Physics.h"
#include "engine/render/Batch2D.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Texture.h"
#include "gameflow/GlobalScripts.h"
#include "gameflow/MissionController.h"
#include "missions/combat/Gun.h"
#include "platform/kit/CharacterHealth.h"
#include "platform/kit/CharacterMotor.h"
#include "platform/kit/FollowCamera.h"
#include "platform/touch/TouchControls.h"

namespace {

// The angle the short way round, in -180..180 degrees.
float Wrapped(float degrees) { return hr::DeltaAngle(0.0f, degrees); }

glm::vec4 ToVec4(const hr::Color& color) { return {color.r, color.g, color.b, color.a}; }

// The health of the object a shot struck, or of the body it is part of; null without one.
const hr::CharacterHealth* HealthOf(const hr::GameObject* struck) {
  // The walk starts at the struck object itself, so the nearest health up the hierarchy wins. A
  // null object skips the loop.
  for (const hr::GameObject* object = struck; object;) {
    if (const hr::CharacterHealth* health = object->GetComponent<hr::CharacterHealth>()) return health;
    const hr::Transform* parent = object->GetTransform().GetParent();
    object = parent ? &parent->GetGameObject() : nullptr;
  }
  return nullptr;
}

// The hit marker settles in from a little further out over its first tenth of a second.
constexpr double kMarkerPopSeconds = 0.1;

}  // namespace

// [SECTION] The rules

void ThirdPersonCamera::TurnAngles(float& horizontal, float& vertical, float mx, float my,
                                   float horizontalSpeed, float verticalSpeed, float timeScale) {
  // Wrapping keeps the yaw from growing without end: 179 degrees plus a turn of 3 gives 182,
  // stored as -178.
  const float yaw = Wrapped(horizontal + mx * horizontalSpeed * timeScale);
  // Subtracted, so a positive `my` lowers the pitch towards kMinVertical, which looks up.
  const float pitch = Wrapped(vertical - my * verticalSpeed * timeScale);
  // Input that is not a number leaves the camera where it was.
  if (std::isfinite(yaw)) horizontal = yaw;
  if (std::isfinite(pitch)) vertical = pitch;
  vertical = std::clamp(vertical, kMinVertical, kMaxVertical);
}

hr::Vec2 ThirdPersonCamera::CrosshairCentre(const hr::Vec2& screenSize, const hr::Vec2& aimsAt,
                                            const hr::Vec2& pointsAt, float recoilIntensity) {
  // With the aim at (960, 540), the kicked line at (960, 500) and an intensity of 0.5, the shift
  // is (0, -20): the crosshair rises by 20 pixels.
  hr::Vec2 shift = (pointsAt - aimsAt) * recoilIntensity;
  if (!std::isfinite(shift.x) || !std::isfinite(shift.y)) shift = hr::Vec2(0.0f);
  return screenSize * 0.5f + shift;
}

// [SECTION] Target

void ThirdPersonCamera::SelectPlayer() {
  const MissionController* missions = MissionController::instance.Get();
  if (!missions) {
    // Scenes without levels (tests, showcases) name their target themselves.
    if (!Target) {
      hr::ReportSkip(*this, "no mission controller in the scene and no Target", "following");
    }
    return;
  }
  const int index = GlobalScripts::CurrPlayer;
  // The range is tested before the entry is read, since CurrPlayer is set elsewhere and may not
  // fit this mission's list. On a misfit the previous Target stays.
  if (index < 0 || index >= static_cast<int>(missions->Players.size()) || !missions->Players[index]) {
    hr::ReportSkip(*this, hr::Str("the mission controller has no player model ", index),
                   "changing the target");
    return;
  }
  // Only the reference changes here; the rig and the cached motor catch up at the next Follow.
  Target = missions->Players[index];
}

// Looks the motor up only when the target differs from the one remembered. A target without a
// motor is remembered too, and is not searched again until the target changes.
hr::CharacterMotor* ThirdPersonCamera::TargetMotor() {
  hr::GameObject* target = Target.Get();
  if (motorOf_.Get() != target) {
    motorOf_ = target;
    motor_ = target ? target->GetComponent<hr::CharacterMotor>() : nullptr;
  }
  return motor_.Get();
}

// [SECTION] The frame

void ThirdPersonCamera::OnStart() {
  rig_ = GetGameObject().GetComponent<hr::FollowCamera>();
  camera_ = GetGameObject().GetComponent<hr::Camera>();
  SelectPlayer();
  // Starts behind the character, looking where it looks.
  if (const hr::GameObject* target = Target.Get()) {
    const hr::Vec3 forward = target->GetTransform().Forward();
    // A target facing straight up or down has no heading, so Horizontal then keeps the value it
    // had.
    if (std::abs(forward.x) + std::abs(forward.z) > 1e-4f) {
      // With x as the first argument, +Z gives 0 degrees and +X gives 90, the same sense in which
      // yaw is counted elsewhere.
      Horizontal = glm::degrees(std::atan2(forward.x, forward.z));
    }
  }
  Vertical = std::clamp(Vertical, kMinVertical, kMaxVertical);
  if (hr::FollowCamera* rig = rig_.Get()) {
    rig->Target = Target;
    rig->SetAngles(Horizontal, Vertical);
  }
}

// Follow goes first because the drawing reads GotEnemy, the cached motor and the marker times that
// it updates.
void ThirdPersonCamera::OnLateUpdate() {
  Follow();
  DrawCrosshair();
}

void ThirdPersonCamera::Follow() {
  const float timeScale = GetRuntime().GetTimeScale();
  // Written as a negation so that a time scale that is not a number also counts as stopped.
  // GotEnemy and the angles keep their last values meanwhile.
  if (!(timeScale > 0.0f) || !Target) return;

  if (RotateWhenUnlocked) {
    hr::Runtime& runtime = GetRuntime();
    // The crosshair resting on an enemy slows a finger's turn so that it stays there.
    hr::TouchControls::SetAimSlowdown(runtime, GotEnemy ? AimSlowdown : 1.0f);
    // The turn is per frame and not multiplied by the frame time; one unit of "MX" at speed 3 and
    // time scale 0.5 turns 1.5 degrees.
    TurnAngles(Horizontal, Vertical, hr::TouchControls::GetAxis(runtime, "MX"),
               hr::TouchControls::GetAxis(runtime, "MY"), HorizontalRotateSpeed, VerticalRotateSpeed,
               timeScale);
  }
  // Needed besides the clamp in TurnAngles: Vertical is a public field, and with
  // RotateWhenUnlocked off nothing else would bound it.
  Vertical = std::clamp(Vertical, kMinVertical, kMaxVertical);
  if (hr::FollowCamera* rig = rig_.Get()) {
    rig->Target = Target;
    rig->SetAngles(Horizontal, Vertical);
  }

  if (hr::CharacterMotor* motor = TargetMotor()) {
    Aim(*motor);
    NoteHits(*motor);
  }
}

void ThirdPersonCamera::Aim(hr::CharacterMotor& motor) {
  const hr::Transform& transform = GetTransform();
  // The rig has not placed the camera for this frame yet, so this position and direction are those
  // of its last placement.
  const hr::Vec3 origin = transform.GetPosition();
  const hr::Vec3 forward = transform.Forward();

  hr::FollowCamera* rig = rig_.Get();
  // Without a rig the look point is a fixed 200 m ahead, whatever stands in between.
  const hr::Vec3 lookPoint = rig ? rig->FindLookPoint(kLookMetres, HitLayer) : origin + forward * kLookMetres;
  motor.SetLookTarget(lookPoint);
  motor.SetFireTarget(lookPoint);

  hr::RaycastHit hit;
  // A separate, shorter ray: an enemy 60 m away can be aimed at but does not set GotEnemy. The tag
  // must be on the struck object itself; parents are not searched, unlike in HealthOf.
  const bool struck = hr::Physics::Raycast(GetScene(), origin, forward, hit, kEnemyRayMetres, HitLayer);
  const hr::GameObject* object = struck ? hit.GetGameObject() : nullptr;
  GotEnemy = object && object->CompareTag("Enemy");
}

void ThirdPersonCamera::NoteHits(const hr::CharacterMotor& motor) {
  // Null for empty hands and for weapons that are not a Gun; the last gun and its count are then
  // left as they were.
  Gun* gun = dynamic_cast<Gun*>(motor.GetWeapon());
  if (!gun) return;
  // A gun seen for the first time only sets the baseline: one that arrives with 12 hits shows no
  // marker until its count changes.
  if (lastGun_.Get() != gun) {
    lastGun_ = gun;
    lastGunHits_ = gun->GetDeliveredHits();
    return;
  }
  // Several hits between two frames, say 5 to 8, give one marker, and only the last of them is
  // examined for a head hit or a kill.
  if (gun->GetDeliveredHits() != lastGunHits_) {
    lastGunHits_ = gun->GetDeliveredHits();
    const double now = GetRuntime().GetTime().unscaledTime;
    hitMarkerUntil_ = now + kHitMarkerSeconds;
    const hr::RaycastHit& hit = gun->GetLastHit();
    const hr::CharacterHealth* health = HealthOf(hit.GetGameObject());
    if (health && health->IsHeadHit(hit.point)) headMarkerUntil_ = now + kHeadMarkerSeconds;
    // A kill is confirmed once, by the hit that emptied the health; shots into the body after
    // it only mark hits.
    if (health && health->IsDepleted() && lastKilled_.Get() != &health->GetGameObject()) {
      lastKilled_ = &health->GetGameObject();
      killMarkerUntil_ = now + kKillMarkerSeconds;
      ConfirmKill();
    }
  }
}

// The kill counts even when there is no sound or no audio source to play it.
void ThirdPersonCamera::ConfirmKill() {
  ++confirmedKills_;
  if (!KillSound) return;
  if (hr::AudioSource* source = GetGameObject().GetComponent<hr::AudioSource>()) {
    source->PlayOneShot(KillSound);
  }
}

// A killing head hit at 10.0 s sets all three end times: 10.25, 10.35 and 10.45. Testing the kill
// first shows it throughout, and the others have run out by the time it ends.
ThirdPersonCamera::MarkerKind ThirdPersonCamera::GetMarkerKind() const {
  const double now = GetRuntime().GetTime().unscaledTime;
  if (killMarkerUntil_ > now) return MarkerKind::Kill;
  if (headMarkerUntil_ > now) return MarkerKind::Head;
  return MarkerKind::Hit;
}

hr::Vec2 ThirdPersonCamera::CrosshairPosition(const hr::Vec2& screen) const {
  const hr::Camera* camera = camera_.Get();
  const hr::CharacterMotor* motor = motor_.Get();
  const Gun* gun = motor ? dynamic_cast<const Gun*>(motor->GetWeapon()) : nullptr;
  if (!camera || !gun) return screen * 0.5f;
  // Where the gun aims, and where its kicked line reaches at that distance.
  const hr::Vec3 origin = gun->GetOrigin();
  const hr::Vec3 aimsAt = gun->GetTarget();
  // Taken at the target's distance, so that the two projected points differ by the kick's angle
  // and not by depth.
  const hr::Vec3 pointsAt = origin + gun->GetDirection(origin) * glm::distance(origin, aimsAt);
  const hr::Vec3 aims = camera->WorldToScreenPoint(aimsAt);
  const hr::Vec3 points = camera->WorldToScreenPoint(pointsAt);
  // Behind the camera the projection means nothing.
  if (aims.z <= 0.0f || points.z <= 0.0f) return screen * 0.5f;
  return CrosshairCentre(screen, hr::Vec2(aims), hr::Vec2(points), gun->GetRecoilIntensity());
}

// Drawn in the late update, before the UI's canvases are laid over the 2D layer: every panel
// (pause, results, the tutorial) covers the crosshair and the marker. The rig places the camera
// after this step, so the kick's offset is a frame old; the crosshair itself stays centred.
void ThirdPersonCamera::DrawCrosshair() {
  if (!(GetRuntime().GetTimeScale() > 0.0f) || !IsCrosshairEnabled || !Crosshair) return;
  hr::RenderSystem* render = GetRuntime().GetService<hr::RenderSystem>();
  if (!render) return;
  const hr::Vec2 screen(render->GetScreenSize());
  const hr::Vec2 centre = CrosshairPosition(screen);

  // On a screen 1080 pixels high the default size gives a square of 64.8 pixels.
  const float side = CrosshairSize * screen.y;
  hr::Batch2D& overlay = render->GetOverlay();
  overlay.DrawRect({centre.x - side * 0.5f, centre.y - side * 0.5f, side, side},
                   ToVec4(CrosshairColor(GotEnemy)), Crosshair.get());

  DrawHitMarker(overlay, centre, side);
}

void ThirdPersonCamera::DrawHitMarker(hr::Batch2D& overlay, const hr::Vec2& centre, float side) const {
  // Four short ticks on the diagonals, fading out; a head hit's are amber, a kill's longer,
  // thicker and red.
  const double now = GetRuntime().GetTime().unscaledTime;
  const MarkerKind kind = GetMarkerKind();
  const bool killed = kind == MarkerKind::Kill;
  // The end time and the duration below must belong to the same kind, or the fade would not start
  // at full strength.
  const double until = killed ? killMarkerUntil_ : kind == MarkerKind::Head ? headMarkerUntil_ : hitMarkerUntil_;
  const double left = until - now;
  // Also the way out when no marker is up: the kind is then Hit, whose end time has passed or is
  // still the initial -1.
  if (left <= 0.0) return;
  const double seconds = killed ? kKillMarkerSeconds : kind == MarkerKind::Head ? kHeadMarkerSeconds : kHitMarkerSeconds;
  const float alpha = static_cast<float>(left / seconds);
  // The scale falls from 1.35 at the hit through 1.175 after 0.05 s to 1 after 0.1 s, where the
  // max holds it.
  const float pop = 1.0f + 0.35f * static_cast<float>(std::max(1.0 - (seconds - left) / kMarkerPopSeconds, 0.0));
  const float inner = side * (killed ? 0.5f : 0.45f) * pop;
  const float outer = side * (killed ? 1.05f : 0.8f) * pop;
  // Half the tick's thickness, at least one pixel, so that ticks stay visible on small screens.
  const float half = std::max(side * (killed ? 0.065f : 0.04f), 1.0f);
  hr::Color color = HitMarkerColor(kind);
  color.a *= alpha;
  for (const hr::Vec2 diagonal : {hr::Vec2(1, 1), hr::Vec2(-1, 1), hr::Vec2(1, -1), hr::Vec2(-1, -1)}) {
    // Scales the diagonal to unit length, so that inner and outer are true pixel distances from
    // the centre.
    const hr::Vec2 along = diagonal * 0.70710678f;
    const hr::Vec2 across(-along.y, along.x);
    const hr::Vec2 a = centre + along * inner;
    const hr::Vec2 b = centre + along * outer;
    // The corners run round the tick's outline; swapping the last two would cross its edges.
    overlay.DrawQuad({a - across * half, b - across * half, b + across * half, a + across * half},
                     {hr::Vec2(0, 0), hr::Vec2(1, 0), hr::Vec2(1, 1), hr::Vec2(0, 1)}, ToVec4(color));
  }
}

namespace {
// The execution order matters: the late step has to come before the rig's placement. The quoted
// names are separate from the members, so renaming a member does not rename its field.
const auto kRegistration = hr::Registration<ThirdPersonCamera>("ThirdPersonCamera")
                               .ExecutionOrder(hr::ExecutionPhase::kCameraRules)
                               .Field("Target", &ThirdPersonCamera::Target)
                               .Field("HorizontalRotateSpeed", &ThirdPersonCamera::HorizontalRotateSpeed)
                               .Field("VerticalRotateSpeed", &ThirdPersonCamera::VerticalRotateSpeed)
                               .Field("RotateWhenUnlocked", &ThirdPersonCamera::RotateWhenUnlocked)
                               .Field("HitLayer", &ThirdPersonCamera::HitLayer)
                               .Field("IsCrosshairEnabled", &ThirdPersonCamera::IsCrosshairEnabled)
                               .Field("Crosshair", &ThirdPersonCamera::Crosshair)
                               .Field("CrosshairSize", &ThirdPersonCamera::CrosshairSize)
                               .Field("KillSound", &ThirdPersonCamera::KillSound)
                               .Field("AimSlowdown", &ThirdPersonCamera::AimSlowdown)
                               .Field("Horizontal", &ThirdPersonCamera::Horizontal)
                               .Field("Vertical", &ThirdPersonCamera::Vertical)
                               .Field("GotEnemy", &ThirdPersonCamera::GotEnemy)
                               .Operation("SelectPlayer", &ThirdPersonCamera::SelectPlayer);
}  // namespace

// The follow camera's rules: it follows the level's player model, turns with the camera stick
// (yaw freely, pitch between -45 and 70 degrees), hands the point it looks at to the player's
// motor as look and fire target, marks when an enemy is under the crosshair within 40 m, and
// draws the crosshair, shifted by the weapon's kick and red on an enemy, with a hit marker when
// the player's gun has just struck something: white for a hit, amber for a head hit, larger and
// red for the one that left its target without health (a confirmed kill, with its sound). While
// the crosshair rests on an enemy it slows a finger's turn (the touch layer's aim slowdown).
//
// Sits on the main camera beside the kit's FollowCamera rig, which places the camera around the
// target at these angles. Its late step runs before the rig's placement and draws the crosshair
// and the marker then, before the UI's canvases go into the 2D layer: every panel covers them.
#pragma once

#include <memory>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Math.h"
#include "engine/audio/AudioClip.h"

namespace hr {
class Batch2D;
class Camera;
class CharacterMotor;
class FollowCamera;
class Texture;
}
class Gun;

class ThirdPersonCamera : public hr::Component {
public:
  static constexpr float kMinVertical = -45.0f;   // degrees: looking up
  static constexpr float kMaxVertical = 70.0f;    // degrees: looking down
  static constexpr float kEnemyRayMetres = 40.0f;
  static constexpr float kLookMetres = 200.0f;    // the look point when nothing is in the way
  static constexpr float kHitMarkerSeconds = 0.25f;
  static constexpr float kKillMarkerSeconds = 0.45f;  // the marker of a hit that killed
  static constexpr float kHeadMarkerSeconds = 0.35f;  // the marker of a head hit

  // What the last shot that struck did, for the hit marker: the strongest wins.
  enum class MarkerKind { Hit, Head, Kill };

  // [SECTION] Set in the scene
  hr::Ref<hr::GameObject> Target;                 // the followed character
  float HorizontalRotateSpeed = 3.0f;             // degrees per unit of "MX" per frame
  float VerticalRotateSpeed = 2.0f;               // degrees per unit of "MY" per frame
  bool RotateWhenUnlocked = true;                 // the camera stick turns the camera
  hr::LayerMask HitLayer = hr::LayerMask::All();  // what the aim ray can meet
  bool IsCrosshairEnabled = true;
  std::shared_ptr<hr::Texture> Crosshair;         // drawn only when set
  float CrosshairSize = 0.06f;                    // side, as a fraction of the screen height
  hr::AudioClipPtr KillSound;                     // played once on this object's source on a kill
  float AimSlowdown = 0.5f;                       // the fingers' turn while on an enemy (1: none)

  // [SECTION] State
  float Horizontal = 0.0f;  // yaw, degrees, -180 to 180; at the start, the target's heading
  float Vertical = 0.0f;    // pitch, degrees, kMinVertical to kMaxVertical
  bool GotEnemy = false;    // the aim ray meets an object tagged "Enemy" first

  // Follows the player model of the current skin: entry CurrPlayer of the mission controller's
  // Players. Runs when the camera starts.
  void SelectPlayer();

  // The angles after one frame of camera stick input, at time scale `timeScale`.
  static void TurnAngles(float& horizontal, float& vertical, float mx, float my,
                         float horizontalSpeed, float verticalSpeed, float timeScale);
  // Centre of the crosshair: the screen centre shifted by how far the weapon's kick moved its
  // line on screen (`pointsAt` minus `aimsAt`, pixels) times the recoil intensity.
  static hr::Vec2 CrosshairCentre(const hr::Vec2& screenSize, const hr::Vec2& aimsAt,
                                  const hr::Vec2& pointsAt, float recoilIntensity);
  // The crosshair's colour: red on an enemy, else the GUI colour.
  static hr::Color CrosshairColor(bool gotEnemy) {
    return gotEnemy ? hr::Color::Red() : hr::Color::White();
  }
  // The hit marker's colour at full strength: white for a hit, amber for a head hit, red for
  // a kill.
  static hr::Color HitMarkerColor(MarkerKind kind) {
    switch (kind) {
      case MarkerKind::Kill: return {1.0f, 0.22f, 0.18f, 1.0f};
      case MarkerKind::Head: return {1.0f, 0.72f, 0.16f, 1.0f};
      case MarkerKind::Hit: break;
    }
    return hr::Color::White();
  }
  // The marker shown now (Hit when none is up), and how many kills the camera has confirmed.
  MarkerKind GetMarkerKind() const;
  int GetConfirmedKills() const { return confirmedKills_; }

  void OnStart() override;
  void OnLateUpdate() override;

private:
  hr::CharacterMotor* TargetMotor();
  // Turns with the camera stick and aims (only while the game runs and a target is set).
  void Follow();
  // The crosshair and the hit marker (only while the game runs, the crosshair enabled and set).
  void DrawCrosshair();
  void Aim(hr::CharacterMotor& motor);
  // Where the crosshair's centre goes this frame, pixels from the top-left.
  hr::Vec2 CrosshairPosition(const hr::Vec2& screen) const;
  void NoteHits(const hr::CharacterMotor& motor);
  // Counts a kill and plays KillSound.
  void ConfirmKill();
  void DrawHitMarker(hr::Batch2D& overlay, const hr::Vec2& centre, float side) const;

  hr::Ref<hr::FollowCamera> rig_;
  hr::Ref<hr::Camera> camera_;
  hr::Ref<hr::GameObject> motorOf_;   // the target whose motor is cached
  hr::Ref<hr::CharacterMotor> motor_;
  hr::Ref<Gun> lastGun_;              // the gun whose delivered hits are counted
  int lastGunHits_ = 0;
  double hitMarkerUntil_ = -1.0;      // unscaled seconds
  double killMarkerUntil_ = -1.0;
  double headMarkerUntil_ = -1.0;
  int confirmedKills_ = 0;
  hr::Ref<hr::GameObject> lastKilled_;  // the body whose kill was confirmed last
};

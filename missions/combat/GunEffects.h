// What a shot looks and sounds like: the muzzle flash, a tracer streaking from the muzzle to
// where the shot went, a spark where it struck, the shot's sound and the sound of the impact;
// and the click of a reload.
// Where a shot strikes it leaves a hole or a puff (ImpactEffects), and the shots of the player's
// gun and the shots that strike the player shake the main camera (CameraShake). The flash lights
// its surroundings for as long as it shows.
//
// Sits on the gun's object and follows the gun's "OnFire" and "OnShot", each at its own delay
// within the frame, so the shots of one slow frame still leave one after the other.
//
// Tracers and sparks are a few pooled objects made when the component is created; nothing is
// made or freed while shooting.
#pragma once

#include <array>
#include <memory>

#include "engine/audio/AudioClip.h"
#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Math.h"
#include "missions/combat/Gun.h"

namespace hr {
class AudioSource;
class Material;
}

class GunEffects : public hr::Component {
public:
  static constexpr int kPoolSize = 4;     // tracers and sparks each: more than a gun has in flight
  static constexpr int kMaxPending = 8;   // effects waiting for their delay

  // [SECTION] Set in the scene (the weapon templates)
  hr::Ref<hr::GameObject> MuzzleFlash;    // shown for FlashSeconds per shot; tracers start here
  float FlashSeconds = 0.05f;
  std::shared_ptr<hr::Material> TracerMaterial;  // no tracers without it
  float TracerWidth = 0.025f;             // metres
  float TracerLength = 5.0f;              // metres of streak at most
  float TracerSpeed = 400.0f;             // metres per second the streak's head travels
  std::shared_ptr<hr::Material> ImpactMaterial;  // no sparks without it
  float ImpactSize = 0.18f;               // metres across at the start
  float ImpactSeconds = 0.12f;
  hr::AudioClipPtr ShotSound;             // played on the gun's AudioSource
  float ShotVolume = 1.0f;
  hr::AudioClipPtr ReloadSound;           // when the clip is filled again
  hr::AudioClipPtr FleshImpactSound;      // where a shot strikes a character
  hr::AudioClipPtr HardImpactSound;       // anything else
  float ImpactVolume = 0.6f;
  float FlashLightIntensity = 2.2f;       // the flash's light; 0 leaves the flash unlit
  float FlashLightRange = 5.0f;           // metres
  float FireShake = 0.14f;                // camera trauma per shot of the player's gun
  float HitShake = 0.32f;                 // camera trauma per shot that strikes the player
  bool LeavesHoles = true;                // holes and puffs where shots strike

  // [SECTION] Messages of the gun
  void OnFire(const float& delaySeconds);
  void OnShot(const GunShot& shot);

  // Effects that are showing or waiting (for tests).
  int GetActiveCount() const;

  void OnCreate() override;
  void OnDisable() override;
  void OnDestroy() override;
  void OnLateUpdate() override;

private:
  enum class Kind : unsigned char { Flash, Trace };
  struct Pending {
    Kind kind = Kind::Flash;
    double at = 0.0;                      // game time it shows
    GunShot shot;
  };
  struct Streak {
    hr::Ref<hr::GameObject> object;
    hr::Vec3 from{0.0f}, to{0.0f};
    hr::Vec3 normal{0.0f};                // of the surface struck, for the spark
    double started = 0.0;
    bool strikes = false;                 // a spark and an impact sound when it arrives
    bool flesh = false;
    bool live = false;
    hr::Ref<hr::GameObject> struck;
  };
  struct Spark {
    hr::Ref<hr::GameObject> object;
    double started = 0.0;
    bool live = false;
  };

  void Queue(Kind kind, float delaySeconds, const GunShot* shot);
  void Show(const Pending& pending, double now);
  void ShowFlash();
  void StartTrace(const GunShot& shot, double now);
  void Animate(double now);
  void Strike(const Streak& streak, double now);
  void AddFlashLight();
  // Whether the gun is the player's: its character is tagged "Player".
  bool IsPlayersGun() const;
  hr::GameObject* MakePooled(const char* what, int index, const char* mesh,
                             const std::shared_ptr<hr::Material>& material);

  std::array<Pending, kMaxPending> pending_{};
  int pendingCount_ = 0;
  std::array<Streak, kPoolSize> streaks_{};
  std::array<Spark, kPoolSize> sparks_{};
  int nextStreak_ = 0;
  int nextSpark_ = 0;
  double flashUntil_ = -1.0;
  int lastClip_ = -1;                     // the gun's clip last frame, to hear reloads
  hr::Ref<hr::AudioSource> audio_;
  hr::Ref<Gun> gun_;
};

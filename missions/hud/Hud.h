// The HUD a player reads at a glance during play: health with a bar that drains behind the hit,
// the current weapon with its clip and reload, the current objective with how far it has got,
// and a red flash on the screen's edges when the player is hit, strongest on the side the shot
// came from (and a slow pulse while health is low). The crosshair and the hit marker are the
// follow camera's (ThirdPersonCamera); the minimap is the platform's.
//
// It reads, every late frame: the active player (the mission controller's player, else the
// active object tagged "Player"), its CharacterHealth and its CharacterMotor's weapon (a Gun's
// Clip and ClipSize), and the objective handler's level, progress and enemies left. Texts follow
// the host's language (Chinese for its Chinese code, English otherwise), read when the HUD is
// shown and on RefreshLanguage. A label's string changes only when its value does: a steady
// frame allocates nothing.
//
// Every part is optional: a part the template does not set stays blank, and without a player,
// health, motor or objective handler the parts that need them are hidden, with one log line.
#pragma once

#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Math.h"
#include "missions/hud/HudTexts.h"

namespace hr {
class CharacterHealth;
class CharacterMotor;
class Text;
class UiImage;
}
class ObjectiveHandler;

class Hud : public hr::Component {
public:
  static constexpr float kRebindSeconds = 0.5f;       // between searches for a missing player
  static constexpr float kHitDirectionSeconds = 0.2f; // a motor's hit this recent gives the side
  static constexpr float kMaxStepSeconds = 1.0f / 15.0f; // the most an animation moves per frame

  // [SECTION] Parts, set in the template (each may be left out)
  hr::Ref<hr::GameObject> HealthPanel;        // hidden without a player's health
  hr::Ref<hr::UiImage> HealthFill;            // Filled: the health left
  hr::Ref<hr::UiImage> HealthTrail;           // Filled, under the fill: what a hit just took
  hr::Ref<hr::Text> HealthText;               // hit points left, rounded up
  hr::Ref<hr::GameObject> WeaponPanel;        // hidden while no weapon is in the hands
  hr::Ref<hr::Text> WeaponText;               // the weapon's name
  hr::Ref<hr::Text> AmmoText;                 // shots left in the clip
  hr::Ref<hr::Text> ClipSizeText;             // "/" and the clip's size
  hr::Ref<hr::Text> ReloadText;               // its object is shown while reloading
  hr::Ref<hr::UiImage> ReloadFill;            // Filled: how far the reload is
  hr::Ref<hr::GameObject> ObjectivePanel;     // hidden until the level's objectives start
  hr::Ref<hr::UiImage> ObjectiveBackground;   // lights up when the objective changes
  hr::Ref<hr::Text> ObjectiveTitle;           // "OBJECTIVE 2/3"
  hr::Ref<hr::Text> ObjectiveText;            // what to do now
  hr::Ref<hr::Text> ObjectiveCount;           // enemies left of a Kill objective, "4/6"
  hr::Ref<hr::UiImage> DamageLeft;            // the four edges of the hit flash
  hr::Ref<hr::UiImage> DamageTop;
  hr::Ref<hr::UiImage> DamageRight;
  hr::Ref<hr::UiImage> DamageBottom;

  // [SECTION] Look and timing, set in the template
  hr::Color HealthColor{0.36f, 0.86f, 0.55f, 1.0f};
  hr::Color LowHealthColor{0.93f, 0.22f, 0.20f, 1.0f};
  hr::Color AmmoColor = hr::Color::White();
  hr::Color LowAmmoColor{1.0f, 0.62f, 0.18f, 1.0f};
  hr::Color EmptyAmmoColor{0.93f, 0.22f, 0.20f, 1.0f};
  hr::Color HighlightColor{0.55f, 0.37f, 0.07f, 0.85f};
  float LowHealthFraction = 0.3f;     // of MaxHealth: the bar turns red and the edges pulse
  float LowAmmoFraction = 0.25f;      // of ClipSize: the clip's count turns amber
  float DamageFlashSeconds = 0.7f;    // a full flash fades out in this time
  float TrailHoldSeconds = 0.35f;     // the drained part of the bar waits this long ...
  float TrailDrainPerSecond = 0.8f;   // ... then follows at this fraction of the bar per second
  float HighlightSeconds = 1.5f;      // a new objective's panel glow
  std::vector<HudObjectiveLine> ObjectiveLines;  // authored lines; the rest use the type's
  std::vector<HudWeaponName> WeaponNames;        // weapons' names; the rest show their object's

  // [SECTION] Operations
  // Reads the host's language again (the HUD also does when it is shown).
  void RefreshLanguage();

  // [SECTION] What it shows, for tests and tools
  HudLanguage GetLanguage() const { return language_; }
  // The player read last frame, or null.
  hr::GameObject* GetPlayer() const { return player_.Get(); }
  // 0 to 1: the hit flash's strength now.
  float GetDamageFlash() const { return flash_; }
  // The edges' opacity now: left, top, right, bottom.
  const hr::Vec4& GetDamageEdges() const { return edges_; }

  // How much each edge (left, top, right, bottom; 0 to 1) points towards a shot that came from
  // world direction `towardsSource`, seen by a view facing `viewYawDegrees` (0 looks along +Z,
  // 90 along +X). A source straight ahead lights the top edge, behind the bottom one.
  static hr::Vec4 EdgeWeights(const hr::Vec3& towardsSource, float viewYawDegrees);

  void OnCreate() override;
  void OnEnable() override;
  void OnStart() override;
  void OnLateUpdate() override;

private:
  // [SECTION] Binding
  // Follows the active player and finds the main camera; `dt` paces searches, unscaled seconds.
  void Bind(float dt);
  hr::GameObject* FindPlayer() const;
  void BindPlayer(hr::GameObject* player);
  void ReportMissingParts();

  // [SECTION] Parts, each frame
  void ShowHealth(float dt);
  void ShowWeapon();
  void ShowObjective(float dt);
  void ShowDamage(float dt);
  void NoteHit(float damage, float maxHealth);
  float ViewYaw() const;

  // [SECTION] State
  HudLanguage language_ = HudLanguage::English;
  hr::Ref<hr::GameObject> player_;
  bool playerBound_ = false;        // player_ was set (so its loss is noticed at once)
  hr::Ref<hr::CharacterHealth> health_;
  hr::Ref<hr::CharacterMotor> motor_;
  hr::Ref<hr::GameObject> view_;    // the main camera, for the hit's side
  bool viewBound_ = false;          // view_ was found (so its loss is noticed)
  bool viewSearchPending_ = true;
  float rebindLeft_ = 0.0f;         // unscaled seconds until the next search
  bool playerReported_ = false;     // each missing reference is logged once while it is missing
  bool healthReported_ = false;
  bool motorReported_ = false;
  bool handlerReported_ = false;

  float lastHealth_ = 0.0f;         // to see hits: a drop at an unchanged maximum
  float lastMaxHealth_ = 0.0f;
  float trail_ = 0.0f;              // the trail's fraction of the bar
  float trailHold_ = 0.0f;

  float flash_ = 0.0f;
  bool flashHasSide_ = false;
  hr::Vec3 flashSource_{0.0f};      // world direction towards the shooter
  hr::Vec4 edges_{0.0f};
  double pulseTime_ = 0.0;          // unscaled seconds of the low-health pulse

  int shownLevel_ = -1;             // the objective shown, to light up a new one
  int shownProgress_ = -1;
  float highlightLeft_ = 0.0f;
  hr::Color backgroundColor_ = hr::Color::Clear();  // ObjectiveBackground as authored

  std::string scratch_;             // reused for every composed label
};

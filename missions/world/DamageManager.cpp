/*
 * Takes hits for a player or a tagged target, shrinks the matching bar and hands over to Dead when
 * the points run out. OnStart sets HP from the tag; ApplyDamage then draws on the static plHP for
 * the player and on the object's own HP for a target. The flag checkonetime gates the calls to
 * Dead: OnEnable and OnStart set it, and a target's Dead clears it.
 */
#include "missions/world/DamageManager.h"

#include <algorithm>
#include <cstdint>
#include <limits>

#include "engine/audio/AudioSystem.h"
#include "engine/core/Diagnostics.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Registration.h"
#include "engine/core/Runtime.h"
#include "engine/core/Str.h"
#include "engine/ui/UiImage.h"
#include "gameflow/GameDialogs_QM5.h"
#include "missions/world/RocketColisionChecker.h"

namespace {

constexpr int kPlayerHP = 40000;
constexpr int kTankHP = 500;
constexpr int kTargetHP = 400;
// Bar decrements per point of damage: the bars and the points run out together.
constexpr double kPlayerBarRate = 0.000125;
// Measured against a full bar of 1: 400 points x 0.0025 = 1, and for the player's pool 8000 x
// 0.000125 = 1. Changing a pool's size means changing its rate too.
constexpr double kTargetBarRate = 0.0025;
constexpr double kTankBarRate = 0.002;
constexpr float kPlayerRemovalSeconds = 1.5f;

// `points` less `damage`, held at the ends of int: a huge hit leaves a pool spent, never wrapped
// round to full.
int LessDamage(int points, int damage) {
  // The subtraction needs 64 bits: -10 points less a hit of 2147483647 is below the smallest int
  // and is clamped to it.
  const std::int64_t left = static_cast<std::int64_t>(points) - damage;
  return static_cast<int>(std::clamp<std::int64_t>(left, std::numeric_limits<int>::min(),
                                                   std::numeric_limits<int>::max()));
}

// An object with none of these tags, nor "Player", still plays the hit sound but loses no points.
bool IsTarget(const hr::GameObject& object) {
  return object.CompareTag("tank") || object.CompareTag("car1") || object.CompareTag("enemy") ||
         object.CompareTag("turret");
}

}  // namespace

// Arms again without refilling HP.
void DamageManager::OnEnable() { checkonetime = true; }

void DamageManager::OnStart() {
  const hr::GameObject& self = GetGameObject();
  // Replaces the HP authored in the scene. The player's value is not what hits reduce; that is
  // plHP.
  HP = self.CompareTag("Player") ? kPlayerHP : self.CompareTag("tank") ? kTankHP : kTargetHP;
  checkonetime = true;
}

void DamageManager::ApplyDamage(int damage) {
  // A target at exactly 0 still passes; checkonetime then keeps Dead from running again.
  if (HP < 0) return;
  dmgvalue = damage * kPlayerBarRate;
  dmgvalue_all = damage * kTargetBarRate;
  dmgvalue_tank = damage * kTankBarRate;

  hr::GameObject& self = GetGameObject();
  // An empty list has no index to draw.
  if (!HitSound.empty()) {
    const hr::AudioClipPtr& clip =
        HitSound[GetRuntime().GetRandom().Range(0, static_cast<int>(HitSound.size()))];
    if (auto* audio = GetRuntime().GetService<hr::AudioSystem>(); audio && clip) {
      audio->PlayClipAtPoint(clip, self.GetTransform().GetPosition());
    }
  }

  if (self.CompareTag("Player")) {
    hr::Log::Game(hr::Str("pl_Hitmm", plHP));
    plHP = LessDamage(plHP, damage);
    if (hr::GameObject* bar = plbar.Get()) {
      if (auto* image = bar->GetComponent<hr::UiImage>()) {
        image->SetFillAmount(static_cast<float>(image->fillAmount - dmgvalue));
      }
    }
  } else if (IsTarget(self)) {
    if (hr::GameObject* bar = heath_bar.Get()) {
      hr::Vec3 scale = bar->GetTransform().GetLocalScale();
      // A hit of 50 takes 0.1 off a tank's bar and 0.125 off another target's.
      scale.x = static_cast<float>(scale.x - (self.CompareTag("tank") ? dmgvalue_tank : dmgvalue_all));
      bar->GetTransform().SetLocalScale(scale);
    }
    HP = LessDamage(HP, damage);
  }

  if (plHP <= 0 && checkonetime) Dead();
  // When the test above has just ended a target, checkonetime is already false, so Dead does not
  // run twice for one hit.
  if (HP <= 0 && checkonetime) Dead();
}

void DamageManager::Dead() {
  hr::GameObject& self = GetGameObject();
  hr::Runtime& runtime = GetRuntime();
  if (self.CompareTag("Player")) {
    // The removal is delayed, so the object still exists while the failed dialog is opened below.
    runtime.Destroy(self, kPlayerRemovalSeconds);
    hr::GameObject* camera = runtime.FindWithTag("MainCamera");
    if (auto* dialogs = camera ? camera->GetComponent<GameDialogs_QM5>() : nullptr) {
      dialogs->Dia_Failed();
    } else {
      hr::ReportSkip(*this, "no GameDialogs_QM5 on the object tagged \"MainCamera\"",
                     "the failed dialog");
    }
    hr::Log::Game("attacked!!!");
    return;
  }
  // Cleared before the handler is called, so that a further hit during the destruction does not
  // come back here.
  checkonetime = false;
  if (RocketColisionChecker* handler = RocketColisionChecker::FindByTag(runtime, "controls")) {
    handler->show_damgaecar(&self);
  } else {
    hr::ReportSkip(*this, "no RocketColisionChecker on or above the object tagged \"controls\"",
                   "the destruction");
  }
}

// Being a friend of DamageManager lets this struct take the address of the private checkonetime.
struct DamageManagerFields {
  static bool Register() {
    hr::Registration<DamageManager>("DamageManager")
        .Field("HitSound", &DamageManager::HitSound)
        .Field("Effect", &DamageManager::Effect)
        .Field("heath_bar", &DamageManager::heath_bar)
        .Field("plbar", &DamageManager::plbar)
        .Field("HP", &DamageManager::HP)
        .StaticField("plHP", &DamageManager::plHP)
        .Field("checkonetime", &DamageManager::checkonetime)
        .Operation("ApplyDamage", &DamageManager::ApplyDamage)
        .Operation("Dead", &DamageManager::Dead);
    return true;
  }
};

namespace {
// Initialising this constant is what runs the registration.
const bool kRegistered = DamageManagerFields::Register();
}  // namespace

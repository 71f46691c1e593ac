// The result screen of a won level: beside the word of praise, the time played, the kills, the
// accuracy of the player's shots and the damage the player took, and one to three stars from
// them. It counts through the level: the play time and the damage itself (watching the active
// player's health), the shots, hits and kills as the game reports them.
#pragma once

#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"

namespace hr {
class Text;
struct Hit;
}

// What a level's result is made of.
struct ResultNumbers {
  float playSeconds = 0.0f;  // game time in play (the state Start), pauses and the intro excluded
  int kills = 0;
  int shots = 0;             // shots the player fired
  int hits = 0;              // of them, those that struck an enemy
  float damageTaken = 0.0f;  // hit points the player lost, all lives together
  float maxHealth = 100.0f;  // the player's full health, what the damage goal is a share of

  // Hits over shots, 0..1; 1 when no shot was fired (nothing was missed).
  float Accuracy() const;
};

// The three goals of a level; each met goal above the first earns a star.
struct ResultGoals {
  float parSeconds = 240.0f;     // finished within this time
  float accuracy = 0.5f;         // at least this share of the shots struck
  float damageFraction = 0.5f;   // lost less than this share of the full health
};

// One star for finishing, two for meeting one goal, three for two or all three.
int StarsFor(const ResultNumbers& numbers, const ResultGoals& goals);

class LevelResult : public hr::Component {
public:
  // The result counter of the loaded game scene; set when it is created.
  static inline hr::Ref<LevelResult> instance;

  // [SECTION] Set in the scene
  std::vector<float> ParSeconds;  // per play position; 240 s where the list has no entry
  float AccuracyGoal = 0.5f;
  float DamageGoal = 0.5f;        // share of the full health
  hr::Ref<hr::Text> TimeText;     // "TIME 2:05"
  hr::Ref<hr::Text> KillsText;    // "KILLS 6"
  hr::Ref<hr::Text> AccuracyText; // "ACCURACY 64%"
  hr::Ref<hr::Text> DamageText;   // "DAMAGE TAKEN 230"
  std::vector<hr::Ref<hr::GameObject>> Stars;  // the lit stars, first to third

  // [SECTION] The count so far (read by scenarios)
  float PlaySeconds = 0.0f;
  int Kills = 0;
  int Shots = 0;
  int Hits = 0;
  float DamageTaken = 0.0f;
  int StarCount = 0;  // set by Show

  // [SECTION] What the game reports; each does nothing without a counter in the scene, and
  // nothing once the result is shown.
  static void CountShot();
  static void CountHit();
  static void CountKill();

  // Stops the count, fills the labels and lights the stars: the success panel opens.
  void Show();
  ResultNumbers GetNumbers() const;
  ResultGoals GetGoals() const;

  void OnCreate() override;
  void OnUpdate() override;

private:
  void WatchPlayerHealth();

  bool shown_ = false;
  float lastHealth_ = -1.0f;  // the active player's health last frame; -1 before the first look
  float maxHealth_ = 100.0f;
};

// Reports to the level's result what happens on its object: on a weapon held by the player
// ("OnFire", one per shot) a shot; on an enemy ("OnHit" from the player) a hit.
class ResultTally : public hr::Component {
public:
  void OnFire(const float& delaySeconds);
  void OnHit(const hr::Hit& hit);
};

// "2:05" for 125 s; minutes grow past 59.
std::string FormatPlayTime(float seconds);

// A small game scene built in code for the missions' tests: the game controller on "UI" with its
// continue button, the mission controller with one player (an animator for the carry flag), the
// objective handler with its fade image and banner; the player has the kit's motor with two
// weapons, and a stand-in enemy controller serves when the program has none registered.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio/AudioSystem.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/scenes/Template.h"
#include "missions/objectives/EnemyTuning.h"
#include "missions/objectives/ObjectiveHandler.h"

namespace hr {
class Animator;
class CharacterMotor;
class UiImage;
}

namespace missions_test {

using namespace hr;

// Stands in for the enemy controller: only the distances the missions set.
class StandInEnemy : public Component, public missions::TunableEnemy {
public:
  float SightDistance = 0.0f;
  float NoticeDistance = 0.0f;
  float FriendHurtDistance = 0.0f;
  float MinStandDistance = 0.0f;
  float MaxStandDistance = 0.0f;

  void TuneDistances(const missions::EnemyDistances& distances) override {
    missions::EnemyDistances::Apply(SightDistance, distances.sight);
    missions::EnemyDistances::Apply(NoticeDistance, distances.notice);
    missions::EnemyDistances::Apply(FriendHurtDistance, distances.friendHurt);
    missions::EnemyDistances::Apply(MinStandDistance, distances.minStand);
    missions::EnemyDistances::Apply(MaxStandDistance, distances.maxStand);
  }
};

// The five distances of an enemy's controller, read by name.
struct Distances {
  float sight, notice, friendHurt, minStand, maxStand;
  friend bool operator==(const Distances&, const Distances&) = default;
};
void PrintTo(const Distances& d, std::ostream* os);

class MissionSceneTest : public ::testing::Test {
protected:
  static constexpr float kFrame = 1.0f / 60.0f;

  void SetUp() override;

  // Builds the scene with `levels` (authored order) and `LevelsOrder`; creation runs in one batch
  // as a scene load does, then one frame runs the starts. `decorate` adds objects first.
  void Build(std::vector<Level> levels, std::vector<int> order = {},
             const std::function<void(Scene&)>& decorate = {});
  void Advance(float seconds, float frame = kFrame);
  void Frames(int count, float frame = kFrame);

  ObjectiveHandler& Handler() const { return *ObjectiveHandler::Get(); }
  GameObject* Object(std::string_view name) const;
  // A scene object at the root, inactive unless `active`.
  GameObject* MakeObject(std::string name, bool active = false, Vec3 position = Vec3(0.0f));
  // A template of one enemy with a controller (or a plain prop).
  std::shared_ptr<Template> EnemyTemplate(bool withController = true) const;
  Distances DistancesOf(const GameObject& enemy) const;
  bool Shown(std::string_view name) const;
  float FadeAlpha() const;
  bool Carrying() const;
  CharacterMotor& Motor() const;
  bool ContinueShown() const;
  int LogCount(std::string_view line) const;
  int WarningCount(std::string_view text) const;
  std::size_t CountNamed(std::string_view name) const;

  AudioSystem audio{AudioSystemOptions{AudioOutput::Headless}};
  Runtime runtime;
  Scene* scene = nullptr;
  GameObject* ui = nullptr;
  GameObject* player = nullptr;
  GameObject* fade = nullptr;
  GameObject* banner = nullptr;
};

// Objectives and levels written compactly.
AssociatedObject Entry(GameObject* object, bool disableOnNext = true,
                       std::shared_ptr<Template> prefab = nullptr);
Objective MakeObjective(ObjectiveTypes type, std::vector<AssociatedObject> entries = {});
Level MakeLevel(std::string name, std::vector<Objective> objectives);

}  // namespace missions_test

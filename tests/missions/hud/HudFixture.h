// The missions' small game scene (tests/missions/support) with the shipped HUD template on a
// canvas, a laid-out UI, the player given health and a shotgun in slot 3, and readers for what
// the HUD shows.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/ui/UiSystem.h"
#include "missions/hud/Hud.h"
#include "tests/missions/support/MissionFixture.h"

class Gun;

namespace hr {
class CharacterHealth;
}

namespace hud_test {

using namespace missions_test;

class HudTest : public MissionSceneTest {
protected:
  void SetUp() override;
  void TearDown() override;

  // The canvas with a copy of templates/ui/hud.json; null (with a failure) when it does not load.
  Hud* AddHud(Scene& where);
  // Builds the mission scene with `levels` and the HUD (without the template's objective lines),
  // arms the player (health 100, a shotgun of 12 in slot 3 held) and starts the objectives.
  void BuildLevel(std::vector<Level> levels, std::vector<int> order = {});

  // The HUD's object at `path` ("Status/Health"), or null with a failure.
  GameObject* Part(std::string_view path) const;
  // The text of the label at `path` under the HUD ("Status/Health/Value").
  std::string TextAt(std::string_view path) const;
  // Whether the HUD's part at `path` is shown.
  bool ShownAt(std::string_view path) const;
  float FillAt(std::string_view path) const;
  // Delivers a hit of `damage` to the player whose shooter stands along `fromShooter`.
  void HitPlayer(float damage, const Vec3& fromShooter = Vec3(0.0f, 0.0f, 1.0f));

  UiSystem uiSystem{runtime};  // lays the HUD out as the program does
  Hud* hud = nullptr;
  CharacterHealth* health = nullptr;
  Gun* shotgun = nullptr;
};

}  // namespace hud_test

// The words the HUD shows, in Chinese and English: the objective lines authored per level and
// objective, the weapons' names, and the built-in lines and labels used where nothing is
// authored. Also the small text helpers that fill the HUD's reused buffers.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "missions/objectives/ObjectiveTypes.h"

// The HUD's two languages; Chinese for the host's Chinese code, English for every other one.
enum class HudLanguage { English, Chinese };

// The language of the HUD for a host language code (hr::HostLanguageCode).
HudLanguage HudLanguageFor(int hostLanguageCode);

// One authored objective line: what the player does now in objective `Objective` of the level
// authored at index `Level` (the index before play order, as the objective handler's levels are
// written in the scene).
struct HudObjectiveLine {
  int Level = 0;
  int Objective = 0;
  std::string English;
  std::string Chinese;
};

// How a weapon is called on the HUD: `Weapon` is its object's name (case does not matter).
struct HudWeaponName {
  std::string Weapon;
  std::string English;
  std::string Chinese;
};

// The HUD's own fixed texts.
enum class HudLabel {
  Objective,        // over the objective line, followed by "current/count"
  MissionComplete,  // the line once every objective is done
  Reloading,        // under the ammunition while the weapon reloads
};

// `english` or `chinese` by `language`; an empty Chinese text falls back to the English one.
std::string_view Pick(HudLanguage language, std::string_view english, std::string_view chinese);

// The authored line for (level, objective), or null when none is authored.
const HudObjectiveLine* FindObjectiveLine(const std::vector<HudObjectiveLine>& lines, int level,
                                          int objective);
// The authored name of the weapon whose object is called `objectName`, or null.
const HudWeaponName* FindWeaponName(const std::vector<HudWeaponName>& names,
                                    std::string_view objectName);

// The built-in line for an objective of `type` without an authored one. A Kill line reads with
// the count of enemies left after it ("Guards left" 4/6).
std::string_view DefaultObjectiveLine(ObjectiveTypes type, HudLanguage language);
std::string_view LabelText(HudLabel label, HudLanguage language);

// Appends `value` in decimal; no allocation once `out` has the capacity.
void AppendNumber(std::string& out, int value);
// Appends "done/total".
void AppendFraction(std::string& out, int done, int total);
// Gives `text` the value `value` only when it differs, so an unchanged label is not laid out
// again and a steady frame allocates nothing. Returns whether it changed.
bool AssignIfChanged(std::string& text, std::string_view value);

/*
 * Chooses the words the HUD's labels show and writes numbers into strings the caller owns. The two
 * lookups return a pointer into the caller's vector, or null, so a caller can go from an authored
 * text to a built-in one. Built-in texts are string literals, so their views stay valid for the
 * whole run. The functions share no state; the two constants at the end register the authored
 * records' fields by name.
 */
#include "missions/hud/HudTexts.h"

#include <charconv>

#include "engine/core/Diagnostics.h"
#include "engine/core/Registration.h"
#include "platform/host/Host.h"

namespace {

// Folds only A to Z, so "AK" equals "ak" while bytes outside ASCII must match exactly.
bool EqualsNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

}  // namespace

HudLanguage HudLanguageFor(int hostLanguageCode) {
  return hostLanguageCode == hr::HostLanguageCode::kChinese ? HudLanguage::Chinese
                                                            : HudLanguage::English;
}

// The result views one of the two arguments, so it must not outlive the text passed in.
std::string_view Pick(HudLanguage language, std::string_view english, std::string_view chinese) {
  return language == HudLanguage::Chinese && !chinese.empty() ? chinese : english;
}

// The first match wins: a second line for the same pair is never reached. The pointer goes stale
// when the vector reallocates.
const HudObjectiveLine* FindObjectiveLine(const std::vector<HudObjectiveLine>& lines, int level,
                                          int objective) {
  for (const HudObjectiveLine& line : lines) {
    if (line.Level == level && line.Objective == objective) return &line;
  }
  return nullptr;
}

const HudWeaponName* FindWeaponName(const std::vector<HudWeaponName>& names,
                                    std::string_view objectName) {
  for (const HudWeaponName& name : names) {
    if (EqualsNoCase(name.Weapon, objectName)) return &name;
  }
  return nullptr;
}

std::string_view DefaultObjectiveLine(ObjectiveTypes type, HudLanguage language) {
  switch (type) {
    case ObjectiveTypes::Kill: return Pick(language, "Enemies left", "剩余敌人");
    case ObjectiveTypes::Secure: return Pick(language, "Reach the check point", "前往检查点");
    case ObjectiveTypes::Rescue: return Pick(language, "Rescue the hostages", "营救人质");
  }
  // An enumerator outside the three (bad data cast in) still reads as an order.
  return Pick(language, "Complete the objective", "完成目标");
}

std::string_view LabelText(HudLabel label, HudLanguage language) {
  switch (label) {
    case HudLabel::Objective: return Pick(language, "OBJECTIVE", "目标");
    case HudLabel::MissionComplete: return Pick(language, "Mission complete", "任务完成");
    case HudLabel::Reloading: return Pick(language, "RELOADING", "换弹中");
  }
  // Reached only by a value that is none of the enumerators.
  HR_ASSERT(false, "every HudLabel has a text");
  return {};
}

// Sixteen bytes hold the longest 32-bit value, "-2147483648" with 11 characters, so the conversion
// cannot run out of room. It writes no terminator, which is why the append stops at result.ptr.
void AppendNumber(std::string& out, int value) {
  char buffer[16];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  out.append(buffer, result.ptr);
}

void AppendFraction(std::string& out, int done, int total) {
  AppendNumber(out, done);
  out.push_back('/');
  AppendNumber(out, total);
}

bool AssignIfChanged(std::string& text, std::string_view value) {
  if (text == value) return false;
  text.assign(value);
  return true;
}

namespace {

const auto kObjectiveLine = hr::RecordRegistration<HudObjectiveLine>("HudObjectiveLine")
    .Field("Level", &HudObjectiveLine::Level)
    .Field("Objective", &HudObjectiveLine::Objective)
    .Field("English", &HudObjectiveLine::English)
    .Field("Chinese", &HudObjectiveLine::Chinese);

const auto kWeaponName = hr::RecordRegistration<HudWeaponName>("HudWeaponName")
    .Field("Weapon", &HudWeaponName::Weapon)
    .Field("English", &HudWeaponName::English)
    .Field("Chinese", &HudWeaponName::Chinese);

}  // namespace

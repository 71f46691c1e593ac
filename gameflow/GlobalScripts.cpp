/*
 * Checks the text of the level option, writes an accepted value to the shared play position, and
 * registers that shared state with the engine by name.
 */
#include "gameflow/GlobalScripts.h"

#include <charconv>

#include "engine/app/AppHooks.h"
#include "engine/core/Log.h"
#include "engine/core/Registration.h"
#include "engine/core/Str.h"

bool ApplyLevelOption(std::string_view value) {
  int level = 0;
  const char* const end = value.data() + value.size();
  const auto [rest, error] = std::from_chars(value.data(), end, level);
  // Parsing stops at the first character that is no digit, so the rest must be empty: "3x" yields
  // 3 but is refused, and so is "5", which is past the last position.
  if (error != std::errc() || rest != end || value.empty() || level < 0 ||
      level > kLastPlayPosition) {
    hr::Log::Error(hr::Str("--level wants a play position from 0 to ", kLastPlayPosition,
                           ", not \"", value, "\""));
    return false;
  }
  // Reached only when the whole value passed, so a refused option leaves the position unchanged.
  GlobalScripts::CurrLevelIndex = level;
  return true;
}

namespace {

const hr::EnumRegistration<GameStates> kGameStates("GameStates", {
    {"None", GameStates::None},
    {"Start", GameStates::Start},
    {"Paused", GameStates::Paused},
});

// `--scene 1 --level N` starts the game scene on play position N.
const hr::AppOptionRegistration kLevelOption({"--level", "N",
    "start the game scene on play position N (0 to 4)", ApplyLevelOption});

const auto kGlobalScripts = hr::Registration<GlobalScripts>("GlobalScripts")
    .StaticField("CurrLevelIndex", &GlobalScripts::CurrLevelIndex)
    .StaticField("CurrPlayer", &GlobalScripts::CurrPlayer);

}  // namespace

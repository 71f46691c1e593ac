// The program's `--autoplay` option: the bot plays the current level, from whatever scene the
// run starts on (the title screen, or the game scene with --scene).
#include <string_view>

#include "engine/app/AppHooks.h"
#include "engine/app/AppInfo.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "missions/bot/Autopilot.h"

namespace {

bool gAutoplay = false;
bool gPlayOn = false;

const hr::AppOptionRegistration kAutoplayOption({"--autoplay", "",
    "let the bot play: from the title screen through the current level",
    [](std::string_view) {
      gAutoplay = true;
      return true;
    }});

const hr::AppOptionRegistration kPlayOnOption({"--autoplay-on", "",
    "with --autoplay: after each won level tap Next and play the next, to the last level",
    [](std::string_view) {
      gPlayOn = true;
      return true;
    }});

// After the platform's hooks (touch controls, adverts, UI), before the first scene loads.
const hr::AppHookRegistration kAutoplayHook({"autoplay", 100,
    [](hr::Runtime& runtime) {
      if (!gAutoplay) return;
      AutopilotSettings settings;
      // In a window the person watching decides what follows the result.
      const hr::AppInfo* info = runtime.GetService<hr::AppInfo>();
      settings.headless = !info || info->headless;
      settings.playOn = gPlayOn;
      Autopilot::Install(runtime, settings);
      hr::Log::Game(settings.headless ? "autoplay: on (headless: the run ends with the level)"
                                      : "autoplay: on");
    },
    nullptr});

}  // namespace

// The advertising bridge's program options and its start-up settings.
#include <string_view>

#include "engine/app/AppHooks.h"
#include "engine/app/AppInfo.h"
#include "engine/core/CharConv.h"
#include "engine/core/Runtime.h"
#include "platform/ads/AdvertisingBridge.h"

namespace hr {
namespace {

// The text must be used up to its last character: "2x" stops at the x and is refused, and so is an
// empty text. The callers parse into a local, so a refused value never reaches the settings.
template <class T> bool ParseNumber(std::string_view text, T& out) {
  const auto result = FromChars(text.data(), text.data() + text.size(), out);
  return result.ec == std::errc() && result.ptr == text.data() + text.size();
}

const AppOptionRegistration kMode({"--ad-mode", "0..3",
                                   "advert mode: 0 off, 1 to 3 interstitials 60, 20 or 1 s apart "
                                   "(default 1)",
                                   [](std::string_view value) {
                                     int mode = 0;
                                     if (!ParseNumber(value, mode) || mode < 0 || mode > 3) return false;
                                     // Stored for the whole process. A later --ad-mode simply
                                     // overwrites an earlier one.
                                     AdSettings::Current().mode = mode;
                                     return true;
                                   }});

const AppOptionRegistration kDomestic({"--domestic", "0|1",
                                       "advert region: 1 domestic, 0 abroad (default: domestic "
                                       "when the host language is Chinese)",
                                       [](std::string_view value) {
                                         if (value != "0" && value != "1") return false;
                                         // Only these two texts pass, so the field becomes 1 or 0.
                                         // Without the option it keeps its -1, which leaves the
                                         // region to the host language.
                                         AdSettings::Current().domestic = value == "1" ? 1 : 0;
                                         return true;
                                       }});

const AppOptionRegistration kFill({"--ad-fill", "RATE",
                                   "chance from 0 to 1 that the simulated channel has an advert "
                                   "(default 1)",
                                   [](std::string_view value) {
                                     float rate = 0;
                                     // The range is tested as a negated "inside" check so that a
                                     // NaN is refused too: it fails both comparisons, while "rate
                                     // < 0 || rate > 1" would let it through.
                                     if (!ParseNumber(value, rate) || !(rate >= 0.0f && rate <= 1.0f))
                                       return false;
                                     AdSettings::Current().fillRate = rate;
                                     return true;
                                   }});

// Headless and scripted runs have nobody to watch adverts: they run short.
const AppHookRegistration kStart({"advertising bridge", 0, [](Runtime& runtime) {
                                    const AppInfo* info = runtime.GetService<AppInfo>();
                                    // Without an AppInfo service the run counts as a watched one
                                    // and keeps the normal lengths.
                                    if (!info || !info->headless) return;
                                    AdSettings& settings = AdSettings::Current();
                                    // These three fields have no option above, so this hook and
                                    // the options never overwrite each other. A close delay of 0
                                    // lets the advert be closed from its first moment.
                                    settings.interstitialSeconds = 0.5f;
                                    settings.interstitialCloseAfter = 0.0f;
                                    settings.videoSeconds = 1.0f;
                                  },
                                  nullptr});

}  // namespace
}  // namespace hr

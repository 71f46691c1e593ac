// The consent question's program options, and the answer given with --consent stored before the
// first scene is made.
#include <string_view>

#include "engine/app/AppHooks.h"
#include "engine/core/Diagnostics.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/store/Store.h"
#include "frontend/ConsentSettings.h"
#include "gameflow/PersistentKeys.h"
#include "platform/host/Host.h"

namespace frontend {

ConsentSettings& ConsentSettings::Current() {
  static ConsentSettings settings;
  return settings;
}

namespace {

const hr::AppOptionRegistration kConsent(
    {"--consent", "agree|refuse",
     "answer the personalised-advertising question in advance (stored, so it is not asked)",
     [](std::string_view value) {
       if (value != "agree" && value != "refuse") return false;
       ConsentSettings::Current().answer = value == "agree";
       return true;
     }});

const hr::AppOptionRegistration kPrivacyUrl(
    {"--privacy-url", "URL", "the privacy page the consent dialog opens (http or https)",
     [](std::string_view value) {
       if (!hr::Host::IsWebAddress(value)) return false;
       ConsentSettings::Current().privacyUrl = std::string(value);
       return true;
     }});

// The same writes as the dialog's answer; the first scene then finds the question answered.
const hr::AppHookRegistration kAnswer(
    {"consent answer", 0,
     [](hr::Runtime& runtime) {
       const std::optional<bool> answer = ConsentSettings::Current().answer;
       if (!answer) return;
       hr::Store* store = runtime.GetService<hr::Store>();
       if (!store) {
         hr::ReportSkip("consent", "no persistent store is installed", "storing the --consent answer");
         return;
       }
       store->SetInt(PersistentKeys::kResultGdpr, *answer ? 1 : 0);
       store->SetInt(PersistentKeys::kFirstTime, 1);
     },
     nullptr});

}  // namespace
}  // namespace frontend

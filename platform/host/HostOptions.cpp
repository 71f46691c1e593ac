// The host's program option: the language code the host reports.
#include <charconv>
#include <string_view>

#include "engine/app/AppHooks.h"
#include "platform/host/Host.h"

namespace hr {
namespace {

// Registers the option while globals are initialised; the lambda is its parser and returns false
// for a value it refuses.
const AppOptionRegistration kLanguage({"--lang-code", "N",
                                       "the host's language code (1 Chinese, 0 English; default "
                                       "from the system locale)",
                                       [](std::string_view value) {
                                         int code = 0;
                                         const auto result = std::from_chars(
                                             value.data(), value.data() + value.size(), code);
                                         // The whole value must be a number: "1" sets code 1,
                                         // while an empty value, "1x" and "+1" are refused and
                                         // leave the override as it was. Any int is accepted, even
                                         // one without a named language.
                                         if (result.ec != std::errc() ||
                                             result.ptr != value.data() + value.size())
                                           return false;
                                         Host::SetLanguageCodeOverride(code);
                                         return true;
                                       }});

}  // namespace
}  // namespace hr

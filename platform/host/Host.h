// The host the game runs in: the language code it reports and its web browser.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace hr {

// Language codes as the host's "getLanguageType" call reports them. Chinese and English are the
// codes the game's texts exist in; the others are the further codes the language manager
// distinguishes, given here to common languages. Any language not listed reports English.
namespace HostLanguageCode {
inline constexpr int kEnglish = 0;
inline constexpr int kChinese = 1;  // every script and region of Chinese
inline constexpr int kJapanese = 2;
inline constexpr int kKorean = 3;
inline constexpr int kGerman = 8;
inline constexpr int kFrench = 9;
inline constexpr int kSpanish = 10;
inline constexpr int kRussian = 13;
}  // namespace HostLanguageCode

// Process-wide, main thread only. On desktop the language comes from the system locale (or the
// command line) and web addresses open through xdg-open.
class Host {
public:
  // The language code: the override when one is set, else the system locale's.
  static int GetLanguageCode();
  // Replaces the locale's code (the app's --lang-code option); nullopt returns to the locale.
  static void SetLanguageCodeOverride(std::optional<int> code);
  // The code of the first preferred system locale whose language has one; English when there is
  // no such locale (LANG=C, unset, or only unlisted languages).
  static int GetLocaleLanguageCode();
  // The code for an ISO 639-1 language name such as "zh" or "en" (any case); nullopt when the
  // language has none of its own.
  static std::optional<int> LanguageCodeFor(std::string_view language);

  // Whether `url` is an absolute http or https address with a host and no spaces or control
  // characters: the only kind the browser is asked to open.
  static bool IsWebAddress(std::string_view url);
  // Opens a web address in the system browser without waiting for it. Anything that is not a web
  // address is refused with one log line. Returns whether the browser was started.
  static bool OpenUrl(std::string_view url);

  // What starts the browser for an address that passed the check; true when it started.
  using UrlOpener = std::function<bool(const std::string& url)>;
  // Replaces the browser (tests, other platforms); an empty function restores the system's.
  static void SetUrlOpener(UrlOpener opener);
  // The desktop opener: runs xdg-open with the address as its one argument, no shell between,
  // and reaps it in the background. A missing xdg-open is one log line.
  static bool OpenWithXdgOpen(const std::string& url);
};

}  // namespace hr

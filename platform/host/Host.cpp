/*
 * Reports the host's language code and opens web addresses, with an override for each kept in one
 * shared HostState. GetLanguageCode prefers the override and otherwise maps the system's preferred
 * locales through kLanguageCodes. OpenUrl checks the address with IsWebAddress, then hands it to
 * the opener that was set or, without one, to OpenWithXdgOpen, which starts a process and leaves
 * its reaping to a background thread. The shared state has no lock.
 */
#include "platform/host/Host.h"

#include <SDL.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <system_error>
#include <thread>
#include <utility>

#include "engine/core/Log.h"
#include "engine/core/Str.h"

// POSIX leaves this declaration to the program. It is handed to the spawn call so that xdg-open
// gets the game's own environment.
extern char** environ;

namespace hr {
namespace {

struct LanguageEntry {
  std::string_view language;  // ISO 639-1
  int code;
};

// Lookups lower the input and not the table, so each entry must be two lower-case letters.
constexpr std::array kLanguageCodes = {
  LanguageEntry{"en", HostLanguageCode::kEnglish},
  LanguageEntry{"zh", HostLanguageCode::kChinese},
  LanguageEntry{"ja", HostLanguageCode::kJapanese},
  LanguageEntry{"ko", HostLanguageCode::kKorean},
  LanguageEntry{"de", HostLanguageCode::kGerman},
  LanguageEntry{"fr", HostLanguageCode::kFrench},
  LanguageEntry{"es", HostLanguageCode::kSpanish},
  LanguageEntry{"ru", HostLanguageCode::kRussian},
};

struct HostState {
  std::optional<int> languageCodeOverride;
  Host::UrlOpener urlOpener;
};

// Built on first use, so it is ready even when called while other files' globals are being
// initialised.
HostState& State() {
  static HostState state;
  return state;
}

// Works on ASCII alone, so the result does not change with the C locale.
char AsciiLower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// Only `text` is lowered; `prefix` must already be in lower case.
bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
  if (text.size() < prefix.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i) {
    if (AsciiLower(text[i]) != prefix[i]) return false;
  }
  return true;
}

bool IsControlOrSpace(char c) {
  // Where char is signed, a UTF-8 byte of 0x80 or more would be negative and count as a control
  // character without this cast.
  const auto byte = static_cast<unsigned char>(c);
  return byte <= 0x20 || byte == 0x7f;
}

// The address as it can go into one log line.
std::string Printable(std::string_view url) {
  // Cut by bytes: an address of 250 bytes is logged as its first 200 followed by "...".
  std::string text(url.substr(0, 200));
  for (char& c : text) {
    if (IsControlOrSpace(c) && c != ' ') c = '?';
  }
  return url.size() > text.size() ? text + "..." : text;
}

}  // namespace

int Host::GetLanguageCode() {
  const std::optional<int>& languageCodeOverride = State().languageCodeOverride;
  return languageCodeOverride ? *languageCodeOverride : GetLocaleLanguageCode();
}

void Host::SetLanguageCodeOverride(std::optional<int> code) { State().languageCodeOverride = code; }

std::optional<int> Host::LanguageCodeFor(std::string_view language) {
  // Names such as "zho" or "en-US" are refused here, which also keeps the two index reads below in
  // range.
  if (language.size() != 2) return std::nullopt;
  const std::array<char, 2> lower = {AsciiLower(language[0]), AsciiLower(language[1])};
  for (const LanguageEntry& entry : kLanguageCodes) {
    if (entry.language == std::string_view(lower.data(), lower.size())) return entry.code;
  }
  return std::nullopt;
}

int Host::GetLocaleLanguageCode() {
  // SDL reads the locale afresh on every call, so a changed LANG is seen at once.
  SDL_Locale* const locales = SDL_GetPreferredLocales();
  int code = HostLanguageCode::kEnglish;
  // SDL ends the list with an entry whose language is null, and the list itself may be null. The
  // user's order counts: for Polish, then German, the result is German, as Polish has no code.
  for (const SDL_Locale* locale = locales; locale && locale->language; ++locale) {
    if (const std::optional<int> known = LanguageCodeFor(locale->language)) {
      code = *known;
      break;
    }
  }
  // One call frees the whole list, and a null list is fine.
  SDL_free(locales);
  return code;
}

bool Host::IsWebAddress(std::string_view url) {
  std::size_t schemeLength = 0;
  if (StartsWithNoCase(url, "https://")) {
    schemeLength = 8;
  } else if (StartsWithNoCase(url, "http://")) {
    schemeLength = 7;
  } else {
    return false;
  }
  // Keeps the read of the next character within the text when nothing follows the scheme.
  if (url.size() == schemeLength) return false;
  const char hostStart = url[schemeLength];
  if (hostStart == '/' || hostStart == '?' || hostStart == '#') return false;
  for (const char c : url) {
    if (IsControlOrSpace(c)) return false;
  }
  return true;
}

bool Host::OpenUrl(std::string_view url) {
  if (!IsWebAddress(url)) {
    Log::Warn(Str(
      "host: refused to open \"", Printable(url), "\": only http and https addresses are opened"));
    return false;
  }
  const std::string address(url);
  const UrlOpener& opener = State().urlOpener;
  return opener ? opener(address) : OpenWithXdgOpen(address);
}

void Host::SetUrlOpener(UrlOpener opener) { State().urlOpener = std::move(opener); }

bool Host::OpenWithXdgOpen(const std::string& url) {
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  // An empty signal mask and a default SIGPIPE, whatever the game has set for itself; and its own
  // session, so the browser outlives a terminal the game was started from.
  sigset_t signals;
  sigemptyset(&signals);
  // The call copies the set, so the same variable can take SIGPIPE afterwards and serve as the
  // list of signals to reset.
  posix_spawnattr_setsigmask(&attributes, &signals);
  sigaddset(&signals, SIGPIPE);
  posix_spawnattr_setsigdefault(&attributes, &signals);
  int flags = POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF;
#ifdef POSIX_SPAWN_SETSID
  flags |= POSIX_SPAWN_SETSID;
#endif
  posix_spawnattr_setflags(&attributes, static_cast<short>(flags));
  posix_spawn_file_actions_t fileActions;
  posix_spawn_file_actions_init(&fileActions);
  // Standard input comes from /dev/null, so the child does not read from the game's terminal.
  posix_spawn_file_actions_addopen(&fileActions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);

  // The argument list needs writable, null-terminated strings, hence the local copies.
  std::string program = "xdg-open";
  std::string argument = url;
  char* const arguments[] = {program.data(), argument.data(), nullptr};
  pid_t child = 0;
  // The spawn call returns its error number and does not report it through errno.
  const int error =
    posix_spawnp(&child, program.c_str(), &fileActions, &attributes, arguments, environ);
  posix_spawn_file_actions_destroy(&fileActions);
  posix_spawnattr_destroy(&attributes);

  if (error != 0) {
    Log::Warn(Str("host: cannot open \"", Printable(url), "\" in the browser: ",
      error == ENOENT ? "xdg-open was not found (package xdg-utils)" : std::strerror(error)));
    return false;
  }
  // Waiting would stall the frame; not waiting at all would leave a zombie behind.
  try {
    // The id is captured by value because the thread outlives this call. The exit status is not
    // looked at, so a true result means only that xdg-open was started.
    std::thread([child] {
      int status = 0;
      // A signal can interrupt the wait, which is then taken up again.
      while (waitpid(child, &status, 0) < 0 && errno == EINTR) {}
    }).detach();
  } catch (const std::system_error&) {
    Log::WarnOnce(
      "host.reaper", "host: no thread to reap xdg-open; it stays listed until the game ends");
  }
  return true;
}

}  // namespace hr

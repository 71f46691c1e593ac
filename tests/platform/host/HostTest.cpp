/*
 * Checks how the host derives a language code from the environment and how it hands web addresses
 * to the browser. The language tests set LANG and LANGUAGE through ScopedEnv and read the code
 * back. The address tests either swap in a recording opener or place a stub xdg-open first on PATH
 * and read what it was given. Environment, override, opener and log belong to the whole process,
 * so guards, fixtures and the override test itself undo what they set.
 */
#include "platform/host/Host.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <thread>

#include "engine/core/Log.h"

namespace hr {
namespace {

namespace fs = std::filesystem;

// Null removes the variable, which is not the same as setting it to an empty string. setenv copies
// the value, so a temporary may be passed.
void PutEnv(const char* name, const char* value) {
  if (value) {
    setenv(name, value, 1);
  } else {
    unsetenv(name);
  }
}

// Sets an environment variable for one test and puts the old value back afterwards.
class ScopedEnv {
public:
  ScopedEnv(const char* name, const char* value) : name_(name) {
    // Copied into a string before the change, because the pointer from getenv may no longer be
    // valid once the variable is set again.
    if (const char* old = std::getenv(name)) old_ = old;
    PutEnv(name, value);
  }
  // An empty optional means the variable did not exist before, so it is removed again instead of
  // being left empty.
  ~ScopedEnv() { PutEnv(name_, old_ ? old_->c_str() : nullptr); }
  // A copy would restore the old value a second time, possibly in the middle of another test.
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
  // The name is not copied and must outlive the guard; the tests pass string literals.
  const char* name_;
  std::optional<std::string> old_;
};

// The locale list is searched in order for the first language that has a code. With LANG pt_BR and
// LANGUAGE pt_BR:fr:zh_CN, Portuguese has none, so French wins although Chinese follows; pt_BR
// alone falls back to English.
TEST(HostLanguage, LocaleGivesTheHostCode) {
  const struct {
    const char* lang;
    const char* language;  // LANGUAGE, the list SDL reads after LANG
    int code;
  } cases[] = {
    {"zh_CN.UTF-8", nullptr, HostLanguageCode::kChinese},
    {"zh_TW.UTF-8", nullptr, HostLanguageCode::kChinese},
    {"en_US.UTF-8", nullptr, HostLanguageCode::kEnglish},
    {"en_GB", nullptr, HostLanguageCode::kEnglish},
    {"ja_JP.UTF-8", nullptr, HostLanguageCode::kJapanese},
    {"ko_KR.UTF-8", nullptr, HostLanguageCode::kKorean},
    {"de_DE.UTF-8", nullptr, HostLanguageCode::kGerman},
    {"fr_FR.UTF-8", nullptr, HostLanguageCode::kFrench},
    {"es_ES.UTF-8", nullptr, HostLanguageCode::kSpanish},
    {"ru_RU.UTF-8", nullptr, HostLanguageCode::kRussian},
    {"pt_BR.UTF-8", nullptr, HostLanguageCode::kEnglish},  // no code of its own
    {"C", nullptr, HostLanguageCode::kEnglish},            // no locale at all
    {"C.UTF-8", nullptr, HostLanguageCode::kEnglish},
    {nullptr, nullptr, HostLanguageCode::kEnglish},
    {"pt_BR.UTF-8", "pt_BR:fr:zh_CN", HostLanguageCode::kFrench},  // first preferred with a code
    {"en_US.UTF-8", "zh_CN", HostLanguageCode::kEnglish},          // LANG comes first
  };
  for (const auto& testCase : cases) {
    // Both variables are set or removed in each pass, so the machine's own values cannot leak into
    // a case. The guards end with the pass and put them back.
    const ScopedEnv lang("LANG", testCase.lang);
    const ScopedEnv language("LANGUAGE", testCase.language);
    EXPECT_EQ(Host::GetLanguageCode(), testCase.code)
      << "LANG=" << (testCase.lang ? testCase.lang : "(unset)")
      << " LANGUAGE=" << (testCase.language ? testCase.language : "(unset)");
  }
}

TEST(HostLanguage, OverrideWinsOverTheLocaleUntilCleared) {
  const ScopedEnv lang("LANG", "zh_CN.UTF-8");
  const ScopedEnv language("LANGUAGE", nullptr);
  Host::SetLanguageCodeOverride(HostLanguageCode::kEnglish);
  EXPECT_EQ(Host::GetLanguageCode(), HostLanguageCode::kEnglish);
  Host::SetLanguageCodeOverride(42);  // any integer passes through: the game maps unknown codes
  EXPECT_EQ(Host::GetLanguageCode(), 42);
  // The override is cleared by an empty optional, not by a special number, since any integer is a
  // valid override. Ending like this also leaves later tests on the locale.
  Host::SetLanguageCodeOverride(std::nullopt);
  EXPECT_EQ(Host::GetLanguageCode(), HostLanguageCode::kChinese);
}

// Replaces the browser for one test and records what it was asked to open.
class HostUrlTest : public ::testing::Test {
protected:
  void SetUp() override {
    // Output stays quiet unless HR_TEST_ECHO exists; its value does not matter.
    Log::SetEcho(std::getenv("HR_TEST_ECHO") != nullptr);
    Log::ClearHistory();
  }
  void TearDown() override {
    // Drops the test's lambda, which refers to a local vector that is gone by now.
    Host::SetUrlOpener({});
    Log::SetEcho(true);
  }

  static std::size_t WarningCount() {
    std::size_t count = 0;
    // Searching backwards from position 0 can match just at the start of the line, so this is a
    // prefix test; the result adds 0 or 1.
    for (const std::string& line : Log::History()) count += line.rfind("[warning] host:", 0) == 0;
    return count;
  }
};

TEST_F(HostUrlTest, OnlyWebAddressesReachTheOpener) {
  std::vector<std::string> opened;
  Host::SetUrlOpener([&opened](const std::string& url) {
    opened.push_back(url);
    return true;
  });
  // The entries lack a scheme, use one other than http or https, have no host after the slashes,
  // contain a space or line break, or put something ahead of the scheme.
  const char* const refused[] = {
    "",
    "www.example.com/privacy",
    "file:///etc/passwd",
    "javascript:alert(1)",
    "ftp://example.com/",
    "mailto:someone@example.com",
    "http://",
    "https:///path",
    "https://example.com/a b",
    "https://example.com/\nsecond line",
    "-https://example.com",
    " https://example.com",
  };
  for (const char* url : refused) EXPECT_FALSE(Host::OpenUrl(url)) << url;
  EXPECT_TRUE(opened.empty());
  // One warning for each refusal, the empty address included. The count follows the array, so a
  // new entry needs no change here.
  EXPECT_EQ(WarningCount(), std::size(refused));

  EXPECT_TRUE(Host::OpenUrl("https://example.com/privacy?lang=zh#top"));
  // The scheme is matched without regard to case, and the address is passed on as it was written.
  EXPECT_TRUE(Host::OpenUrl("HTTP://example.com"));
  EXPECT_EQ(opened,
    (std::vector<std::string>{"https://example.com/privacy?lang=zh#top", "HTTP://example.com"}));
}

// A stub xdg-open first on PATH that writes its argument count and arguments to a file.
class XdgOpenTest : public HostUrlTest {
protected:
  void SetUp() override {
    HostUrlTest::SetUp();
    std::string pattern = (fs::temp_directory_path() / "hr-host-XXXXXX").string();
    // mkdtemp replaces the X characters in place, so it needs a writable buffer, and dir_ can be
    // taken from it only afterwards.
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
    capture_ = dir_ / "capture";
    const fs::path stub = dir_ / "bin" / "xdg-open";
    fs::create_directories(stub.parent_path());
    // The stub writes to a .part file and then renames it, so a reader that sees the capture file
    // sees all of it. The path stands in single quotes in the script and therefore must not
    // contain one.
    std::ofstream(stub) << "#!/bin/sh\n"
                        << "printf '%s\\n' \"$#\" \"$@\" > '" << capture_.string() << ".part'\n"
                        << "mv '" << capture_.string() << ".part' '" << capture_.string() << "'\n";
    // Without the execute permission the search along PATH would not run the stub.
    fs::permissions(stub, fs::perms::owner_all);
  }
  void TearDown() override {
    std::error_code ec;
    // The error_code form reports a failed removal without throwing out of TearDown.
    fs::remove_all(dir_, ec);
    HostUrlTest::TearDown();
  }

  // The stub runs on its own; wait for its file (a few seconds at most, on a loaded machine).
  std::string WaitForCapture() const {
    // 500 waits of 20 ms limit this to about ten seconds. If the file never appears the result is
    // an empty string, and the caller's comparison fails.
    for (int attempt = 0; attempt < 500 && !fs::exists(capture_); ++attempt) {
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    std::ifstream in(capture_);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }

  fs::path dir_;
  fs::path capture_;
};

TEST_F(XdgOpenTest, PassesTheAddressAsOneArgumentWithoutAShell) {
  const char* systemPath = std::getenv("PATH");
  // The stub's directory goes first so that it is found before a real xdg-open. The rest of PATH
  // stays because the stub itself needs mv.
  const std::string searchPath =
    (dir_ / "bin").string() + ":" + (systemPath ? systemPath : "/usr/bin:/bin");
  const ScopedEnv path("PATH", searchPath.c_str());
  // Characters a shell would act on; a URL may hold every one of them.
  const std::string url = "https://example.com/privacy?a=1&b=$(touch${IFS}pwned);c='d'|e`f`";
  ASSERT_TRUE(Host::OpenUrl(url));
  // The leading 1 is the number of arguments the stub received; an address split at a special
  // character would give more.
  EXPECT_EQ(WaitForCapture(), "1\n" + url + "\n");
  // A shell that expanded the $(...) part would have created this file in the working directory.
  EXPECT_FALSE(fs::exists("pwned"));
  EXPECT_EQ(WarningCount(), 0u);
}

TEST_F(XdgOpenTest, MissingXdgOpenIsOneLine) {
  // This directory is never created, so the search finds no program at all.
  const ScopedEnv path("PATH", (dir_ / "empty").c_str());
  EXPECT_FALSE(Host::OpenUrl("https://example.com/privacy"));
  EXPECT_EQ(WarningCount(), 1u);
}

}  // namespace
}  // namespace hr

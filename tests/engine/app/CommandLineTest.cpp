// The command line: the program's options, options declared by other code, and bad input.
#include <gtest/gtest.h>

#include "engine/app/AppHooks.h"
#include "engine/app/CommandLine.h"
#include "engine/core/Log.h"

namespace hr {
namespace {

// -1 lies outside the accepted 0 to 4, so it can only mean that the handler has not run.
int gDeclaredLevel = -1;
bool gDeclaredFlag = false;

// Declared during static initialisation, before any test parses. A handler that returns false
// makes the parser report a bad value.
const AppOptionRegistration kLevel({"--test-level", "N", "start on test level N (0 to 4)",
                                    [](std::string_view value) {
                                      // Exactly one digit passes: "3" gives '3' - '0' = 3, while
                                      // "9", "10" and an empty value are refused before anything
                                      // is stored.
                                      if (value.size() != 1 || value[0] < '0' || value[0] > '4')
                                        return false;
                                      gDeclaredLevel = value[0] - '0';
                                      return true;
                                    }});
// The empty value name marks an option that takes no value. The assignment yields true, so the
// handler sets the flag and accepts the option in one expression.
const AppOptionRegistration kFlag({"--test-flag", "", "a declared flag",
                                   [](std::string_view) { return gDeclaredFlag = true; }});

// Taking a vector lets the tests write the arguments as a braced list. The views point into string
// literals, which live as long as the program.
CommandLineResult Parse(std::vector<std::string_view> arguments, AppSettings& settings,
                        std::string& error) {
  return ParseCommandLine(arguments, settings, error);
}

TEST(CommandLine, ReadsTheProgramsOptions) {
  AppSettings s;
  std::string error;
  // Mixes both ways of giving a value, "--frames 600" and "--frame-time=0.02", and gives --content
  // twice, which must add up in order instead of replacing the first.
  ASSERT_EQ(Parse({"--headless", "--frames", "600", "--frame-time=0.02", "--scene", "game",
                   "--data-dir", "/tmp/d", "--seed", "42", "--log", "run.log", "--screenshot",
                   "end.png", "--dump", "--content", "a", "--content", "b", "--verbose",
                   "--gamepad-mappings", "pads.txt"},
                  s, error),
            CommandLineResult::Run)
      << error;
  EXPECT_TRUE(s.headless);
  EXPECT_EQ(s.frames, 600u);
  EXPECT_FLOAT_EQ(s.frameSeconds, 0.02f);
  ASSERT_TRUE(s.scene);
  EXPECT_EQ(s.scene->name, "game");
  EXPECT_EQ(s.dataDirectory, "/tmp/d");
  EXPECT_EQ(s.seed, 42u);
  EXPECT_EQ(s.logFile, "run.log");
  EXPECT_EQ(s.screenshotFile, "end.png");
  EXPECT_TRUE(s.dump);
  EXPECT_EQ(s.contentRoots, (std::vector<std::filesystem::path>{"a", "b"}));
  EXPECT_TRUE(s.verbose);
  EXPECT_EQ(s.gamepadMappingsFile, "pads.txt");

  // The lower bound itself is accepted; the table of bad input below covers the values just under
  // it.
  AppSettings shortest;
  ASSERT_EQ(Parse({"--frame-time", "0.0001"}, shortest, error), CommandLineResult::Run) << error;
  EXPECT_FLOAT_EQ(shortest.frameSeconds, kMinimumFrameSeconds);

  // A scene given as a number is taken as an index, a word as a name. Options that were not given
  // keep their defaults, and the seed stays unset.
  AppSettings byIndex;
  ASSERT_EQ(Parse({"--scene", "1"}, byIndex, error), CommandLineResult::Run);
  EXPECT_EQ(byIndex.scene->index, 1);
  EXPECT_FALSE(byIndex.headless);
  EXPECT_FALSE(byIndex.seed);
}

TEST(CommandLine, BadInputIsAnError) {
  struct Case {
    std::vector<std::string_view> arguments;
    const char* error;
  };
  // Each text is the beginning of the expected message, so a row may stop early, as the later
  // --frame-time rows do. Where a value is missing, a following option is not swallowed: "--frames
  // --headless" still lacks its N.
  const Case cases[] = {
      {{"--bogus"}, "unknown option --bogus"},
      {{"--fraems", "10"}, "unknown option --fraems (did you mean --frames?)"},
      {{"--test-levl", "3"}, "unknown option --test-levl (did you mean --test-level?)"},
      {{"-v"}, "unknown option -v"},
      {{"level"}, "unexpected argument \"level\""},
      {{"--frames"}, "--frames needs N"},
      {{"--frames", "--headless"}, "--frames needs N"},
      {{"--frames", "-5"}, "--frames needs a whole number of frames, not \"-5\""},
      {{"--frames", "ten"}, "--frames needs a whole number of frames, not \"ten\""},
      // Below 0.1 ms a frame adds nothing to game time: the run would freeze without a word.
      {{"--frame-time", "0"}, "--frame-time needs seconds from 0.0001 (0.1 ms) to 1, not \"0\""},
      {{"--frame-time", "1e-45"}, "--frame-time needs seconds from 0.0001 (0.1 ms) to 1, not \"1e-45\""},
      {{"--frame-time", "0.00009"}, "--frame-time needs seconds from 0.0001"},
      {{"--frame-time", "1.5"}, "--frame-time needs seconds from 0.0001"},
      {{"--frame-time", "nan"}, "--frame-time needs seconds from 0.0001"},
      // An empty path would quietly mean none, or the player's own store.
      {{"--data-dir", ""}, "--data-dir needs a directory, not an empty path"},
      {{"--data-dir="}, "--data-dir needs a directory, not an empty path"},
      {{"--script", ""}, "--script needs a scenario file, not an empty path"},
      {{"--log", ""}, "--log needs a file, not an empty path"},
      {{"--script", "."}, "--script needs a scenario file, not the folder \".\""},
      {{"--seed", "x"}, "--seed needs a whole number, not \"x\""},
      {{"--headless=yes"}, "--headless takes no value"},
      {{"--test-level", "9"}, "bad value \"9\" for --test-level"},
      {{"--frames", "1", "--script", "a.txt"}, "--frames and --script cannot be combined"},
  };
  for (const Case& c : cases) {
    // Fresh settings and a fresh error for each row, so that no message can be left over from the
    // one before.
    AppSettings s;
    std::string error;
    EXPECT_EQ(Parse(c.arguments, s, error), CommandLineResult::Error) << c.error;
    // rfind with position 0 can match only at the start, which makes this a prefix test.
    EXPECT_EQ(error.rfind(c.error, 0), 0u) << "got: " << error;
  }
  AppSettings s;
  std::string error;
  Parse({"--bogus"}, s, error);
  // Compared whole, because the prefix test above would also accept a message with a "did you
  // mean" suggestion after it.
  EXPECT_EQ(error, "unknown option --bogus") << "nothing is near enough to suggest";
}

TEST(CommandLine, DeclaredOptionsRunTheirHandlersAndShowInTheHelp) {
  AppSettings s;
  std::string error;
  ASSERT_EQ(Parse({"--test-level", "3", "--test-flag"}, s, error), CommandLineResult::Run) << error;
  EXPECT_EQ(gDeclaredLevel, 3);
  EXPECT_TRUE(gDeclaredFlag);
  // The level was 3 from the parse before, so a 2 proves that the "=" form reaches a declared
  // handler as well.
  ASSERT_EQ(Parse({"--test-level=2"}, s, error), CommandLineResult::Run) << error;
  EXPECT_EQ(gDeclaredLevel, 2);

  const std::string usage = UsageText();
  for (const char* expected : {"--headless", "--frames N", "--scene NAME|INDEX", "--script FILE",
                               "--dump", "--content DIR", "--help", "Game and platform options",
                               "--test-level N", "start on test level N (0 to 4)", "--test-flag"}) {
    EXPECT_NE(usage.find(expected), std::string::npos) << expected;
  }
}

TEST(CommandLine, HelpThenVersionWinAndDeclaringABuiltInNameIsRefused) {
  AppSettings s;
  std::string error;
  // Help wins over errors that come before it on the line, and over --version in either order;
  // --version in turn wins over an unknown option.
  EXPECT_EQ(Parse({"--bogus", "--headless", "--help"}, s, error), CommandLineResult::Help);
  EXPECT_EQ(Parse({"--frames", "x", "-h"}, s, error), CommandLineResult::Help);
  EXPECT_EQ(Parse({"--version", "-h"}, s, error), CommandLineResult::Help);
  EXPECT_EQ(Parse({"--bogus", "--version"}, s, error), CommandLineResult::Version);
  EXPECT_EQ(VersionText(), std::string("highrise ") + ProgramVersion() + "\n");
  EXPECT_NE(std::string(ProgramVersion()), "0.0") << "the build passes the project's version";

  Log::SetEcho(false);
  // Both clashing handlers would set this, so it stays false only if neither is called.
  bool ran = false;
  AppHooks::AddOption({"--headless", "", "a clash", [&](std::string_view) { return ran = true; }});
  AppHooks::AddOption({"--test-flag", "", "declared twice", [&](std::string_view) { return ran = true; }});
  // The parse still succeeds: --headless goes to the built-in option and --test-flag to the
  // handler declared first.
  ASSERT_EQ(Parse({"--headless", "--test-flag"}, s, error), CommandLineResult::Run);
  EXPECT_FALSE(ran);
  EXPECT_TRUE(Log::Contains("[error] option --test-flag is declared twice; the second one is ignored"));
}

}  // namespace
}  // namespace hr

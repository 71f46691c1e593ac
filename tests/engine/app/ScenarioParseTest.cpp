// The scenario language: every command, quoting and comments, and how bad lines are reported.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "engine/app/Scenario.h"

namespace hr {
namespace {

// Each parse error becomes a test failure carrying its formatted text. ADD_FAILURE does not end
// the test, so the script is still returned and the caller's own checks run too.
ScenarioScript ParseClean(std::string_view text) {
  std::vector<ScenarioError> errors;
  ScenarioScript script = ScenarioScript::Parse(text, errors);
  for (const ScenarioError& error : errors) ADD_FAILURE() << error.Format();
  return script;
}

// Gives the value as text whatever its kind, so that words, quoted texts and object paths can be
// compared alike.
std::string TextOf(const Value& value) {
  std::string text;
  value.ToString(text);
  return text;
}

TEST(ScenarioParse, ReadsEveryCommand) {
  const ScenarioScript script = ParseClean(R"(# a level played by the script
wait 2.5
frames 10
until log "start play" 5
until GameManager_QM5.State == Start
call GameManager_QM5.OnPlay
click Canvas/Main/Play
key Space tap
axis H -0.5
button Jump down
set-pref CurrentMission 2
expect-pref CurrentMission -3
expect log "level won"
expect GlobalScripts.CurrLevelIndex >= 1
expect active Canvas/Pause false
expect text Canvas/Title "Highrise"
expect scene 1
expect scene game
screenshot out/level.png
app-event background
quit 3
)");
  using K = ScenarioCommandKind;
  // ExpectScene stands twice: a scene given by index and one given by name share a kind and differ
  // in sceneByIndex.
  const K kinds[] = {K::Wait, K::Frames, K::UntilLog, K::UntilField, K::Call, K::Click, K::Key,
                     K::Axis, K::Button, K::SetPref, K::ExpectPref, K::ExpectLog, K::ExpectField,
                     K::ExpectActive, K::ExpectText, K::ExpectScene, K::ExpectScene,
                     K::Screenshot, K::AppEvent, K::Quit};
  // Fatal on a mismatch, because the checks below index the commands by position.
  ASSERT_EQ(script.commands.size(), std::size(kinds));
  for (std::size_t i = 0; i < std::size(kinds); ++i) {
    EXPECT_EQ(script.commands[i].kind, kinds[i]) << script.commands[i].source;
    EXPECT_EQ(script.commands[i].line, static_cast<int>(i) + 2);
  }
  const auto& c = script.commands;
  EXPECT_DOUBLE_EQ(c[0].seconds, 2.5);
  EXPECT_EQ(c[1].number, 10);
  EXPECT_EQ(c[2].subject, "start play");
  // The number after the text is the timeout; the next command gives none and gets the default.
  EXPECT_DOUBLE_EQ(c[2].seconds, 5.0);
  EXPECT_EQ(c[3].typeName, "GameManager_QM5");
  EXPECT_EQ(c[3].member, "State");
  EXPECT_EQ(c[3].compare, CompareOp::Equal);
  EXPECT_EQ(TextOf(c[3].value), "Start");
  EXPECT_DOUBLE_EQ(c[3].seconds, ScenarioScript::kDefaultTimeoutSeconds);
  EXPECT_EQ(c[4].member, "OnPlay");
  // A call without an argument holds a None value, which differs from an empty text.
  EXPECT_TRUE(c[4].value.IsNone());
  EXPECT_EQ(c[5].subject, "Canvas/Main/Play");
  EXPECT_EQ(c[6].action, InputAction::Tap);
  float axis = 0;
  ASSERT_TRUE(c[7].value.ToFloat(axis));
  EXPECT_FLOAT_EQ(axis, -0.5f);
  EXPECT_EQ(c[8].action, InputAction::Down);
  EXPECT_EQ(c[9].subject, "CurrentMission");
  EXPECT_EQ(c[9].number, 2);
  EXPECT_EQ(c[10].number, -3);
  EXPECT_EQ(c[12].compare, CompareOp::GreaterEqual);
  // The command reads "expect active Canvas/Pause false": the flag is the state the object should
  // be in.
  EXPECT_FALSE(c[13].expectActive);
  EXPECT_EQ(TextOf(c[14].value), "Highrise");
  EXPECT_TRUE(c[15].sceneByIndex);
  EXPECT_EQ(c[15].number, 1);
  EXPECT_FALSE(c[16].sceneByIndex);
  EXPECT_EQ(c[16].subject, "game");
  EXPECT_EQ(c[17].subject, "out/level.png");
  EXPECT_EQ(c[18].appEvent, AppEvent::EnteringBackground);
  EXPECT_EQ(c[19].number, 3);
}

TEST(ScenarioParse, QuotesHoldBlanksEscapesAndChinese) {
  const ScenarioScript script = ParseClean(
      "expect text \"Canvas/Play Button\" \"开始 \\\"游戏\\\" \\\\ 吧\"\n"
      "  until log \"# not a comment\"   # but this is\n"
      "call \"Canvas/Level Select\":LevelButton.Choose \"2\"\n"
      "\r\n"
      "wait 1\r\n"
      "until \"Canvas/Play Button\":Label.text == \"开始\" 3\n");
  // Six lines give five commands, since the one holding only a carriage return counts as blank.
  ASSERT_EQ(script.commands.size(), 5u);
  EXPECT_EQ(script.commands[0].subject, "Canvas/Play Button");
  EXPECT_EQ(TextOf(script.commands[0].value), "开始 \"游戏\" \\ 吧");
  EXPECT_EQ(script.commands[1].subject, "# not a comment");
  // The source kept for messages has lost its indentation and the trailing comment, but keeps the
  // # inside the quotes.
  EXPECT_EQ(script.commands[1].source, "until log \"# not a comment\"");
  EXPECT_EQ(script.commands[2].subject, "Canvas/Level Select");
  EXPECT_EQ(script.commands[2].value.GetKind(), ValueKind::String);  // quoted: a text, not 2
  EXPECT_EQ(script.commands[3].kind, ScenarioCommandKind::Wait);
  // The quoted part before the colon is the object's path; the type and field follow it outside
  // the quotes.
  EXPECT_EQ(script.commands[4].subject, "Canvas/Play Button");
  EXPECT_EQ(script.commands[4].typeName, "Label");
  EXPECT_EQ(TextOf(script.commands[4].value), "开始");
}

TEST(ScenarioParse, ByteOrderMarkAndCrlfAreIgnored) {
  // The first three bytes are the UTF-8 byte order mark. Left in place they would become part of
  // the first word, and "wait" would be unknown.
  const ScenarioScript script = ParseClean("\xEF\xBB\xBFwait 1\r\nquit\r\n");
  ASSERT_EQ(script.commands.size(), 2u);
  EXPECT_EQ(script.commands[0].source, "wait 1");
  EXPECT_EQ(script.commands[1].kind, ScenarioCommandKind::Quit);
  // quit without a code means exit code 0.
  EXPECT_EQ(script.commands[1].number, 0);
}

TEST(ScenarioParse, CallArguments) {
  struct Case {
    const char* line;
    const char* path;
    const char* type;
    const char* operation;
    ValueKind kind;
    // True when the argument names an object with a leading @; its value is still a String, the
    // path.
    bool object;
  };
  // An unquoted argument gets its kind from its look: 3 is an Int, -2.5 a Float, true a Bool and
  // any other word here a String. Quotes always make it a String, and an @ inside them is plain
  // text, while one in front of them still marks an object.
  const Case cases[] = {
      {"call Mission.Start", "", "Mission", "Start", ValueKind::None, false},
      {"call Mission.Go 3", "", "Mission", "Go", ValueKind::Int, false},
      {"call Mission.Go -2.5", "", "Mission", "Go", ValueKind::Float, false},
      {"call Mission.Go true", "", "Mission", "Go", ValueKind::Bool, false},
      {"call Mission.Go \"true\"", "", "Mission", "Go", ValueKind::String, false},
      {"call Mission.Go Angry", "", "Mission", "Go", ValueKind::String, false},
      {"call Mission.Follow @Level/Player", "", "Mission", "Follow", ValueKind::String, true},
      {"call Mission.Follow @\"Level/Guard 1\"", "", "Mission", "Follow", ValueKind::String, true},
      {"call Mission.Say \"@not an object\"", "", "Mission", "Say", ValueKind::String, false},
      {"call Canvas/Main/Play:Button.Press", "Canvas/Main/Play", "Button", "Press", ValueKind::None, false},
  };
  for (const Case& c : cases) {
    const ScenarioScript script = ParseClean(c.line);
    ASSERT_EQ(script.commands.size(), 1u) << c.line;
    const ScenarioCommand& command = script.commands[0];
    EXPECT_EQ(command.subject, c.path) << c.line;
    EXPECT_EQ(command.typeName, c.type) << c.line;
    EXPECT_EQ(command.member, c.operation) << c.line;
    EXPECT_EQ(command.value.GetKind(), c.kind) << c.line;
    EXPECT_EQ(command.objectArgument, c.object) << c.line;
  }
  // Neither the @ nor the quotes stay in the path.
  EXPECT_EQ(TextOf(ParseClean("call M.F @\"Level/Guard 1\"").commands[0].value), "Level/Guard 1");
}

TEST(ScenarioParse, BadLinesNameTheLineAndWhy) {
  struct Case {
    const char* line;
    const char* reason;
  };
  // Each reason is a piece to be found anywhere in the message, so a row may leave out its
  // beginning, as the one for 4294967296 does. That number is 2 to the power 32, too large for a
  // 32-bit integer.
  const Case cases[] = {
      {"jump 3", "unknown command \"jump\""},
      {"wait", "expected: wait SECONDS"},
      {"wait -1", "\"-1\" is not a number of seconds"},
      {"wait soon", "\"soon\" is not a number of seconds"},
      {"frames 2.5", "\"2.5\" is not a number of frames"},
      {"until log", "expected: until log \"TEXT\" [SECONDS]"},
      {"until log \"x\" 0", "the timeout \"0\" is not a number of seconds above 0"},
      {"until Game.State = 1", "\"=\" is not one of == != < <= > >="},
      {"expect GameState == 1", "\"GameState\" is not TYPE.FIELD"},
      {"expect Game.State ==", "expected: expect log|active|text|scene ..., or expect [PATH:]TYPE.FIELD OP VALUE"},
      {"expect :Game.State == 1", "the object path before ':' is empty"},
      {"call Game", "\"Game\" is not TYPE.OPERATION"},
      {"call :Game.Go", "the object path before ':' is empty"},
      {"call Game.Go @", "the object path after '@' is empty"},
      {"call Game.Go 1 2", "expected: call [PATH:]TYPE.OPERATION [ARG]"},
      {"key Space press", "\"press\" is not down, up or tap"},
      {"axis H left", "\"left\" is not a number"},
      {"set-pref Level many", "\"many\" is not a stored value (a 32-bit integer)"},
      {"set-pref Level 4294967296", "is not a stored value"},
      {"expect active Canvas yes", "\"yes\" is not true or false"},
      {"quit 300", "\"300\" is not an exit code (0 to 255)"},
      {"click", "expected: click PATH"},
      {"app-event", "expected: app-event focus-lost|focus-gained|minimise|restore|background|foreground"},
      {"app-event sleep", "\"sleep\" is not an app event"},
      {"expect log \"unclosed", "a quoted text is not closed"},
      {"\"wait\" 1", "a command starts with its name"},
  };
  for (const Case& c : cases) {
    std::vector<ScenarioError> errors;
    const ScenarioScript script = ScenarioScript::Parse(std::string("wait 1\n") + c.line, errors);
    ASSERT_EQ(errors.size(), 1u) << c.line;
    EXPECT_EQ(errors[0].line, 2) << c.line;
    EXPECT_NE(errors[0].reason.find(c.reason), std::string::npos)
        << c.line << " gave: " << errors[0].reason;
    EXPECT_EQ(script.commands.size(), 1u) << c.line;
  }
}

TEST(ScenarioParse, EveryBadLineIsReportedInTheUsualForm) {
  std::vector<ScenarioError> errors;
  ScenarioScript::Parse("wait x   # slow\n\nfly\n  frames 1\n", errors);
  ASSERT_EQ(errors.size(), 2u);
  EXPECT_EQ(errors[0].Format(), "scenario: line 1: wait x: \"x\" is not a number of seconds");
  EXPECT_EQ(errors[1].Format(), "scenario: line 3: fly: unknown command \"fly\"");
}

// A NUL byte would end the printed message early: the line is refused and shown whole.
TEST(ScenarioParse, ANulByteIsAnErrorAtItsLineShownWhole) {
  std::vector<ScenarioError> errors;
  // The length is given because the literal holds NUL bytes, and a string built from the bare
  // pointer would end at the first. The four lines take 7, 21, 9 and 1 characters, 38 together.
  const std::string text("wait 1\n  expect log \"a\0b\"  \nframes 1\n\0", 38);
  const ScenarioScript script = ScenarioScript::Parse(text, errors);
  ASSERT_EQ(errors.size(), 2u);
  EXPECT_EQ(errors[0].Format(), "scenario: line 2: expect log \"a\\0b\": a NUL byte; scripts are text");
  // The last NUL stands alone after the final line break, so it makes a fourth line of its own.
  EXPECT_EQ(errors[1].line, 4);
  EXPECT_EQ(script.commands.size(), 2u);
}

TEST(ScenarioParse, OnlyRegularFilesUpToTheLimitAreRead) {
  namespace fs = std::filesystem;
  // The process id keeps test processes running at the same time out of each other's folder.
  const fs::path folder = fs::temp_directory_path() / ("highrise-script-" + std::to_string(::getpid()));
  fs::create_directories(folder);
  // Opening a FIFO for reading normally waits for a writer, and none ever comes here, so a reader
  // that simply opened it would hang the test.
  ASSERT_EQ(::mkfifo((folder / "pipe.txt").c_str(), 0600), 0);
  std::ofstream(folder / "huge.txt") << "wait 1\n";
  // One byte over the limit: 4 * 1024 * 1024 + 1 = 4194305, the size the message must show. The
  // stream above is a temporary and closes at the end of its statement, so the file is complete
  // before it is resized.
  fs::resize_file(folder / "huge.txt", ScenarioScript::kFileLimitBytes + 1);
  std::ofstream(folder / "fine.txt") << "wait 1\n";

  std::string text;
  std::string error;
  EXPECT_FALSE(ScenarioScript::ReadFile((folder / "pipe.txt").string(), text, error));
  EXPECT_EQ(error, "not a regular file (a FIFO)");
  EXPECT_FALSE(ScenarioScript::ReadFile((folder / "huge.txt").string(), text, error));
  EXPECT_EQ(error, "larger than the limit of 4 MB (4194305 bytes)");
  EXPECT_TRUE(ScenarioScript::ReadFile((folder / "fine.txt").string(), text, error)) << error;
  // The same string went through the two refused reads, so an exact match also shows that nothing
  // of them is left in it.
  EXPECT_EQ(text, "wait 1\n");
  fs::remove_all(folder);
}

}  // namespace
}  // namespace hr

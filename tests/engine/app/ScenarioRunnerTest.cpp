// Running scenarios against a scene made in code: waits and timeouts by frames, checks of the
// log, fields, objects, scenes and the store, calls by name, and commands that need hooks.
#include <gtest/gtest.h>

#include "engine/app/ScenarioRunner.h"
#include "engine/core/Log.h"
#include "engine/core/Registration.h"
#include "engine/core/Runtime.h"
#include "engine/store/Store.h"

namespace hr {
namespace {

// The numbers matter as well as the names: the checks "alarm == 1" and "alarm < Lockdown" compare
// by value, so Raised has to stay 1 and below Lockdown at 2.
enum class Alarm { Quiet = 0, Raised = 1, Lockdown = 2 };
// A namespace-scope object, so the names are registered during static initialization, before a
// test body resolves a script. The type name given here is the one quoted in the reason for an
// unknown entry such as Panic.
const EnumRegistration<Alarm> kAlarm("RunnerTestAlarm", {{"Quiet", Alarm::Quiet},
                                                         {"Raised", Alarm::Raised},
                                                         {"Lockdown", Alarm::Lockdown}});

// Counts frames, prints "ready" when its countdown runs out, and offers operations of every
// argument kind.
class Sentry : public Component {
public:
  // Shared by both sentries and kept between tests in one process, so SetUp has to put it back to
  // 0.
  static int level;
  int frames = 0;
  // Zero means idle. CountDown sets it and OnUpdate takes one off per frame.
  int countdown = 0;
  float speed = 2.5f;
  bool armed = false;
  std::string label = "north";
  Alarm alarm = Alarm::Quiet;
  Vec3 spot{0, 0, 0};
  std::string lastSeen;

  // With countdown at 5, the fifth update brings it to 0 and prints "ready", which is why the log
  // test expects exactly five frames. The test for a positive value stops it from going below zero
  // and from printing again on later frames.
  void OnUpdate() override {
    ++frames;
    if (countdown > 0 && --countdown == 0) Log::Game("ready");
  }
  void Announce() { Log::Game("announced"); }
  // More lines than the log keeps, then "announced".
  void Flood() {
    // Three times the kept history pushes out both an earlier "announced" and "noise 0", so a
    // check that looked only at the recent lines would miss them.
    for (std::size_t i = 0; i < 3 * Log::kHistoryLines; ++i) Log::Game("noise " + std::to_string(i));
    Announce();
  }
  void Arm(bool on) { armed = on; }
  void SetLabel(const std::string& text) { label = text; }
  void Raise(Alarm value) { alarm = value; }
  void CountDown(int frameCount) { countdown = frameCount; }
  // Keeps the path as text rather than the pointer, so nothing dangles if the target is destroyed
  // later. A null target is recorded as "nothing", which tells it apart from a call that never
  // came.
  void Watch(GameObject* target) { lastSeen = target ? target->GetPath() : "nothing"; }
  // The quit tests look for this 7, both as the exit code and inside the failure messages.
  void Leave() { GetRuntime().Quit(7); }
  static void LevelUp() { ++level; }
};
int Sentry::level = 0;

// Scripts reach only what is named here; countdown and lastSeen are left out, so the tests read
// lastSeen through the fixture's pointer. The field spot is registered so that comparing a vector
// can be refused for its type and not for an unknown name. "height" and "Fly" must stay
// unregistered, since the name checks expect them to be missing.
const auto kSentry = Registration<Sentry>("RunnerTestSentry")
                         .Field("frames", &Sentry::frames)
                         .Field("speed", &Sentry::speed)
                         .Field("armed", &Sentry::armed)
                         .Field("label", &Sentry::label)
                         .Field("alarm", &Sentry::alarm)
                         .Field("spot", &Sentry::spot)
                         .StaticField("level", &Sentry::level)
                         .Operation("Announce", &Sentry::Announce)
                         .Operation("Flood", &Sentry::Flood)
                         .Operation("Arm", &Sentry::Arm)
                         .Operation("SetLabel", &Sentry::SetLabel)
                         .Operation("Raise", &Sentry::Raise)
                         .Operation("CountDown", &Sentry::CountDown)
                         .Operation("Watch", &Sentry::Watch)
                         .Operation("Leave", &Sentry::Leave)
                         .StaticOperation("LevelUp", &Sentry::LevelUp);

// Every expected frame count follows from this step: 0.1 s is 6 frames, 0.5 s is 30 and 2 s is
// 120.
constexpr float kFrameSeconds = 1.0f / 60.0f;

// Gives each test its own runtime, store and small scene. Members are destroyed in reverse order,
// so the runtime goes before the store whose address it was given; keep store declared above
// runtime. Tests fill hooks before calling Run, and one test may call Run several times on the
// same scene.
class ScenarioRunnerTest : public ::testing::Test {
protected:
  // Builds Guard, Canvas/Panel/Title and Canvas/Gate. Guard's sentry is created before the one on
  // Gate, and the tests rely on a lookup by type alone finding Guard first. The name "tower" and
  // the number 1 are what the scene checks compare against, and the cleared log keeps lines of an
  // earlier test from satisfying a log check.
  void SetUp() override {
    Log::SetEcho(false);
    Log::ClearHistory();
    Sentry::level = 0;
    store.OpenInMemory();
    runtime.SetService<Store>(&store);
    Scene& scene = runtime.CreateActiveScene("tower", 1);
    GameObject* guard = scene.CreateObject("Guard");
    sentry = guard->AddComponent<Sentry>();
    GameObject* canvas = scene.CreateObject("Canvas");
    panel = scene.CreateObject("Panel", &canvas->GetTransform());
    scene.CreateObject("Title", &panel->GetTransform());
    second = scene.CreateObject("Gate", &canvas->GetTransform())->AddComponent<Sentry>();
    // A label different from the default "north" lets a check tell which of the two sentries was
    // read.
    second->label = "gate";
  }

  // Parses, resolves and runs; a script that does not parse or resolve fails the test.
  ScenarioOutcome Run(std::string_view text) {
    std::vector<ScenarioError> errors;
    ScenarioScript script = ScenarioScript::Parse(text, errors);
    ScenarioRunner::Resolve(script, errors);
    // ADD_FAILURE records the failure and carries on; the fatal ASSERT macros cannot be used in a
    // function that returns a value.
    for (const ScenarioError& error : errors) ADD_FAILURE() << error.Format();
    // The runner gets its frames through this callback. It ticks first and looks at the quit
    // request afterwards, so the frame in which the game quits still counts and false means that
    // no more should follow.
    ScenarioRunner runner(runtime, hooks, kFrameSeconds, [this] {
      runtime.Tick(kFrameSeconds);
      return !runtime.IsQuitRequested();
    });
    return runner.Run(script);
  }

  // Counts from the start of the test and not of the script, so it adds up over several Run calls.
  std::uint64_t Frames() const { return runtime.GetTime().frameCount; }

  Store store;
  Runtime runtime;
  ScenarioHooks hooks;
  Sentry* sentry = nullptr;
  Sentry* second = nullptr;
  GameObject* panel = nullptr;
};

TEST_F(ScenarioRunnerTest, WaitAndFramesCountFramesEvenWhileTimeIsFrozen) {
  runtime.SetTimeScale(0.0f);
  // One second is 60 frames, then 3 are asked for directly, and 0.01 s is only 0.6 of a frame but
  // still takes a whole one. Game time stays at 0 throughout, so the waits cannot be measured by
  // it.
  const ScenarioOutcome outcome = Run("wait 1\nframes 3\nwait 0.01\n");
  EXPECT_EQ(outcome.exitCode, 0);
  EXPECT_EQ(Frames(), 60u + 3u + 1u);
  EXPECT_DOUBLE_EQ(runtime.GetTime().time, 0.0);
}

TEST_F(ScenarioRunnerTest, FieldChecksPassAndFail) {
  sentry->armed = true;
  sentry->alarm = Alarm::Raised;
  Sentry::level = 3;
  struct Case {
    const char* check;
    const char* failure;  // empty: passes
  };
  // The failure text shows how a value is printed: an enum as name and number, "Raised (1)", a
  // text in quotes, a bool as a word. "armed != 1" fails because 1 is read as true, and "alarm <
  // Lockdown" passes as 1 < 2.
  const Case cases[] = {
      {"RunnerTestSentry.speed == 2.5", ""},
      {"RunnerTestSentry.speed == 2.50001", ""},  // floats compare with a small tolerance
      {"RunnerTestSentry.speed != 2.6", ""},
      {"RunnerTestSentry.speed < 3", ""},
      {"RunnerTestSentry.speed <= 2.5", ""},
      {"RunnerTestSentry.speed > 2.5", "RunnerTestSentry.speed is 2.5"},
      {"RunnerTestSentry.speed >= 2.6", "RunnerTestSentry.speed is 2.5"},
      {"RunnerTestSentry.frames == 0", ""},
      {"RunnerTestSentry.frames > 0", "RunnerTestSentry.frames is 0"},
      {"RunnerTestSentry.armed == true", ""},
      {"RunnerTestSentry.armed != 1", "RunnerTestSentry.armed is true"},
      {"RunnerTestSentry.label == north", ""},
      {"RunnerTestSentry.label == \"north\"", ""},
      {"RunnerTestSentry.label != \"gate\"", ""},
      {"RunnerTestSentry.label == \"gate\"", "RunnerTestSentry.label is \"north\""},
      {"RunnerTestSentry.alarm == Raised", ""},
      {"RunnerTestSentry.alarm == 1", ""},
      {"RunnerTestSentry.alarm < Lockdown", ""},
      {"RunnerTestSentry.alarm == Quiet", "RunnerTestSentry.alarm is Raised (1)"},
      {"RunnerTestSentry.level == 3", ""},
      {"RunnerTestSentry.level >= 4", "RunnerTestSentry.level is 3"},
  };
  for (const Case& c : cases) {
    const std::string line = std::string("expect ") + c.check;
    // All cases share one scene. An expect line runs no frame, which keeps frames at 0 for the two
    // cases that check it, however many cases come before them.
    const ScenarioOutcome outcome = Run(line);
    if (*c.failure == '\0') {
      EXPECT_EQ(outcome.exitCode, 0) << line << ": " << outcome.message;
    } else {
      EXPECT_EQ(outcome.exitCode, 1) << line;
      EXPECT_EQ(outcome.message, "scenario: line 1: " + line + ": " + c.failure);
    }
  }
}

TEST_F(ScenarioRunnerTest, FieldsReadTheFirstActiveComponent) {
  // With Guard inactive the lookup passes over it to Gate, although Guard's sentry comes first.
  sentry->GetGameObject().SetActive(false);
  EXPECT_EQ(Run("expect RunnerTestSentry.label == gate").exitCode, 0);
  second->GetGameObject().SetActive(false);  // none active: the first inactive one
  EXPECT_EQ(Run("expect RunnerTestSentry.label == north").exitCode, 0);
  runtime.Destroy(sentry->GetGameObject());
  runtime.Destroy(second->GetGameObject());
  // One frame runs after both Destroy calls, so the next check meets a scene with no sentry left.
  // The type is still registered, so the line resolves and fails only when it runs.
  runtime.Tick(kFrameSeconds);
  EXPECT_EQ(Run("expect RunnerTestSentry.label == north").message,
            "scenario: line 1: expect RunnerTestSentry.label == north: no live RunnerTestSentry");
}

TEST_F(ScenarioRunnerTest, FieldsOfTheComponentAtAPath) {
  struct Case {
    const char* line;
    const char* failure;
  };
  // Guard would answer a lookup by type alone, so the first case shows that the path decides. In
  // the last one a missing object does not end the until at once: it keeps trying for its 0.1 s
  // and then adds the reason to the timeout.
  const Case cases[] = {
      {"expect Canvas/Gate:RunnerTestSentry.label == gate", ""},
      {"expect Guard:RunnerTestSentry.label == north", ""},
      {"expect Canvas/Gate:RunnerTestSentry.label == north", "Canvas/Gate:RunnerTestSentry.label is \"gate\""},
      {"expect Canvas/Panel:RunnerTestSentry.label == gate", "Canvas/Panel has no RunnerTestSentry"},
      {"until Canvas/Wall:RunnerTestSentry.frames > 0 0.1", "timed out after 0.1 s: no object at Canvas/Wall"},
  };
  for (const Case& c : cases) {
    const ScenarioOutcome outcome = Run(c.line);
    if (*c.failure == '\0') {
      EXPECT_EQ(outcome.exitCode, 0) << c.line << ": " << outcome.message;
    } else {
      EXPECT_EQ(outcome.message, std::string("scenario: line 1: ") + c.line + ": " + c.failure);
    }
  }
}

TEST_F(ScenarioRunnerTest, NamesAreCheckedBeforeAnythingRuns) {
  struct Case {
    const char* line;
    const char* reason;
  };
  // Each line is well formed and wrong only in its names, types or operators, so Parse accepts it
  // and Resolve has to refuse it. No runner is built, which shows that these mistakes are found
  // without a scene.
  const Case cases[] = {
      {"expect NoSuchType.x == 1", "no type is registered as NoSuchType"},
      {"expect RunnerTestSentry.height == 1", "RunnerTestSentry has no field height"},
      {"until RunnerTestSentry.spot == 1", "RunnerTestSentry.spot (a vector3) cannot be compared"},
      {"expect RunnerTestSentry.alarm == Panic", "no entry \"Panic\" in RunnerTestAlarm"},
      {"expect RunnerTestSentry.armed < true", "true and false compare with == or != only"},
      {"expect RunnerTestSentry.armed == maybe", "\"maybe\" is not true or false"},
      {"expect RunnerTestSentry.label > a", "texts compare with == or != only"},
      {"expect RunnerTestSentry.speed == fast", "\"fast\" is not a number"},
      {"call RunnerTestSentry.Fly", "RunnerTestSentry has no operation Fly"},
      {"call RunnerTestSentry.Announce 3", "RunnerTestSentry.Announce does not take 3"},
      {"call RunnerTestSentry.Arm", "RunnerTestSentry.Arm needs an argument"},
      {"call RunnerTestSentry.Arm @Guard", "RunnerTestSentry.Arm does not take an object"},
      {"call Guard:Nothing.Go", "no type is registered as Nothing"},
      {"expect Guard:RunnerTestSentry.level == 1", "RunnerTestSentry.level is static: it belongs to no object"},
  };
  for (const Case& c : cases) {
    std::vector<ScenarioError> errors;
    ScenarioScript script = ScenarioScript::Parse(c.line, errors);
    ASSERT_TRUE(errors.empty()) << c.line;
    ScenarioRunner::Resolve(script, errors);
    // Fatal, because the next line reads errors[0]. Exactly one also means that a single mistake
    // is not reported twice.
    ASSERT_EQ(errors.size(), 1u) << c.line;
    EXPECT_EQ(errors[0].reason, c.reason) << c.line;
  }
}

TEST_F(ScenarioRunnerTest, UntilLogSeesLinesOfTheFrameAndOfCalls) {
  // The first until runs the five frames of the countdown. The second finds its line already
  // printed and runs none, so the total stays at 5.
  const ScenarioOutcome outcome = Run(
      "call RunnerTestSentry.CountDown 5\n"
      "until log ready 1\n"
      "call RunnerTestSentry.Announce\n"  // printed before the until starts: still seen
      "until log announced 1\n");
  EXPECT_EQ(outcome.exitCode, 0) << outcome.message;
  EXPECT_EQ(Frames(), 5u);
}

TEST_F(ScenarioRunnerTest, EachUntilLogConsumesTheLineItMatched) {
  // Only one "announced" is printed. The first until takes it without running a frame, so the
  // second waits out its full 0.5 s, which is 30 frames.
  const ScenarioOutcome outcome = Run(
      "call RunnerTestSentry.Announce\n"
      "until log announced\n"
      "until log announced 0.5\n");
  EXPECT_EQ(outcome.message, "scenario: line 3: until log announced 0.5: timed out after 0.5 s");
  EXPECT_EQ(Frames(), 30u);
}

TEST_F(ScenarioRunnerTest, LogChecksHoldOnceTheLinesLeaveTheRecentHistory) {
  // Two "announced" lines are printed, one before the flood and one at its end, and the two first
  // untils use up one each. The last until therefore has to time out, even though the second line
  // is still recent. The expect between them finds "noise 0" although the history has dropped it.
  const ScenarioOutcome outcome = Run(
      "call RunnerTestSentry.Announce\n"
      "until log announced\n"
      "call RunnerTestSentry.Flood\n"
      "until log announced 0.1\n"  // the line after the flood
      "expect log \"noise 0\"\n"    // long gone from the recent lines: it was printed all the same
      "until log announced 0.1\n");
  EXPECT_EQ(outcome.message, "scenario: line 6: until log announced 0.1: timed out after 0.1 s");
}

TEST_F(ScenarioRunnerTest, UntilTimesOutByFramesWhileTimeIsFrozen) {
  runtime.SetTimeScale(0.0f);
  // At 60 frames a second the 2 s limit is 120 frames. The sentry has counted 120 as well, so
  // OnUpdate keeps running at time scale 0 and only the game clock stands still.
  const ScenarioOutcome outcome = Run("until RunnerTestSentry.frames > 1000 2\n");
  EXPECT_EQ(outcome.exitCode, 1);
  EXPECT_EQ(outcome.message, "scenario: line 1: until RunnerTestSentry.frames > 1000 2: "
                             "timed out after 2 s: RunnerTestSentry.frames is 120");
  EXPECT_EQ(Frames(), 120u);
}

TEST_F(ScenarioRunnerTest, UntilFieldStopsAtTheFrameItHolds) {
  // The condition is tested after each frame, so the until stops at exactly 10 and the expect that
  // follows sees the same value.
  EXPECT_EQ(Run("until RunnerTestSentry.frames >= 10\nexpect RunnerTestSentry.frames == 10\n").exitCode, 0);
  EXPECT_EQ(Frames(), 10u);
  EXPECT_EQ(Run("until RunnerTestSentry.frames >= 5\n").exitCode, 0);  // already holds: no frame
  EXPECT_EQ(Frames(), 10u);
}

TEST_F(ScenarioRunnerTest, CallsReachComponentsByTypeByPathAndStatics) {
  // Covers each kind of argument: a bool, a quoted text, an enum by name, an object by @path, and
  // none for the static call. Calls without a path land on Guard's sentry.
  const ScenarioOutcome outcome = Run(
      "call RunnerTestSentry.Arm true\n"
      "call Canvas/Gate:RunnerTestSentry.SetLabel \"东门\"\n"
      "call RunnerTestSentry.Raise Lockdown\n"
      "call RunnerTestSentry.Watch @Canvas/Panel/Title\n"
      "call RunnerTestSentry.LevelUp\n");
  ASSERT_EQ(outcome.exitCode, 0) << outcome.message;
  EXPECT_TRUE(sentry->armed);
  EXPECT_EQ(second->label, "东门");
  // Guard's label is unchanged, so the call with a path reached Gate alone.
  EXPECT_EQ(sentry->label, "north");
  EXPECT_EQ(sentry->alarm, Alarm::Lockdown);
  EXPECT_EQ(sentry->lastSeen, "Canvas/Panel/Title");
  EXPECT_EQ(Sentry::level, 1);
}

TEST_F(ScenarioRunnerTest, CallsFailWithTheReason) {
  struct Case {
    const char* line;
    const char* reason;
  };
  // These lines resolve and fail only when the call is made. Whether an object exists depends on
  // the scene at that moment, and the text "soon" is likewise turned down for the int parameter at
  // the call, not by Resolve.
  const Case cases[] = {
      {"call Canvas/Nowhere:RunnerTestSentry.Announce", "no object at Canvas/Nowhere"},
      {"call Canvas/Panel:RunnerTestSentry.Announce", "Canvas/Panel has no RunnerTestSentry"},
      {"call RunnerTestSentry.Watch @Ghost", "no object at Ghost"},
      {"call RunnerTestSentry.CountDown \"soon\"", "the argument \"soon\" does not fit a int"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Run(c.line).message, std::string("scenario: line 1: ") + c.line + ": " + c.reason);
  }
}

TEST_F(ScenarioRunnerTest, ObjectSceneAndLogChecks) {
  // Title is never switched off itself. It counts as inactive through its parent, and the failure
  // message names Canvas/Panel as the object that hides it.
  panel->SetActive(false);
  struct Case {
    const char* line;
    const char* failure;
  };
  // A scene can be given by name or by number. The last case relies on no case before it printing
  // "announced"; the same check passes below once a call has printed it.
  const Case cases[] = {
      {"expect active Canvas/Panel false", ""},
      {"expect active Canvas/Panel/Title false", ""},
      {"expect active Guard true", ""},
      {"expect active Guard false", "it is active"},
      {"expect active Canvas/Panel true", "it is inactive"},
      {"expect active Canvas/Panel/Title true", "it is inactive: Canvas/Panel is hidden"},
      {"expect active Canvas/Door true", "no object at Canvas/Door"},
      {"expect scene tower", ""},
      {"expect scene 1", ""},
      {"expect scene 0", "the active scene is \"tower\" (1)"},
      {"expect scene main", "the active scene is \"tower\" (1)"},
      {"expect log announced", "no such line was printed"},
  };
  for (const Case& c : cases) {
    const ScenarioOutcome outcome = Run(c.line);
    if (*c.failure == '\0') {
      EXPECT_EQ(outcome.exitCode, 0) << c.line << ": " << outcome.message;
    } else {
      EXPECT_EQ(outcome.message, std::string("scenario: line 1: ") + c.line + ": " + c.failure);
    }
  }
  EXPECT_EQ(Run("call RunnerTestSentry.Announce\nexpect log announced\n").exitCode, 0);
}

TEST_F(ScenarioRunnerTest, PrefsWriteAndCheckTheStore) {
  // The first line passes on an empty store because a missing key reads as 0. The failure for
  // "Missing" below tells that apart from a stored 0.
  EXPECT_EQ(Run("expect-pref CurrentMission 0\nset-pref CurrentMission 3\nexpect-pref CurrentMission 3\n").exitCode, 0);
  EXPECT_EQ(store.GetInt("CurrentMission"), 3);
  EXPECT_EQ(Run("expect-pref CurrentMission 4").message,
            "scenario: line 1: expect-pref CurrentMission 4: \"CurrentMission\" is 3");
  EXPECT_EQ(Run("expect-pref Missing 1").message,
            "scenario: line 1: expect-pref Missing 1: \"Missing\" is not stored (reads 0)");
  // Removes the store for the rest of the test, so checks that need it belong above this line.
  runtime.SetService<Store>(nullptr);
  EXPECT_EQ(Run("set-pref A 1").message, "scenario: line 1: set-pref A 1: no store is installed");
}

TEST_F(ScenarioRunnerTest, DeviceCommandsAreNotAvailableWithoutTheirHooks) {
  const char* lines[] = {"click Canvas/Panel", "key Space tap", "axis H 1", "button Jump down",
                         "screenshot shot.png", "expect text Canvas/Panel/Title \"x\""};
  // The hooks are left unset here. Only part of the message is compared, since the wording differs
  // by command, and the frame count after the loop shows that a refused command runs no frame.
  for (const char* line : lines) {
    const ScenarioOutcome outcome = Run(line);
    EXPECT_EQ(outcome.exitCode, 1) << line;
    EXPECT_NE(outcome.message.find("is not available"), std::string::npos) << outcome.message;
  }
  EXPECT_EQ(Frames(), 0u);
}

TEST_F(ScenarioRunnerTest, DeviceCommandsGoThroughTheirHooks) {
  std::vector<std::string> calls;
  // Adds the frame count to each entry, so the expected list checks when a hook ran as well as the
  // order: entries before "frames 1" end in @0, those after it in @1.
  auto record = [&](std::string what) {
    calls.push_back(what + " @" + std::to_string(Frames()));
    return ScenarioResult::Ok();
  };
  // Refuses one path on purpose, to show that a hook's own reason ends up in the script's failure
  // message.
  hooks.click = [&](Runtime&, std::string_view path) {
    return path == "Canvas/Panel" ? ScenarioResult::Fail("Canvas/Panel is hidden")
                                  : record("click " + std::string(path));
  };
  hooks.key = [&](Runtime&, std::string_view key, InputAction action) {
    // Indexed by the enum's value, so the order has to match InputAction: down, up, tap.
    const char* names[] = {" down", " up", " tap"};
    return record(std::string(key) + names[static_cast<int>(action)]);
  };
  hooks.button = hooks.key;
  hooks.axis = [&](Runtime&, std::string_view axis, float value) {
    // Cuts "-0.500000" to "-0.5". The sign takes one of the four characters, so a positive value
    // would keep two decimals.
    return record(std::string(axis) + " " + std::to_string(value).substr(0, 4));
  };
  hooks.screenshot = [&](Runtime&, const std::string& file) { return record("shot " + file); };
  // No value means that the object has no label at all, which the runner reports differently from
  // a label showing another text.
  hooks.text = [](Runtime&, std::string_view path) -> std::optional<std::string> {
    if (path == "Canvas/Panel/Title") return "开始";
    return std::nullopt;
  };
  const ScenarioOutcome outcome = Run(
      "click Guard\nkey Space tap\nframes 1\nbutton Jump down\nkey Escape up\naxis V -0.5\n"
      "screenshot a.png\n"
      "expect text Canvas/Panel/Title \"开始\"\n");
  ASSERT_EQ(outcome.exitCode, 0) << outcome.message;
  // The text check leaves no entry, because its hook only answers and does not record.
  const std::vector<std::string> expected = {"click Guard @0", "Space tap @0", "Jump down @1",
                                             "Escape up @1", "V -0.5 @1", "shot a.png @1"};
  EXPECT_EQ(calls, expected);
  EXPECT_EQ(Run("click Canvas/Panel").message,
            "scenario: line 1: click Canvas/Panel: Canvas/Panel is hidden");
  EXPECT_EQ(Run("expect text Canvas/Panel/Title \"结束\"").message,
            "scenario: line 1: expect text Canvas/Panel/Title \"结束\": it shows \"开始\"");
  EXPECT_EQ(Run("expect text Canvas/Panel \"x\"").message,
            "scenario: line 1: expect text Canvas/Panel \"x\": Canvas/Panel has no text label");
}

TEST_F(ScenarioRunnerTest, QuitEndsTheScriptWithItsCode) {
  // The two frames run, then quit 4 ends the script before the 100 are started. A code other than
  // 0 here is the script's own choice and not a failure, so the message stays empty.
  const ScenarioOutcome outcome = Run("frames 2\nquit 4\nframes 100\n");
  EXPECT_EQ(outcome.exitCode, 4);
  EXPECT_TRUE(outcome.message.empty());
  EXPECT_EQ(Frames(), 2u);
  EXPECT_TRUE(runtime.IsQuitRequested());
}

// "frames 1" gets the one frame it asked for before the callback returns false, so the line is
// complete and nothing is reported as cut short.
TEST_F(ScenarioRunnerTest, TheGameQuittingEndsTheScript) {
  // The game quits during the frame the script runs: the script ends with the game's code.
  EXPECT_EQ(Run("call RunnerTestSentry.Leave\nframes 1\n").exitCode, 7);
}

// The check itself would hold, as a missing key reads 0. It fails because a line that is never
// reached must not pass for a success.
TEST_F(ScenarioRunnerTest, LinesAfterTheGameQuitFail) {
  EXPECT_EQ(Run("call RunnerTestSentry.Leave\nframes 1\nexpect-pref A 0\n").message,
            "scenario: line 3: expect-pref A 0: the game ended (exit code 7) before this line");
}

// The wait needs 60 frames and gets one, in contrast to "frames 1" above, which was satisfied by
// the same single frame.
TEST_F(ScenarioRunnerTest, AWaitCutShortByTheGameQuittingFails) {
  EXPECT_EQ(Run("call RunnerTestSentry.Leave\nwait 1\n").message,
            "scenario: line 2: wait 1: the game ended (exit code 7)");
  EXPECT_EQ(Frames(), 1u);
}

}  // namespace
}  // namespace hr

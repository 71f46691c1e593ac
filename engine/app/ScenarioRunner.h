// Runs a scenario against the running game: frames at the fixed frame time, checks of the log,
// of registered fields, of objects and of the store, calls of operations by name, and input
// and UI commands through ScenarioHooks.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/app/Scenario.h"
#include "engine/app/ScenarioHooks.h"

namespace hr {

class Component;
class Runtime;

struct ScenarioOutcome {
  int exitCode = 0;     // 0 at the script's end (or the game's own quit code), quit CODE, 1 on a failure
  std::string message;  // on a failure: "scenario: line N: LINE: REASON"
};

class ScenarioRunner {
public:
  // Runs one frame of the program (events, Runtime::Tick, present). False when the program ends
  // after this frame: the game quit or the window was closed.
  using FrameStep = std::function<bool()>;

  // `frameSeconds` is the fixed frame time the step runs at; waits and timeouts count frames of it.
  ScenarioRunner(Runtime& runtime, const ScenarioHooks& hooks, float frameSeconds, FrameStep step);

  // Looks up the types, fields, operations and enumeration entries a script names and checks
  // that its comparisons make sense; adds one error per line that fails. Run only a script that
  // came through without errors.
  static void Resolve(ScenarioScript& script, std::vector<ScenarioError>& errors);

  // Runs the commands in order until one fails, a quit command, or the end of the script.
  ScenarioOutcome Run(const ScenarioScript& script);

private:
  enum class Flow { Next, Failed, Quit };

  Flow Execute(const ScenarioCommand& command);
  // Runs up to `count` frames; false when the program ended before all of them ran.
  bool RunFrames(std::uint64_t count);
  std::uint64_t FramesFor(double seconds) const;
  Flow Fail(std::string reason);
  Flow Ended();

  Flow Call(const ScenarioCommand& command);
  Flow UntilLog(const ScenarioCommand& command);
  Flow UntilField(const ScenarioCommand& command);
  Flow ExpectField(const ScenarioCommand& command);
  Flow ExpectActive(const ScenarioCommand& command);
  Flow ExpectText(const ScenarioCommand& command);
  Flow ExpectScene(const ScenarioCommand& command);
  Flow Prefs(const ScenarioCommand& command);
  Flow Press(const ScenarioCommand& command);

  // Whether the field check holds now; `state` says what the field is (or why it cannot be read).
  bool Holds(const ScenarioCommand& command, std::string& state);
  // The first active component of the type, else the first inactive one; null when none lives.
  Component* FirstOf(const TypeInfo& type);

  Runtime& runtime_;
  const ScenarioHooks& hooks_;
  float frameSeconds_;
  FrameStep step_;
  bool ended_ = false;            // the program ends: no more frames
  std::size_t logCursor_ = 0;     // `until log` sees the lines from here on
  std::string failure_;           // the reason of the failed command
  std::vector<Component*> found_; // scratch of FirstOf
};

}  // namespace hr

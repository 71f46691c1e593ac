// A scenario: the script of a scripted run (`highrise --script FILE`), one command a line. The
// language is described in docs/SCENARIOS.md; this is its parsed form and the parser.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/app/AppEvents.h"
#include "engine/app/ScenarioHooks.h"
#include "engine/core/Value.h"

namespace hr {

class TypeInfo;
struct FieldInfo;
struct StaticFieldInfo;

enum class ScenarioCommandKind {
  Wait,          // wait SECONDS
  Frames,        // frames N
  UntilLog,      // until log "TEXT" [SECONDS]
  UntilField,    // until [PATH:]TYPE.FIELD OP VALUE [SECONDS]
  Call,          // call [PATH:]TYPE.OPERATION [ARG]
  Click,         // click PATH
  Key,           // key NAME down|up|tap
  Axis,          // axis NAME VALUE
  Button,        // button NAME down|up|tap
  SetPref,       // set-pref KEY VALUE
  ExpectPref,    // expect-pref KEY VALUE
  ExpectLog,     // expect log "TEXT"
  ExpectField,   // expect [PATH:]TYPE.FIELD OP VALUE
  ExpectActive,  // expect active PATH true|false
  ExpectText,    // expect text PATH "TEXT"
  ExpectScene,   // expect scene NAME|INDEX
  Screenshot,    // screenshot FILE
  AppEvent,      // app-event focus-lost|focus-gained|minimise|restore|background|foreground
  Quit,          // quit [CODE]
};

enum class CompareOp { Equal, NotEqual, Less, LessEqual, Greater, GreaterEqual };

const char* CompareOpText(CompareOp op);

// One command. Which members mean something depends on the kind (see each member).
struct ScenarioCommand {
  ScenarioCommandKind kind = ScenarioCommandKind::Wait;
  int line = 0;             // 1-based line of the file
  std::string source;       // the command as written, without its comment
  std::string subject;      // object path, input name, store key, log text, scene name or file
  std::string typeName;     // call and field checks: TYPE
  std::string member;       // call: OPERATION; field checks: FIELD
  CompareOp compare = CompareOp::Equal;
  Value value;              // call argument, expected field value or text, axis value
  bool objectArgument = false;  // call: `value` holds the path of an `@PATH` argument
  InputAction action = InputAction::Down;
  AppEvent appEvent = AppEvent::FocusLost;  // app-event
  bool expectActive = true;     // expect active
  bool sceneByIndex = false;    // expect scene: `number` is a build index, else `subject` a name
  double seconds = 0.0;         // wait, and the timeout of until (default 30)
  std::int64_t number = 0;      // frames N, quit code, store value, scene index

  // Filled by ScenarioRunner::Resolve: what the names of call and field checks stand for.
  const TypeInfo* type = nullptr;
  const FieldInfo* field = nullptr;              // a field of the first live component
  const StaticFieldInfo* staticField = nullptr;  // or a static one
};

// A line that does not parse (or names something that does not exist).
struct ScenarioError {
  int line = 0;
  std::string source;
  std::string reason;
  // "scenario: line N: LINE: REASON"
  std::string Format() const;
};

struct ScenarioScript {
  static constexpr double kDefaultTimeoutSeconds = 30.0;
  // Script files larger than this are refused unread (4 MB; a long script is a few kilobytes).
  static constexpr std::size_t kFileLimitBytes = std::size_t{4} << 20;

  std::vector<ScenarioCommand> commands;

  // Parses a whole script. Every line that does not parse adds one error (a NUL byte too: it is
  // shown as \0); the script is only to be run when there are none.
  static ScenarioScript Parse(std::string_view text, std::vector<ScenarioError>& errors);
  // Reads a script file whole: only a regular file of at most kFileLimitBytes (a FIFO or a
  // device is refused without waiting on it). False with the reason in `error`.
  static bool ReadFile(const std::string& path, std::string& text, std::string& error);
  bool Uses(ScenarioCommandKind kind) const;
};

}  // namespace hr

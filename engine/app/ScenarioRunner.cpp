/*
 * Carries out a parsed scenario against a running game, one command at a time, and reports the
 * first failure with its line. Resolve must come first: it looks up the types, operations and
 * fields that call and field checks name, stores the pointers in the commands and brings the
 * expected values into comparable form, and Run relies on both. Run hands each command to Execute,
 * which acts at once or steps frames through RunFrames until a time or condition is met. Two
 * pieces of state outlive a command: ended_, set when a step reports the end of the game, and
 * logCursor_, where the next log wait starts. Failure texts travel through failure_, which Fail
 * fills and Run formats.
 */
#include "engine/app/ScenarioRunner.h"

#include <algorithm>
#include <cmath>

#include "engine/app/AppEvents.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Str.h"
#include "engine/core/TypeRegistry.h"
#include "engine/store/Store.h"

namespace hr {
namespace {

// Sorts fields by how an expected value is checked and converted. Other covers the remaining
// codecs, whose expected value is left as written.
enum class FieldKind { Bool, Number, Text, Enumeration, Other };

FieldKind KindOf(const FieldCodec& codec) {
  // Tested before the type names, so a codec with enum information counts as an enumeration
  // whatever its typeName says.
  if (codec.enumInfo) return FieldKind::Enumeration;
  if (codec.typeName == "bool") return FieldKind::Bool;
  if (codec.typeName == "int" || codec.typeName == "float") return FieldKind::Number;
  if (codec.typeName == "string") return FieldKind::Text;
  return FieldKind::Other;
}

bool IsOrdering(CompareOp op) { return op != CompareOp::Equal && op != CompareOp::NotEqual; }

// Goes by the kind the value holds, not by what it could convert to: a String holding 5 is not a
// number here.
bool IsNumber(const Value& value) {
  return value.GetKind() == ValueKind::Int || value.GetKind() == ValueKind::Float;
}

// Turns the written value into the form the field compares with; the reason when it cannot.
std::string NormaliseExpected(const FieldCodec& codec, CompareOp op, Value& value) {
  switch (KindOf(codec)) {
    case FieldKind::Enumeration: {
      // An entry may be written by name or by number. Both end up as the number, so Compare works
      // on ints and the ordering operators follow the entries' numbers, not their names.
      const EnumInfo& info = *codec.enumInfo();
      int number = 0;
      std::string name;
      if (value.GetKind() == ValueKind::String && value.ToString(name)) {
        if (!info.ValueOf(name, number)) return "no entry \"" + name + "\" in " + info.name;
      } else if (value.GetKind() != ValueKind::Int || !value.ToInt(number)) {
        return value.Describe() + " is not an entry name or number of " + info.name;
      }
      value = Value(number);
      return {};
    }
    case FieldKind::Number:
      if (!IsNumber(value)) return value.Describe() + " is not a number";
      return {};
    case FieldKind::Bool: {
      bool flag = false;
      if (IsOrdering(op)) return "true and false compare with == or != only";
      // A String is refused before ToBool is asked, so a text is not taken for a flag whatever it
      // spells.
      if (value.GetKind() == ValueKind::String || !value.ToBool(flag))
        return value.Describe() + " is not true or false";
      value = Value(flag);
      return {};
    }
    case FieldKind::Text: {
      std::string text;
      if (IsOrdering(op)) return "texts compare with == or != only";
      // Whatever was written is replaced by its text form, because Compare switches to text
      // comparison as soon as one side is a String.
      value.ToString(text);
      value = Value(text);
      return {};
    }
    case FieldKind::Other: break;
  }
  return {};
}

// The tolerance is 1e-4 up to magnitude 1 and grows with the larger value beyond that. So 0.5 and
// 0.50005 are equal, and so are 2000 and 2000.1, where the tolerance is about 0.2.
bool NearlyEqual(double a, double b) {
  return std::abs(a - b) <= 1e-4 * std::max({1.0, std::abs(a), std::abs(b)});
}

bool Compare(const Value& actual, CompareOp op, const Value& expected) {
  int order = 0;  // actual against expected: -1, 0, 1
  // One String is enough to compare both sides as texts, and then less and greater mean string
  // order: "10" comes before "9".
  if (actual.GetKind() == ValueKind::String || expected.GetKind() == ValueKind::String) {
    std::string a, b;
    actual.ToString(a);
    expected.ToString(b);
    order = a < b ? -1 : (a == b ? 0 : 1);
  } else {
    float fa = 0, fb = 0;
    actual.ToFloat(fa);
    expected.ToFloat(fb);
    int ia = 0, ib = 0;
    // With no Float on either side the values are compared as ints, without tolerance. Through
    // float, 16777216 and 16777217 would become the same number, and the tolerance would blur much
    // smaller ones: 20000 and 20001 differ by less than the 2 it allows.
    const bool exact = actual.GetKind() != ValueKind::Float && expected.GetKind() != ValueKind::Float;
    if (exact && actual.ToInt(ia) && expected.ToInt(ib)) {
      order = ia < ib ? -1 : (ia == ib ? 0 : 1);
    } else {
      order = NearlyEqual(fa, fb) ? 0 : (fa < fb ? -1 : 1);
    }
  }
  switch (op) {
    case CompareOp::Equal: return order == 0;
    case CompareOp::NotEqual: return order != 0;
    case CompareOp::Less: return order < 0;
    case CompareOp::LessEqual: return order <= 0;
    case CompareOp::Greater: return order > 0;
    case CompareOp::GreaterEqual: return order >= 0;
  }
  return false;
}

// Shows an enumeration by name and number, as in "Idle (2)", so a failure can be matched with
// either way of writing the entry. A number without an entry is shown alone.
std::string DescribeField(const FieldCodec& codec, const Value& value) {
  if (codec.enumInfo && value.GetKind() == ValueKind::Int) {
    int number = 0;
    value.ToInt(number);
    const std::string_view name = codec.enumInfo()->NameOf(number);
    return name.empty() ? Str(number) : Str(name, " (", number, ")");
  }
  return value.Describe();
}

std::string NotAvailable(const char* command, const char* what) {
  return Str(command, " is not available: ", what);
}

}  // namespace

// step runs one frame and returns false once the game has ended. frameSeconds turns the script's
// seconds into frame counts, so it must be above zero; waits are counted in frames, not measured
// with a clock.
ScenarioRunner::ScenarioRunner(Runtime& runtime, const ScenarioHooks& hooks, float frameSeconds,
                               FrameStep step)
    : runtime_(runtime), hooks_(hooks), frameSeconds_(frameSeconds), step_(std::move(step)) {}

// [SECTION] Resolving names

void ScenarioRunner::Resolve(ScenarioScript& script, std::vector<ScenarioError>& errors) {
  // Works through the whole script and adds at most one error per command, so all wrong names can
  // be reported together before anything runs. A command that failed here may keep null pointers
  // that Call and Holds would follow, so the script must not be run when errors were added.
  const TypeRegistry& registry = TypeRegistry::Get();
  for (ScenarioCommand& command : script.commands) {
    const bool isCall = command.kind == ScenarioCommandKind::Call;
    const bool isField = command.kind == ScenarioCommandKind::ExpectField ||
                         command.kind == ScenarioCommandKind::UntilField;
    if (!isCall && !isField) continue;
    auto fail = [&](std::string reason) {
      errors.push_back({command.line, command.source, std::move(reason)});
    };
    command.type = registry.FindType(command.typeName);
    if (!command.type) {
      fail("no type is registered as " + command.typeName);
      continue;
    }
    if (isCall) {
      // An `@PATH` argument is an object; its object is found when the call runs.
      const Value probe = command.objectArgument ? Value(Ref<Object>()) : command.value;
      // Asked separately from FindOperation so that an unknown name and a wrong argument get
      // different messages. FindOperation also depends on the argument, here the probe.
      if (!command.type->HasOperation(command.member)) {
        fail(command.typeName + " has no operation " + command.member);
      } else if (!command.type->FindOperation(command.member, probe)) {
        const std::string name = command.typeName + "." + command.member;
        fail(probe.IsNone()            ? name + " needs an argument"
             : command.objectArgument ? name + " does not take an object"
                                      : name + " does not take " + probe.Describe());
      }
      continue;
    }
    command.staticField = command.type->FindStaticField(command.member);
    // A static field takes precedence, and at most one of the two pointers is set. Holds relies on
    // this: without a static field it uses command.field unchecked.
    if (!command.staticField) command.field = command.type->FindField(command.member);
    // An object path before a static field is an error, since the value would be the same
    // whichever object was named.
    if (command.staticField && !command.subject.empty()) {
      fail(Str(command.typeName, ".", command.member, " is static: it belongs to no object"));
      continue;
    }
    const FieldCodec* codec = command.staticField ? command.staticField->codec
                              : command.field    ? command.field->codec
                                                 : nullptr;
    if (!codec) {
      fail(command.typeName + " has no field " + command.member);
      continue;
    }
    // Without toValue there is no way to read the field into a Value, and Holds calls it without
    // testing for it.
    if (!codec->toValue) {
      fail(Str(command.typeName, ".", command.member, " (a ", codec->typeName,
               ") cannot be compared"));
      continue;
    }
    // Rewrites command.value in place. Compare later sees the converted value, such as the number
    // of an enum entry instead of its name.
    if (std::string reason = NormaliseExpected(*codec, command.compare, command.value);
        !reason.empty()) {
      fail(reason);
    }
  }
}

// [SECTION] Running

ScenarioOutcome ScenarioRunner::Run(const ScenarioScript& script) {
  // Each run searches the log from its start again. ended_ is not reset, so once the game has
  // ended a further run fails at its first command.
  logCursor_ = 0;
  for (const ScenarioCommand& command : script.commands) {
    failure_.clear();
    // Tested before every command, so a game that ended during one command fails the next, even if
    // that is a quit. If no command follows, the script has passed and the game's own exit code is
    // returned below.
    const Flow flow = ended_ ? Fail(Str("the game ended (exit code ", runtime_.GetExitCode(),
                                        ") before this line"))
                             : Execute(command);
    if (flow == Flow::Failed) {
      return {1, ScenarioError{command.line, command.source, failure_}.Format()};
    }
    // A quit command ends the run with its own code, and the commands after it are not executed.
    if (flow == Flow::Quit) return {static_cast<int>(command.number), {}};
  }
  return {ended_ ? runtime_.GetExitCode() : 0, {}};
}

ScenarioRunner::Flow ScenarioRunner::Fail(std::string reason) {
  failure_ = std::move(reason);
  return Flow::Failed;
}

// For a game that ends while a command is still waiting. An end noticed between two commands is
// reported by Run with a different text.
ScenarioRunner::Flow ScenarioRunner::Ended() {
  return Fail(Str("the game ended (exit code ", runtime_.GetExitCode(), ")"));
}

std::uint64_t ScenarioRunner::FramesFor(double seconds) const {
  if (seconds <= 0.0) return 0;
  // A hair below the exact count, so 1 s at 1/60 s is 60 frames and not 61 from rounding.
  const double frames = std::ceil(seconds / frameSeconds_ - 1e-6);
  // The cap keeps the cast within the range of the integer for very long times.
  return frames >= 1e15 ? static_cast<std::uint64_t>(1e15) : static_cast<std::uint64_t>(frames);
}

// Returns false only if frames were still due when the game ended. With a count of 3, an end in
// the third step sets ended_ but returns true, because all three were run; an end in the second
// returns false.
bool ScenarioRunner::RunFrames(std::uint64_t count) {
  for (std::uint64_t i = 0; i < count; ++i) {
    if (ended_) return false;
    if (!step_()) ended_ = true;
  }
  return true;
}

ScenarioRunner::Flow ScenarioRunner::Execute(const ScenarioCommand& command) {
  switch (command.kind) {
    case ScenarioCommandKind::Wait:
      return RunFrames(FramesFor(command.seconds)) ? Flow::Next : Ended();
    case ScenarioCommandKind::Frames:
      return RunFrames(static_cast<std::uint64_t>(command.number)) ? Flow::Next : Ended();
    case ScenarioCommandKind::UntilLog: return UntilLog(command);
    case ScenarioCommandKind::UntilField: return UntilField(command);
    case ScenarioCommandKind::Call: return Call(command);
    case ScenarioCommandKind::Click: {
      if (!hooks_.click) return Fail(NotAvailable("click", "no UI is installed"));
      ScenarioResult result = hooks_.click(runtime_, command.subject);
      return result.ok ? Flow::Next : Fail(std::move(result.reason));
    }
    case ScenarioCommandKind::Key:
    case ScenarioCommandKind::Button: return Press(command);
    case ScenarioCommandKind::Axis: {
      if (!hooks_.axis) return Fail(NotAvailable("axis", "no touch controls are installed"));
      float value = 0;
      command.value.ToFloat(value);
      ScenarioResult result = hooks_.axis(runtime_, command.subject, value);
      return result.ok ? Flow::Next : Fail(std::move(result.reason));
    }
    case ScenarioCommandKind::SetPref:
    case ScenarioCommandKind::ExpectPref: return Prefs(command);
    case ScenarioCommandKind::ExpectLog:
      // Only the text is passed, so this check neither uses nor moves the cursor of until log.
      return Log::Contains(command.subject) ? Flow::Next : Fail("no such line was printed");
    case ScenarioCommandKind::ExpectField: return ExpectField(command);
    case ScenarioCommandKind::ExpectActive: return ExpectActive(command);
    case ScenarioCommandKind::ExpectText: return ExpectText(command);
    case ScenarioCommandKind::ExpectScene: return ExpectScene(command);
    case ScenarioCommandKind::Screenshot: {
      if (!hooks_.screenshot) return Fail(NotAvailable("screenshot", "no renderer is installed"));
      ScenarioResult result = hooks_.screenshot(runtime_, command.subject);
      return result.ok ? Flow::Next : Fail(std::move(result.reason));
    }
    case ScenarioCommandKind::AppEvent:
      // Between frames, as the window's pump would before the next one.
      DeliverAppEvent(runtime_, command.appEvent);
      return Flow::Next;
    case ScenarioCommandKind::Quit:
      // The runtime is told to quit, but no further frame is stepped from here; Flow::Quit makes
      // Run return straight away.
      runtime_.Quit(static_cast<int>(command.number));
      return Flow::Quit;
  }
  return Fail("unknown command");
}

// [SECTION] Commands

Component* ScenarioRunner::FirstOf(const TypeInfo& type) {
  found_.clear();
  runtime_.FindAll(type, found_);
  // The second search, with the extra flag, is made only when the first finds nothing, so a
  // component from the first one always wins. The null result means neither found any.
  if (found_.empty()) runtime_.FindAll(type, found_, true);
  return found_.empty() ? nullptr : found_.front();
}

ScenarioRunner::Flow ScenarioRunner::Call(const ScenarioCommand& command) {
  // Worked on as a copy because the script is const here and keeps the path; an object argument is
  // looked up afresh on each call.
  Value argument = command.value;
  if (command.objectArgument) {
    std::string path;
    command.value.ToString(path);
    GameObject* object = runtime_.FindPath(path);
    if (!object) return Fail("no object at " + path);
    argument = Value(Ref<Object>(object));
  }
  // Chosen again with the real argument, since Resolve only probed with an empty reference and did
  // not keep the operation it found.
  const OperationInfo* operation = command.type->FindOperation(command.member, argument);
  if (!operation) return Fail(command.typeName + " has no such operation");
  // Stays null for a static operation. Otherwise it is the component on the named object, or the
  // first live one when no path was given.
  Component* self = nullptr;
  if (!operation->isStatic) {
    if (!command.subject.empty()) {
      GameObject* object = runtime_.FindPath(command.subject);
      if (!object) return Fail("no object at " + command.subject);
      self = object->GetComponent(*command.type);
      if (!self) return Fail(command.subject + " has no " + command.typeName);
    } else {
      self = FirstOf(*command.type);
      if (!self) return Fail("no live " + command.typeName);
    }
  }
  std::string error;
  if (!operation->invoke(self, argument, error)) return Fail(error);
  return Flow::Next;
}

ScenarioRunner::Flow ScenarioRunner::UntilLog(const ScenarioCommand& command) {
  // Lines are looked for from the one after the previous `until log` match, so a line printed
  // by a call just before still counts, and repeated waits see repeated lines.
  std::uint64_t from = logCursor_;
  auto seen = [&] {
    if (const std::optional<std::uint64_t> number = Log::FindRecent(command.subject, from)) {
      logCursor_ = static_cast<std::size_t>(*number + 1);
      return true;
    }
    // Lines already searched are skipped on the next try. Only the local start moves, not
    // logCursor_, which still marks the last match.
    from = Log::PrintedCount();
    return false;
  };
  const std::uint64_t limit = FramesFor(command.seconds);
  // The condition is tested before the limit and before ended_, so a line printed in the very last
  // frame, or in the one that ended the game, still counts. A limit of 3 gives four tests with
  // three frames between them; a limit of 0 gives one test and no frame.
  for (std::uint64_t frame = 0; !seen(); ++frame) {
    if (frame == limit) return Fail(Str("timed out after ", command.seconds, " s"));
    if (ended_) return Ended();
    RunFrames(1);
  }
  return Flow::Next;
}

ScenarioRunner::Flow ScenarioRunner::UntilField(const ScenarioCommand& command) {
  const std::uint64_t limit = FramesFor(command.seconds);
  std::string state;
  // Same order of tests as in UntilLog. A missing object or component only makes Holds false, so
  // the wait goes on and the object may still appear; state keeps the latest finding for the
  // timeout message.
  for (std::uint64_t frame = 0; !Holds(command, state); ++frame) {
    if (frame == limit) return Fail(Str("timed out after ", command.seconds, " s: ", state));
    if (ended_) return Ended();
    RunFrames(1);
  }
  return Flow::Next;
}

// Reads the field and compares it with the expected value, for both expect and until. state is
// filled on every path, with the value read or the reason there is none, so callers can put it in
// their message as it is.
bool ScenarioRunner::Holds(const ScenarioCommand& command, std::string& state) {
  const std::string name =
      (command.subject.empty() ? "" : command.subject + ":") + command.typeName + "." + command.member;
  const FieldCodec* codec = nullptr;
  const void* address = nullptr;
  if (command.staticField) {
    codec = command.staticField->codec;
    address = command.staticField->address;
  } else {
    // Looked up on every call and not kept, because objects can come and go between the frames of
    // a wait.
    Component* component = nullptr;
    if (command.subject.empty()) {
      component = FirstOf(*command.type);
      if (!component) {
        state = "no live " + command.typeName;
        return false;
      }
    } else {
      GameObject* object = runtime_.FindPath(command.subject);
      component = object ? object->GetComponent(*command.type) : nullptr;
      if (!component) {
        state = object ? command.subject + " has no " + command.typeName
                       : "no object at " + command.subject;
        return false;
      }
    }
    codec = command.field->codec;
    address = command.field->address(component);
  }
  Value actual;
  if (!codec->toValue(address, actual)) {
    state = name + " cannot be read";
    return false;
  }
  state = name + " is " + DescribeField(*codec, actual);
  return Compare(actual, command.compare, command.value);
}

ScenarioRunner::Flow ScenarioRunner::ExpectField(const ScenarioCommand& command) {
  std::string state;
  return Holds(command, state) ? Flow::Next : Fail(state);
}

ScenarioRunner::Flow ScenarioRunner::ExpectActive(const ScenarioCommand& command) {
  GameObject* object = runtime_.FindPath(command.subject);
  if (!object) return Fail("no object at " + command.subject);
  // The check is on the state in the hierarchy, so an object that is switched on itself still
  // counts as inactive below a hidden ancestor.
  const bool active = object->IsActiveInHierarchy();
  if (active == command.expectActive) return Flow::Next;
  if (active) return Fail("it is active");
  if (object->IsActiveSelf()) {
    // Hidden by an ancestor: name the one that hides it.
    const Transform* hidden = object->GetTransform().GetParent();
    while (hidden && hidden->GetGameObject().IsActiveSelf()) hidden = hidden->GetParent();
    // The walk stops at the nearest ancestor switched off itself. For Canvas/Menu/Play with Menu
    // off, the message names Canvas/Menu.
    if (hidden) return Fail("it is inactive: " + hidden->GetGameObject().GetPath() + " is hidden");
  }
  return Fail("it is inactive");
}

ScenarioRunner::Flow ScenarioRunner::ExpectText(const ScenarioCommand& command) {
  if (!hooks_.text) return Fail(NotAvailable("expect text", "no UI is installed"));
  // Checked before the hook, which returns nullopt without a reason; this way a missing object and
  // an object without a label get different messages.
  if (!runtime_.FindPath(command.subject)) return Fail("no object at " + command.subject);
  const std::optional<std::string> shown = hooks_.text(runtime_, command.subject);
  if (!shown) return Fail(command.subject + " has no text label");
  std::string expected;
  command.value.ToString(expected);
  // The whole text must match exactly, including case and spaces.
  if (*shown == expected) return Flow::Next;
  return Fail("it shows \"" + *shown + "\"");
}

ScenarioRunner::Flow ScenarioRunner::ExpectScene(const ScenarioCommand& command) {
  const Scene* scene = runtime_.GetActiveScene();
  if (!scene) return Fail("no scene is loaded");
  const bool same = command.sceneByIndex ? scene->GetBuildIndex() == command.number
                                         : scene->GetName() == command.subject;
  if (same) return Flow::Next;
  // Gives both name and build index, whichever of them the command asked for.
  return Fail(Str("the active scene is \"", scene->GetName(), "\" (", scene->GetBuildIndex(), ")"));
}

ScenarioRunner::Flow ScenarioRunner::Prefs(const ScenarioCommand& command) {
  Store* store = runtime_.GetService<Store>();
  if (!store) return Fail("no store is installed");
  const int value = static_cast<int>(command.number);
  if (command.kind == ScenarioCommandKind::SetPref) {
    store->SetInt(command.subject, value);
    return Flow::Next;
  }
  if (!store->HasKey(command.subject)) {
    // A key that was never stored counts as 0, so expecting 0 passes without it and any other
    // value fails with a message that says so.
    return value == 0 ? Flow::Next : Fail("\"" + command.subject + "\" is not stored (reads 0)");
  }
  const int stored = store->GetInt(command.subject);
  return stored == value ? Flow::Next : Fail(Str("\"", command.subject, "\" is ", stored));
}

ScenarioRunner::Flow ScenarioRunner::Press(const ScenarioCommand& command) {
  const bool isKey = command.kind == ScenarioCommandKind::Key;
  // Keys and touch buttons differ only in the hook and the message. No frame is run here, so the
  // game sees the press once a later command steps one.
  const auto& hook = isKey ? hooks_.key : hooks_.button;
  if (!hook) {
    return Fail(isKey ? NotAvailable("key", "no input is installed")
                      : NotAvailable("button", "no touch controls are installed"));
  }
  ScenarioResult result = hook(runtime_, command.subject, command.action);
  return result.ok ? Flow::Next : Fail(std::move(result.reason));
}

}  // namespace hr

// GraphDebugHost: the graphs' debugger in a scene. It keeps the value table the graphs report
// their variables to every frame, the breakpoints (node identifiers) and the breakpoint a graph
// is held at. One per scene, made when the scene's first graph wakes; the most recently made
// one is the one every graph uses. Scenarios reach it by name:
//
//   call GraphDebugHost.SetBreakpoint "2f1e...-..."     hold graphs at that node
//   until GraphDebugHost.currentBreakpoint == "2f1e..."  a graph is held there
//   call GraphDebugHost.PrintValues "push.graph:"       the table's entries with that prefix
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace hr {
class Scene;
}

namespace hr::vscript {

// The version text of this runtime; graph code is written for it (GraphScript::kVersion).
inline constexpr std::string_view kRuntimeVersion = "1.CMR";

// What a variable held when it was last reported.
enum class DebugValueKind { None, Number, Vector, Object, Text, TextList };

// One entry of the value table. Only the member of its kind is meaningful; texts keep their
// capacity, so reporting the same variable every frame allocates nothing.
struct DebugValue {
  DebugValueKind kind = DebugValueKind::None;
  float number = 0.0f;
  Vec3 vector{0.0f};
  Ref<Object> object;
  std::string text;
  std::vector<std::string> texts;

  // As printed: 10, (0, 1, 0), Level/Crate, none, "text", ["a", "b"].
  std::string Describe() const;
};

class GraphDebugHost final : public Component {
public:
  // [Fields]
  std::string version{kRuntimeVersion};   // the runtime's version text that graphs check
  std::vector<std::string> breakpoints;   // node identifiers that hold a graph
  std::string currentBreakpoint;          // the identifier a graph is held at; empty when none
  bool printValuesAtBreak = false;        // print the whole table when a graph is held

  // [SECTION] Which host
  // The host graphs use now: the most recently made one of `runtime`, or null.
  static GraphDebugHost* Current(const Runtime& runtime);
  // Makes `scene` its host when it has none yet (it becomes the current one), then returns the
  // current host.
  static GraphDebugHost& Obtain(Scene& scene);
  // Asks the program to pause: in this build one line in the log; frames go on.
  static void RequestPause(std::string_view reason);
  // Identifiers given with --graph-break: every host made from then on has them.
  static void AddStartupBreakpoint(std::string identifier);

  // [SECTION] Value table
  // The slot of `key`, made (empty) on first use; slots stay valid for the host's life.
  std::size_t Slot(std::string_view key);
  DebugValue& ValueAt(std::size_t slot) { return values_[slot]; }
  // The entry under `key`, or null.
  const DebugValue* Find(std::string_view key) const;
  std::size_t GetValueCount() const { return values_.size(); }

  // [SECTION] Breakpoints
  bool HasBreakpoint(std::string_view identifier) const;
  bool HasBreakpoints() const { return !breakpoints.empty(); }
  void SetBreakpoint(const std::string& identifier);
  void ClearBreakpoint(const std::string& identifier);
  void ClearBreakpoints();

  // [SECTION] Printing, at message level: "vscript: push.graph:5 = Level/Crate"
  void PrintValues();
  // Only the entries whose key starts with `prefix`.
  void PrintValues(const std::string& prefix);
  // One entry; "no value" when the table has none under `key`.
  void PrintValue(const std::string& key);

  // A host placed in a scene file becomes the current one when it is created.
  void OnCreate() override;

private:
  void MakeCurrent();

  std::unordered_map<std::string, std::size_t> slots_;  // key -> index in values_
  std::vector<std::string> keys_;                        // by slot, in the order first reported
  std::vector<DebugValue> values_;                       // by slot
  bool current_ = false;                                 // made current once already
};

}  // namespace hr::vscript

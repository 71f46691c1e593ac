// UiCall: one call that a control makes when it is used ("on click: GameManager_QM5.OnTapPause
// on #ui"), set in the scene and run by name through the registry.
#pragma once

#include <vector>
#include <string>

#include "engine/core/FieldTraits.h"
#include "engine/core/Handle.h"
#include "engine/core/Value.h"

namespace hr {

class Component;
class GameObject;

// In a scene file:
//   { "target": "#levels", "component": "LevelSelection", "operation": "SelectLevel",
//     "argument": 3 }
// "component" may be left out: the first component of the target with that operation is used.
// "argument" is optional: a number, true/false, a string, or { "object": "#id" }; a control
// with a value of its own (a slider's, a toggle's) passes that value to a call without one
// whose operation takes an argument.
struct UiCall {
  Ref<GameObject> target;
  std::string component;  // a registered type name, or empty
  std::string operation;
  Value argument;         // none: no bound argument
};

// Runs the calls in order. `senderValue` (none for buttons) goes to calls without a bound
// argument whose operation takes one. A call whose target is gone or lacks the operation is
// skipped with one log line naming `sender`.
void InvokeUiCalls(const std::vector<UiCall>& calls, const Value& senderValue,
                   const Component& sender);

template <> struct FieldTraits<UiCall> {
  static constexpr const char* kName = "UI call";
  static bool Read(JsonView json, UiCall& out, FieldReadContext& context);
  static void Write(const UiCall& call, JsonSlot out);
};

}  // namespace hr

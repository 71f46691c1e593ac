/*
 * Converts the calls a control holds between scene JSON and UiCall values, and runs them by name.
 * Reading checks a call against the type registry as far as a load allows, builds it in a local
 * value and hands it over once every check has passed. Running looks up the target and its
 * receiving component anew for each call, so a call that read well can still be skipped when
 * either is gone by then.
 */
#include "engine/ui/UiCall.h"

#include <cstdint>
#include <limits>

#include "engine/core/Diagnostics.h"
#include "engine/core/GameObject.h"
#include "engine/core/Str.h"
#include "engine/core/TypeRegistry.h"

namespace hr {
namespace {

// Tries the JSON kinds in turn. A null gives the same empty value as leaving the key out, and
// whole numbers are tested before fractions, so 3 is stored as an int.
bool ReadArgument(JsonView json, Value& out, FieldReadContext& context) {
  if (json.IsNull()) {
    out = Value();
  } else if (json.IsBool()) {
    out = Value(json.GetBool());
  } else if (json.IsInteger()) {
    // Taken as 64 bits so that the range test sees the number before it is narrowed: 3000000000 is
    // refused here instead of turning into a different int.
    const std::int64_t wide = json.GetInt64();
    if (wide < std::numeric_limits<int>::min() || wide > std::numeric_limits<int>::max()) {
      context.Error("the argument is out of the integer range");
      return false;
    }
    out = Value(static_cast<int>(wide));
  } else if (json.IsFloat()) {
    out = Value(json.GetDouble());
  } else if (json.IsString()) {
    out = Value(json.GetString());
  } else if (json.IsObject() && json.Size() == 1 && json.Find("object")) {
    // The object form must hold this one key: an object with a second key falls through to the
    // error below.
    GameObject* object = nullptr;
    if (!context.ResolveObject(json.Find("object"), object)) return false;
    out = Value(Ref<Object>(object));
  } else {
    context.Error("the argument must be a number, true or false, a string or {\"object\": \"#id\"}");
    return false;
  }
  return true;
}

// Whether some registered type has the operation, and so a call of it can ever succeed.
bool AnyTypeHasOperation(std::string_view operation) {
  for (const TypeInfo* type : TypeRegistry::Get().AllTypes()) {
    if (type->HasOperation(operation)) return true;
  }
  return false;
}

// A named component is looked up by its type. Otherwise the first component, in the object's own
// order, that has the operation wins, passing over those being destroyed; being disabled does not
// rule one out in that search. Null stands both for an unknown type name and for a component the
// target lacks.
Component* FindReceiver(GameObject& target, const UiCall& call) {
  if (!call.component.empty()) {
    const TypeInfo* type = TypeRegistry::Get().FindType(call.component);
    return type ? target.GetComponent(*type) : nullptr;
  }
  for (const auto& owned : target.GetComponents()) {
    if (!owned->IsBeingDestroyed() && owned->GetType().HasOperation(call.operation)) {
      return owned.get();
    }
  }
  return nullptr;
}

}  // namespace

bool FieldTraits<UiCall>::Read(JsonView json, UiCall& out, FieldReadContext& context) {
  if (!json.IsObject()) {
    context.Error(std::string("expected a call {\"target\", \"operation\", ...}, got ") + json.TypeName());
    return false;
  }
  const std::string* unknownKey = nullptr;  // the first in key order
  json.ForEachMember([&](const std::string& key, JsonView) {
    if (!unknownKey && key != "target" && key != "component" && key != "operation" &&
        key != "argument") {
      unknownKey = &key;
    }
  });
  if (unknownKey) {
    context.Error("unknown key \"" + *unknownKey + "\" in a call (target, component, operation, argument)");
    return false;
  }
  // Filled step by step while `out` stays untouched, so a failed read leaves no half-set call
  // behind.
  UiCall call;
  GameObject* target = nullptr;
  const JsonView targetJson = json.Find("target");
  if (!targetJson || !context.ResolveObject(targetJson, target)) {
    if (!targetJson) context.Error("a call needs a \"target\"");
    return false;
  }
  call.target = target;
  const JsonView operation = json.Find("operation");
  if (!operation.IsString() || operation.GetString().empty()) {
    context.Error("a call needs an \"operation\" name");
    return false;
  }
  call.operation = operation.GetString();
  if (const JsonView component = json.Find("component")) {
    if (!component.IsString()) {
      context.Error("\"component\" of a call must be a type name");
      return false;
    }
    call.component = component.GetString();
  }
  if (const JsonView argument = json.Find("argument");
      argument && !ReadArgument(argument, call.argument, context)) {
    return false;
  }
  // Misspelt names are caught here, at load, instead of at the first click.
  if (!call.component.empty()) {
    const TypeInfo* type = TypeRegistry::Get().FindType(call.component);
    if (!type) {
      context.Error("no component type \"" + call.component + "\"");
      return false;
    }
    if (!type->HasOperation(call.operation)) {
      context.Error("component " + call.component + " has no operation \"" + call.operation + "\"");
      return false;
    }
    // Only a bound argument can be compared at load. Without one, the value that the control will
    // send is not known yet, and InvokeUiCalls decides when the call runs.
    if (!call.argument.IsNone() && !type->FindOperation(call.operation, call.argument)) {
      context.Error("operation " + call.component + "." + call.operation + " takes no argument like " +
                    call.argument.Describe());
      return false;
    }
  } else if (!AnyTypeHasOperation(call.operation)) {
    // Without a component name the check is looser: one registered type with the operation is
    // enough, and neither the target's own components nor the argument are compared.
    context.Error("no component type has an operation \"" + call.operation + "\"");
    return false;
  }
  out = std::move(call);
  return true;
}

// Mirrors Read: an empty component and an argument of kind None are left out, and Read takes
// missing keys back as exactly those.
void FieldTraits<UiCall>::Write(const UiCall& call, JsonSlot out) {
  out.SetObject();
  detail::WritePath(call.target.Get(), out.Member("target"));
  if (!call.component.empty()) out.Member("component").SetString(call.component);
  out.Member("operation").SetString(call.operation);
  const auto& data = call.argument.Data();
  switch (call.argument.GetKind()) {
    case ValueKind::None: break;
    case ValueKind::Int: out.Member("argument").SetInt(std::get<int>(data)); break;
    case ValueKind::Float: out.Member("argument").SetFloat(std::get<float>(data)); break;
    case ValueKind::Bool: out.Member("argument").SetBool(std::get<bool>(data)); break;
    case ValueKind::String: out.Member("argument").SetString(std::get<std::string>(data)); break;
    case ValueKind::Object: {
      // Read binds nothing but game objects here, hence the cast before the path is written.
      const Object* object = call.argument.ToObject();
      detail::WritePath(dynamic_cast<const GameObject*>(object),
                        out.Member("argument").Member("object"));
      break;
    }
  }
}

// A call that cannot run is reported and passed over, and the ones after it still get their turn.
// The size is read on every round, so if call 0 swaps a list of three for a list of one, index 1
// is already past the end and the loop stops.
void InvokeUiCalls(const std::vector<UiCall>& calls, const Value& senderValue,
                   const Component& sender) {
  // Each call is copied before it runs and the list is read afresh after each one: an operation
  // may replace the very list it came from.
  for (std::size_t i = 0; i < calls.size(); ++i) {
    const UiCall call = calls[i];
    GameObject* target = call.target.Get();
    if (!target) {
      ReportSkip(sender, Str("call ", i, " (", call.operation, ") has no target"), "the call");
      continue;
    }
    Component* receiver = FindReceiver(*target, call);
    if (!receiver) {
      ReportSkip(sender,
                 Str(target->GetPath(), " has no ",
                     call.component.empty() ? std::string("component with ") + call.operation
                                            : call.component),
                 Str("call ", i));
      continue;
    }
    const TypeInfo& type = receiver->GetType();
    // A bound argument wins over the sender's value. The sender's value is passed only if the
    // operation has a form that takes it: a slider at 0.5 calling an operation without parameters
    // gets no match here, and the call goes out with its empty argument.
    const bool passSenderValue = call.argument.IsNone() && !senderValue.IsNone() &&
                                 type.FindOperation(call.operation, senderValue) != nullptr;
    InvokeOperation(type, receiver, call.operation, passSenderValue ? senderValue : call.argument);
  }
}

}  // namespace hr

#include "engine/ui/UiCall.h"

#include "engine/core/Diagnostics.h"
#include "engine/core/GameObject.h"
#include "engine/core/Str.h"
#include "engine/core/TypeRegistry.h"

namespace hr {
namespace {

bool ReadArgument(const Json& json, Value& out, FieldReadContext& context) {
  if (json.is_null()) {
    out = Value();
  } else if (json.is_boolean()) {
    out = Value(json.get<bool>());
  } else if (json.is_number_integer()) {
    const auto wide = json.get<std::int64_t>();
    if (wide < std::numeric_limits<int>::min() || wide > std::numeric_limits<int>::max()) {
      context.Error("the argument is out of the integer range");
      return false;
    }
    out = Value(static_cast<int>(wide));
  } else if (json.is_number_float()) {
    out = Value(json.get<double>());
  } else if (json.is_string()) {
    out = Value(json.get<std::string>());
  } else if (json.is_object() && json.size() == 1 && json.contains("object")) {
    GameObject* object = nullptr;
    if (!context.ResolveObject(json["object"], object)) return false;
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

bool FieldTraits<UiCall>::Read(const Json& json, UiCall& out, FieldReadContext& context) {
  if (!json.is_object()) {
    context.Error(std::string("expected a call {\"target\", \"operation\", ...}, got ") + json.type_name());
    return false;
  }
  for (const auto& [key, value] : json.items()) {
    if (key != "target" && key != "component" && key != "operation" && key != "argument") {
      context.Error("unknown key \"" + key + "\" in a call (target, component, operation, argument)");
      return false;
    }
  }
  UiCall call;
  GameObject* target = nullptr;
  if (!json.contains("target") || !context.ResolveObject(json["target"], target)) {
    if (!json.contains("target")) context.Error("a call needs a \"target\"");
    return false;
  }
  call.target = target;
  if (!json.contains("operation") || !json["operation"].is_string() ||
      json["operation"].get<std::string>().empty()) {
    context.Error("a call needs an \"operation\" name");
    return false;
  }
  call.operation = json["operation"].get<std::string>();
  if (json.contains("component")) {
    if (!json["component"].is_string()) {
      context.Error("\"component\" of a call must be a type name");
      return false;
    }
    call.component = json["component"].get<std::string>();
  }
  if (json.contains("argument") && !ReadArgument(json["argument"], call.argument, context)) {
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
    if (!call.argument.IsNone() && !type->FindOperation(call.operation, call.argument)) {
      context.Error("operation " + call.component + "." + call.operation + " takes no argument like " +
                    call.argument.Describe());
      return false;
    }
  } else if (!AnyTypeHasOperation(call.operation)) {
    context.Error("no component type has an operation \"" + call.operation + "\"");
    return false;
  }
  out = std::move(call);
  return true;
}

void FieldTraits<UiCall>::Write(const UiCall& call, Json& out) {
  out = Json::object();
  GameObject* target = call.target.Get();
  out["target"] = target ? Json(target->GetPath()) : Json(nullptr);
  if (!call.component.empty()) out["component"] = call.component;
  out["operation"] = call.operation;
  const auto& data = call.argument.Data();
  switch (call.argument.GetKind()) {
    case ValueKind::None: break;
    case ValueKind::Int: out["argument"] = std::get<int>(data); break;
    case ValueKind::Float: out["argument"] = std::get<float>(data); break;
    case ValueKind::Bool: out["argument"] = std::get<bool>(data); break;
    case ValueKind::String: out["argument"] = std::get<std::string>(data); break;
    case ValueKind::Object: {
      const Object* object = call.argument.ToObject();
      const auto* go = dynamic_cast<const GameObject*>(object);
      out["argument"] = Json{{"object", go ? Json(go->GetPath()) : Json(nullptr)}};
      break;
    }
  }
}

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
    const bool passSenderValue = call.argument.IsNone() && !senderValue.IsNone() &&
                                 type.FindOperation(call.operation, senderValue) != nullptr;
    InvokeOperation(type, receiver, call.operation, passSenderValue ? senderValue : call.argument);
  }
}

}  // namespace hr

// The one registry of component types: names as the design spells them, fields by name (for
// scene files, checks and the scene dump), operations callable by name (for buttons, delayed
// calls and scenarios), static fields and operations, messages, enumerations and records.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Value.h"

namespace hr {

class Component;
class GameObject;
class FieldReadContext;
class JsonSlot;
class JsonView;
struct EnumInfo;

// Bits of the per-frame hooks a component type overrides; only those lists visit it.
enum HookBits : std::uint32_t {
  kHookFixedUpdate = 1u << 0,
  kHookUpdate = 1u << 1,
  kHookLateUpdate = 1u << 2,
  kHookGui = 1u << 3,
  kHookQuit = 1u << 4,
};

// How one C++ field type is read from a scene file, written to the dump and compared in checks.
struct FieldCodec {
  std::string typeName;
  bool (*read)(JsonView json, void* field, FieldReadContext& context) = nullptr;
  void (*write)(const void* field, JsonSlot out) = nullptr;
  // Null when the type is not a plain value (lists, references, records).
  bool (*toValue)(const void* field, Value& out) = nullptr;
  bool (*fromValue)(const Value& value, void* field) = nullptr;
  const EnumInfo* (*enumInfo)() = nullptr;  // for enumerations: their names
};

// A field of a component type or record. `address` maps the owner to the field: the owner is
// the Component* for component types and the record itself for records.
struct FieldInfo {
  std::string name;
  const FieldCodec* codec = nullptr;
  std::function<void*(void* owner)> address;
};

// A static field: one variable for the whole program.
struct StaticFieldInfo {
  std::string name;
  const FieldCodec* codec = nullptr;
  void* address = nullptr;
};

// An operation callable by name, with no argument or one int, float, bool, string or object.
struct OperationInfo {
  std::string name;
  ValueKind parameter = ValueKind::None;  // None: takes no argument
  std::string parameterType;              // as written in messages ("int", "GameObject", ...)
  bool isStatic = false;
  // `self` is the Component* (null for static operations). False with `error` set when the
  // argument does not fit the parameter.
  std::function<bool(Component* self, const Value& argument, std::string& error)> invoke;
};

// A message handler ("OnHit", "OnDead"): `payload` points at a value of `payloadType`, or is
// null for messages without one.
struct MessageInfo {
  std::string name;
  std::type_index payloadType = typeid(void);
  std::function<void(Component* self, const void* payload)> invoke;
};

struct EnumInfo {
  std::string name;
  std::vector<std::pair<std::string, int>> entries;

  // The name of a value, or empty when the value has none.
  std::string_view NameOf(int value) const;
  // The value of a name, or false when there is none.
  bool ValueOf(std::string_view entryName, int& out) const;
};

// A plain record type used inside fields (a list of `CamDummyDelay`, an `Objective`).
struct RecordInfo {
  std::string name;
  std::vector<FieldInfo> fields;
  const FieldInfo* FindField(std::string_view fieldName) const;
};

class TypeInfo {
public:
  const std::string& GetName() const { return name_; }
  std::type_index GetCppType() const { return cppType_; }
  const TypeInfo* GetBase() const { return base_; }
  bool IsComponent() const { return isComponent_; }
  bool CanCreate() const { return static_cast<bool>(factory_); }
  bool IsA(const TypeInfo& other) const;
  int GetExecutionOrder() const { return executionOrder_; }
  std::uint32_t GetHooks() const { return hooks_; }

  // A new component of this type, not yet attached to any object; null for static-only types.
  std::unique_ptr<Component> Create() const;

  // Lookups walk the base types too.
  const FieldInfo* FindField(std::string_view name) const;
  const StaticFieldInfo* FindStaticField(std::string_view name) const;
  // The operation of this name that fits the argument: the no-argument form for a call without
  // one, else the one-argument form whose parameter best fits the argument's kind.
  const OperationInfo* FindOperation(std::string_view name, const Value& argument) const;
  bool HasOperation(std::string_view name) const;
  // The registered spelling of an operation name (stable for the whole run), or empty.
  std::string_view FindOperationName(std::string_view name) const;
  const MessageInfo* FindMessage(std::string_view name) const;
  // One bit per message this type (with its bases) handles, picked by the name's hash: a clear
  // bit says no handler, a set one says maybe. Cheap enough to ask before every message.
  std::uint64_t MessageBits() const;
  static std::uint64_t MessageBit(std::string_view name);
  // Counts changes of any type's messages or base, so what caches MessageBits knows when to ask
  // again.
  static std::uint64_t MessageRevision();

  // Own entries (without the base's), in registration order.
  const std::vector<FieldInfo>& GetFields() const { return fields_; }
  const std::vector<StaticFieldInfo>& GetStaticFields() const { return staticFields_; }
  const std::deque<OperationInfo>& GetOperations() const { return operations_; }

  explicit TypeInfo(std::type_index cppType) : cppType_(cppType) {}

private:
  template <class T> friend class Registration;
  friend class TypeRegistry;

  static void NoteMessagesChanged();

  std::string name_;
  std::type_index cppType_;
  const TypeInfo* base_ = nullptr;
  std::function<std::unique_ptr<Component>()> factory_;
  bool isComponent_ = false;
  int executionOrder_ = 0;
  std::uint32_t hooks_ = 0;
  std::vector<FieldInfo> fields_;
  std::vector<StaticFieldInfo> staticFields_;
  std::deque<OperationInfo> operations_;  // a deque: pending calls keep views of the names
  std::vector<MessageInfo> messages_;
};

class TypeRegistry {
public:
  static TypeRegistry& Get();

  // The entry of a C++ type, made on first use (registration order across files is free).
  // For component types it also knows how to make one and which per-frame hooks it overrides.
  TypeInfo& Of(std::type_index type);
  template <class T> TypeInfo& Of() {
    static TypeInfo& info = Prepare<T>(Of(typeid(T)));
    return info;
  }

  const TypeInfo* FindType(std::string_view name) const;
  const EnumInfo* FindEnum(std::string_view name) const;
  EnumInfo& EnumOf(std::type_index type);
  RecordInfo& RecordOf(std::type_index type);
  const RecordInfo* FindRecord(std::type_index type) const;

  // Every named type, for the help text and the dump.
  std::vector<const TypeInfo*> AllTypes() const;

  void SetTypeName(TypeInfo& info, std::string_view name);
  void SetEnumName(EnumInfo& info, std::string_view name);

private:
  template <class T> static TypeInfo& Prepare(TypeInfo& info);

  std::unordered_map<std::type_index, std::unique_ptr<TypeInfo>> byType_;
  std::unordered_map<std::string, TypeInfo*> byName_;
  std::unordered_map<std::type_index, std::unique_ptr<EnumInfo>> enums_;
  std::unordered_map<std::string, EnumInfo*> enumsByName_;
  std::unordered_map<std::type_index, std::unique_ptr<RecordInfo>> records_;
};

template <class T> TypeInfo& TypeRegistry::Prepare(TypeInfo& info) {
  if constexpr (std::is_base_of_v<Component, T>) {
    info.isComponent_ = true;
    if constexpr (std::is_default_constructible_v<T> && !std::is_abstract_v<T>) {
      info.factory_ = [] { return std::unique_ptr<Component>(new T()); };
    }
    using Hook = void (Component::*)();
    std::uint32_t hooks = 0;
    if constexpr (!std::is_same_v<decltype(&T::OnFixedUpdate), Hook>) hooks |= kHookFixedUpdate;
    if constexpr (!std::is_same_v<decltype(&T::OnUpdate), Hook>) hooks |= kHookUpdate;
    if constexpr (!std::is_same_v<decltype(&T::OnLateUpdate), Hook>) hooks |= kHookLateUpdate;
    if constexpr (!std::is_same_v<decltype(&T::OnGui), Hook>) hooks |= kHookGui;
    if constexpr (!std::is_same_v<decltype(&T::OnQuit), Hook>) hooks |= kHookQuit;
    info.hooks_ = hooks;
  }
  return info;
}

// Calls an operation by name on a component (or a static one when `self` is null and `type` is
// given). Logs one line and returns false when there is no such operation or the argument does
// not fit.
bool InvokeOperation(const TypeInfo& type, Component* self, std::string_view operation,
                     const Value& argument);

}  // namespace hr

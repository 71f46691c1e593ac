/*
 * Keeps one entry per C++ type and answers lookups by name. An entry is made on the first request
 * for its C++ type and named later, so FindType and FindEnum miss it until SetTypeName or
 * SetEnumName has run. Component type lookups start at the type itself and follow base_, so the
 * nearest match wins. InvokeOperation lets FindOperation choose the overload for the argument,
 * then runs its callable and logs a failure.
 */
#include "engine/core/TypeRegistry.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Str.h"

namespace hr {

std::string_view EnumInfo::NameOf(int value) const {
  for (const auto& [entryName, entryValue] : entries) {
    if (entryValue == value) return entryName;
  }
  return {};
}

// Writes `out` on a match alone, so the caller's value survives an unknown name.
bool EnumInfo::ValueOf(std::string_view entryName, int& out) const {
  for (const auto& [candidate, value] : entries) {
    if (candidate == entryName) {
      out = value;
      return true;
    }
  }
  return false;
}

const FieldInfo* RecordInfo::FindField(std::string_view fieldName) const {
  for (const FieldInfo& field : fields) {
    if (field.name == fieldName) return &field;
  }
  return nullptr;
}

bool TypeInfo::IsA(const TypeInfo& other) const {
  for (const TypeInfo* t = this; t; t = t->base_) {
    // Comparing addresses is enough, as the registry keeps one TypeInfo per C++ type; a type also
    // counts as its own kind.
    if (t == &other) return true;
  }
  return false;
}

std::unique_ptr<Component> TypeInfo::Create() const {
  return factory_ ? factory_() : nullptr;
}

const FieldInfo* TypeInfo::FindField(std::string_view name) const {
  for (const TypeInfo* t = this; t; t = t->base_) {
    for (const FieldInfo& field : t->fields_) {
      if (field.name == name) return &field;
    }
  }
  return nullptr;
}

const StaticFieldInfo* TypeInfo::FindStaticField(std::string_view name) const {
  for (const TypeInfo* t = this; t; t = t->base_) {
    for (const StaticFieldInfo& field : t->staticFields_) {
      if (field.name == name) return &field;
    }
  }
  return nullptr;
}

namespace {

// How well an argument of kind `given` fits a parameter of kind `wanted`: higher is better,
// 0 does not fit.
int Fit(ValueKind wanted, ValueKind given) {
  // The same kind scores 3, another number-like kind 2, a conversion from or to text 1. For the
  // argument 5, a float overload (2) beats a string overload (1).
  if (wanted == given) return 3;
  const bool numericWanted = wanted == ValueKind::Int || wanted == ValueKind::Float ||
                             wanted == ValueKind::Bool;
  const bool numericGiven = given == ValueKind::Int || given == ValueKind::Float ||
                            given == ValueKind::Bool;
  if (numericWanted && numericGiven) return 2;
  // Looks at kinds, not content: the text "abc" scores 1 for an int parameter too, and whether it
  // converts shows when the operation is invoked.
  if (given == ValueKind::String && wanted != ValueKind::Object) return 1;
  if (wanted == ValueKind::String && numericGiven) return 1;
  return 0;
}

}  // namespace

const OperationInfo* TypeInfo::FindOperation(std::string_view name, const Value& argument) const {
  const OperationInfo* best = nullptr;
  int bestFit = 0;
  for (const TypeInfo* t = this; t; t = t->base_) {
    for (const OperationInfo& op : t->operations_) {
      if (op.name != name) continue;
      int fit = 0;
      // A call without an argument matches just the no-argument form, and a given argument is
      // never dropped to reach that form.
      if (argument.IsNone()) {
        fit = op.parameter == ValueKind::None ? 4 : 0;
      } else if (op.parameter != ValueKind::None) {
        fit = Fit(op.parameter, argument.GetKind());
      }
      // Strictly greater, so on a tie the overload registered first stays: an int argument scores
      // 2 for a float form and for a bool form.
      if (fit > bestFit) {
        best = &op;
        bestFit = fit;
      }
    }
    // A level where nothing fits does not end the walk: if the derived form takes an object and
    // the argument is 5, an int form in the base is still found.
    if (best) return best;  // a derived type's operation hides the base's of the same name
  }
  return best;
}

std::string_view TypeInfo::FindOperationName(std::string_view name) const {
  for (const TypeInfo* t = this; t; t = t->base_) {
    for (const OperationInfo& op : t->operations_) {
      // Returns the stored name and not the caller's view, whose characters may be gone after the
      // call.
      if (op.name == name) return op.name;
    }
  }
  return {};
}

bool TypeInfo::HasOperation(std::string_view name) const {
  for (const TypeInfo* t = this; t; t = t->base_) {
    for (const OperationInfo& op : t->operations_) {
      if (op.name == name) return true;
    }
  }
  return false;
}

const MessageInfo* TypeInfo::FindMessage(std::string_view name) const {
  for (const TypeInfo* t = this; t; t = t->base_) {
    for (const MessageInfo& message : t->messages_) {
      if (message.name == name) return &message;
    }
  }
  return nullptr;
}

namespace {
std::uint64_t messageRevision = 1;  // 0 is no revision: caches start out of date
}  // namespace

std::uint64_t TypeInfo::MessageBit(std::string_view name) {
  std::uint64_t hash = 14695981039346656037ull;  // FNV-1a
  for (const char c : name) hash = (hash ^ static_cast<unsigned char>(c)) * 1099511628211ull;
  // The top 6 bits of the hash give 0 to 63, which keeps the shift within 64 bits: top bits 000101
  // pick bit 5, the value 32. Different names can share a bit.
  return std::uint64_t{1} << (hash >> 58);
}

std::uint64_t TypeInfo::MessageBits() const {
  std::uint64_t bits = 0;
  for (const TypeInfo* t = this; t; t = t->base_)
    for (const MessageInfo& message : t->messages_) bits |= MessageBit(message.name);
  return bits;
}

std::uint64_t TypeInfo::MessageRevision() { return messageRevision; }
void TypeInfo::NoteMessagesChanged() { ++messageRevision; }

TypeRegistry& TypeRegistry::Get() {
  // Built on the first call, so registrations that run during static initialisation find it ready
  // in whatever order they start.
  static TypeRegistry registry;
  return registry;
}

TypeInfo& TypeRegistry::Of(std::type_index type) {
  auto& slot = byType_[type];
  // Held by unique_ptr, so the address survives growth of the map; byName_ and base_ keep plain
  // pointers to entries.
  if (!slot) slot = std::make_unique<TypeInfo>(type);
  return *slot;
}

const TypeInfo* TypeRegistry::FindType(std::string_view name) const {
  const auto it = byName_.find(std::string(name));
  return it == byName_.end() ? nullptr : it->second;
}

void TypeRegistry::SetTypeName(TypeInfo& info, std::string_view name) {
  info.name_ = std::string(name);
  // The first holder of a name keeps it: a second type is logged and FindType goes on returning
  // the first. Naming the same entry again with the same name is silent.
  auto [it, inserted] = byName_.emplace(info.name_, &info);
  if (!inserted && it->second != &info) {
    Log::Error("two component types are registered as " + info.name_);
  }
}

EnumInfo& TypeRegistry::EnumOf(std::type_index type) {
  auto& slot = enums_[type];
  if (!slot) slot = std::make_unique<EnumInfo>();
  return *slot;
}

void TypeRegistry::SetEnumName(EnumInfo& info, std::string_view name) {
  info.name = std::string(name);
  enumsByName_[info.name] = &info;
}

const EnumInfo* TypeRegistry::FindEnum(std::string_view name) const {
  const auto it = enumsByName_.find(std::string(name));
  return it == enumsByName_.end() ? nullptr : it->second;
}

RecordInfo& TypeRegistry::RecordOf(std::type_index type) {
  auto& slot = records_[type];
  if (!slot) slot = std::make_unique<RecordInfo>();
  return *slot;
}

const RecordInfo* TypeRegistry::FindRecord(std::type_index type) const {
  const auto it = records_.find(type);
  return it == records_.end() ? nullptr : it->second.get();
}

std::vector<const TypeInfo*> TypeRegistry::AllTypes() const {
  std::vector<const TypeInfo*> types;
  for (const auto& [name, info] : byName_) types.push_back(info);
  // The hash map has no defined order; sorting by name keeps the list stable.
  std::sort(types.begin(), types.end(),
            [](const TypeInfo* a, const TypeInfo* b) { return a->GetName() < b->GetName(); });
  return types;
}

bool InvokeOperation(const TypeInfo& type, Component* self, std::string_view operation,
                     const Value& argument) {
  const OperationInfo* op = type.FindOperation(operation, argument);
  const std::string where = self ? type.GetName() + " on " + self->GetGameObject().GetPath()
                                 : type.GetName();
  if (!op) {
    Log::Error(Str("no operation ", operation, argument.IsNone() ? " without argument" : "",
                   argument.IsNone() ? "" : " taking " + argument.Describe(), " in ", where));
    return false;
  }
  // Checked before the call so that an instance operation is not run with a null component. A
  // static one gets null even when the caller passed a component.
  if (!op->isStatic && !self) {
    Log::Error(Str("operation ", operation, " of ", where, " needs a component"));
    return false;
  }
  std::string error;
  if (!op->invoke(op->isStatic ? nullptr : self, argument, error)) {
    Log::Error(Str("operation ", operation, " of ", where, ": ", error));
    return false;
  }
  return true;
}

}  // namespace hr

/*
 * Reads and writes values of the JSON library through the untyped pointers that views and slots
 * carry. The typed reads check the kind before they ask the library for a value and otherwise
 * return a default. Slot setters replace whatever value was there, while Append and Member first
 * turn the slot into the container they need and return a slot inside it.
 */
#include "engine/core/JsonView.h"

#include "engine/core/JsonBridge.h"

namespace hr {

namespace {

// GetString returns a reference, so its fallback must outlive the call.
const std::string kNoString;

}  // namespace

// A view of nothing is not null: only a value that is present and holds JSON null passes.
bool JsonView::IsNull() const { return node_ && JsonAccess::Of(*this)->is_null(); }
bool JsonView::IsBool() const { return node_ && JsonAccess::Of(*this)->is_boolean(); }
bool JsonView::IsNumber() const { return node_ && JsonAccess::Of(*this)->is_number(); }
// True for signed and unsigned integers alike.
bool JsonView::IsInteger() const { return node_ && JsonAccess::Of(*this)->is_number_integer(); }
bool JsonView::IsFloat() const { return node_ && JsonAccess::Of(*this)->is_number_float(); }
bool JsonView::IsString() const { return node_ && JsonAccess::Of(*this)->is_string(); }
bool JsonView::IsArray() const { return node_ && JsonAccess::Of(*this)->is_array(); }
bool JsonView::IsObject() const { return node_ && JsonAccess::Of(*this)->is_object(); }

const char* JsonView::TypeName() const {
  return node_ ? JsonAccess::Of(*this)->type_name() : "nothing";
}

bool JsonView::GetBool() const { return IsBool() && JsonAccess::Of(*this)->get<bool>(); }

std::int64_t JsonView::GetInt64() const {
  return IsNumber() ? JsonAccess::Of(*this)->get<std::int64_t>() : 0;
}

double JsonView::GetDouble() const { return IsNumber() ? JsonAccess::Of(*this)->get<double>() : 0.0; }

float JsonView::GetFloat() const { return IsNumber() ? JsonAccess::Of(*this)->get<float>() : 0.0f; }

const std::string& JsonView::GetString() const {
  // get_ptr gives null for a value that is not a string, where get_ref would throw.
  const std::string* text = node_ ? JsonAccess::Of(*this)->get_ptr<const std::string*>() : nullptr;
  return text ? *text : kNoString;
}

std::size_t JsonView::Size() const {
  // The library reports size 1 for a number or a string, so the kind is checked first.
  return IsArray() || IsObject() ? JsonAccess::Of(*this)->size() : 0;
}

JsonView JsonView::At(std::size_t index) const {
  if (!IsArray()) return {};
  const auto& items = JsonAccess::Of(*this)->get_ref<const Json::array_t&>();
  return index < items.size() ? JsonView(&items[index]) : JsonView();
}

JsonView JsonView::Find(std::string_view key) const {
  if (!IsObject()) return {};
  const auto& members = JsonAccess::Of(*this)->get_ref<const Json::object_t&>();
  // Searching the map directly leaves the document unchanged when the key is absent.
  const auto it = members.find(key);
  return it == members.end() ? JsonView() : JsonView(&it->second);
}

void JsonView::VisitMembers(void* state, MemberVisitor visitor) const {
  if (!IsObject()) return;
  for (const auto& [key, value] : JsonAccess::Of(*this)->get_ref<const Json::object_t&>())
    visitor(state, key, JsonView(&value));
}

std::string JsonView::Dump() const { return node_ ? JsonAccess::Of(*this)->dump() : std::string(); }

void JsonSlot::SetNull() { JsonAccess::Of(*this) = nullptr; }
void JsonSlot::SetBool(bool value) { JsonAccess::Of(*this) = value; }
void JsonSlot::SetInt(std::int64_t value) { JsonAccess::Of(*this) = value; }
void JsonSlot::SetUnsigned(std::uint64_t value) { JsonAccess::Of(*this) = value; }
void JsonSlot::SetFloat(double value) { JsonAccess::Of(*this) = value; }
void JsonSlot::SetString(std::string_view value) { JsonAccess::Of(*this) = std::string(value); }
void JsonSlot::SetArray() { JsonAccess::Of(*this) = Json::array(); }
void JsonSlot::SetObject() { JsonAccess::Of(*this) = Json::object(); }

JsonSlot JsonSlot::Append() {
  Json& json = JsonAccess::Of(*this);
  if (!json.is_array()) json = Json::array();
  // Growing the array may move its entries, which invalidates slots from earlier Append calls on
  // it; finish writing one entry before appending the next.
  json.push_back(nullptr);
  return JsonSlot(&json.back());
}

JsonSlot JsonSlot::Member(std::string_view key) {
  Json& json = JsonAccess::Of(*this);
  if (!json.is_object()) json = Json::object();
  // Adds a null member when the key is new and keeps the value of one that exists. Slots of other
  // members stay valid, since the map does not move them.
  return JsonSlot(&json[std::string(key)]);
}

}  // namespace hr

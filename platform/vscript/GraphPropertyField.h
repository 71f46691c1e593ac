// How a GraphProperty<T> field reads from a scene file and shows in checks: as the T it
// forwards to. Included by the registration code of wrappers that have such fields.
#pragma once

#include "engine/core/FieldTraits.h"
#include "platform/vscript/GraphProperty.h"

namespace hr {

template <class T> struct FieldTraits<vscript::GraphProperty<T>> {
  static constexpr const char* kName = FieldTraits<T>::kName;
  static const EnumInfo* Info()
    requires std::is_enum_v<T>
  {
    return FieldTraits<T>::Info();
  }
  static bool Read(JsonView j, vscript::GraphProperty<T>& out, FieldReadContext& c) {
    T value{};
    if (!FieldTraits<T>::Read(j, value, c)) return false;
    out.Set(value);
    return true;
  }
  static void Write(const vscript::GraphProperty<T>& v, JsonSlot out) { FieldTraits<T>::Write(v.Get(), out); }
  static bool ToValue(const vscript::GraphProperty<T>& v, Value& out) {
    return FieldTraits<T>::ToValue(v.Get(), out);
  }
  static bool FromValue(const Value& value, vscript::GraphProperty<T>& out) {
    T converted{};
    if (!FieldTraits<T>::FromValue(value, converted)) return false;
    out.Set(converted);
    return true;
  }
};

}  // namespace hr

/*
 * Converts a Value to the type a caller wants, and text to a Value. The To... conversions switch
 * on the stored kind and report a misfit by returning false, or null for objects, so callers must
 * test the result before using it. Describe is for messages and builds on ToString for plain
 * numbers and bools.
 */
#include "engine/core/Value.h"

#include <charconv>
#include <cmath>
#include <limits>

#include "engine/core/CharConv.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Str.h"

namespace hr {
namespace {

bool ParseInt(std::string_view text, int& out) {
  const char* end = text.data() + text.size();
  const auto result = std::from_chars(text.data(), end, out);
  // The whole text must be consumed: "12px" and "3.5" both fail, though `out` may already hold the
  // 12 or the 3. A number too large for int fails through `ec`.
  return result.ec == std::errc() && result.ptr == end && !text.empty();
}

bool ParseFloat(std::string_view text, float& out) {
  const char* end = text.data() + text.size();
  const auto result = FromChars(text.data(), end, out);
  return result.ec == std::errc() && result.ptr == end && !text.empty() && std::isfinite(out);
}

}  // namespace

bool Value::ToInt(int& out) const {
  switch (GetKind()) {
    case ValueKind::Int: out = std::get<int>(data_); return true;
    case ValueKind::Float: {
      const float f = std::get<float>(data_);
      // The upper bound is exclusive because the largest int, 2147483647, rounds up to 2147483648
      // as a float, which no longer fits. The lower bound is exact and allowed. Casting a value
      // outside the range would be undefined; inside it, 2.9 becomes 2 and -2.9 becomes -2.
      if (!std::isfinite(f) || f < static_cast<float>(std::numeric_limits<int>::min()) ||
          f >= static_cast<float>(std::numeric_limits<int>::max()))
        return false;
      out = static_cast<int>(f);
      return true;
    }
    case ValueKind::Bool: out = std::get<bool>(data_) ? 1 : 0; return true;
    case ValueKind::String: return ParseInt(std::get<std::string>(data_), out);
    default: return false;
  }
}

bool Value::ToFloat(float& out) const {
  switch (GetKind()) {
    case ValueKind::Int: out = static_cast<float>(std::get<int>(data_)); return true;
    case ValueKind::Float: out = std::get<float>(data_); return true;
    case ValueKind::Bool: out = std::get<bool>(data_) ? 1.0f : 0.0f; return true;
    case ValueKind::String: return ParseFloat(std::get<std::string>(data_), out);
    default: return false;
  }
}

bool Value::ToBool(bool& out) const {
  switch (GetKind()) {
    case ValueKind::Int: out = std::get<int>(data_) != 0; return true;
    case ValueKind::Float: out = std::get<float>(data_) != 0.0f; return true;
    case ValueKind::Bool: out = std::get<bool>(data_); return true;
    case ValueKind::String: {
      const std::string& s = std::get<std::string>(data_);
      // Exact spellings only: the text "2" or "True" is refused, although the int 2 converts to
      // true.
      if (s == "true" || s == "1") { out = true; return true; }
      if (s == "false" || s == "0") { out = false; return true; }
      return false;
    }
    default: return false;
  }
}

bool Value::ToString(std::string& out) const {
  switch (GetKind()) {
    case ValueKind::String: out = std::get<std::string>(data_); return true;
    case ValueKind::Int: out = Str(std::get<int>(data_)); return true;
    case ValueKind::Float: out = Str(std::get<float>(data_)); return true;
    case ValueKind::Bool: out = std::get<bool>(data_) ? "true" : "false"; return true;
    default: return false;
  }
}

Object* Value::ToObject() const {
  // Null means either another kind or a reference whose object is gone; Describe checks the kind
  // first to tell them apart.
  if (GetKind() != ValueKind::Object) return nullptr;
  return std::get<Ref<Object>>(data_).Get();
}

std::string Value::Describe() const {
  switch (GetKind()) {
    case ValueKind::None: return "(none)";
    case ValueKind::String: return "\"" + std::get<std::string>(data_) + "\"";
    case ValueKind::Object: {
      Object* object = ToObject();
      if (!object) return "<destroyed object>";
      if (auto* go = dynamic_cast<GameObject*>(object)) return "<object " + go->GetPath() + ">";
      if (auto* c = dynamic_cast<Component*>(object)) {
        return "<component " + c->GetTypeName() + " on " + c->GetGameObject().GetPath() + ">";
      }
      return "<object>";
    }
    default: {
      std::string text;
      ToString(text);
      return text;
    }
  }
}

Value ParseValueLiteral(std::string_view text) {
  // The length check keeps a lone quote, which is both front and back, from making size() - 2 wrap
  // around. Quoting forces text: "5" in quotes stays a string.
  if (text.size() >= 2 && text.front() == '"' && text.back() == '"') {
    return Value(std::string(text.substr(1, text.size() - 2)));
  }
  if (text == "true") return Value(true);
  if (text == "false") return Value(false);
  int i = 0;
  // Int is tried before float, since "3" would parse as both. 3000000000 overflows int and becomes
  // a float; what fails both stays text, so the result is never None.
  if (ParseInt(text, i)) return Value(i);
  float f = 0;
  if (ParseFloat(text, f)) return Value(f);
  return Value(std::string(text));
}

}  // namespace hr

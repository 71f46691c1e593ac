// Value: the argument of an operation called by name, and what a field reads as in a check.
#pragma once

#include <string>
#include <variant>

#include "engine/core/Handle.h"

namespace hr {

enum class ValueKind { None, Int, Float, Bool, String, Object };

// No value, an int, a float, a bool, a string or an object (a game object or a component).
class Value {
public:
  Value() = default;
  Value(int v) : data_(v) {}
  Value(float v) : data_(v) {}
  Value(double v) : data_(static_cast<float>(v)) {}
  Value(bool v) : data_(v) {}
  Value(std::string v) : data_(std::move(v)) {}
  Value(const char* v) : data_(std::string(v)) {}
  Value(Ref<Object> v) : data_(v) {}

  ValueKind GetKind() const { return static_cast<ValueKind>(data_.index()); }
  bool IsNone() const { return data_.index() == 0; }

  // Conversions used when an argument meets a parameter: numbers and bools convert among
  // themselves; strings parse as numbers or "true"/"false". False when they do not fit.
  bool ToInt(int& out) const;
  bool ToFloat(float& out) const;
  bool ToBool(bool& out) const;
  bool ToString(std::string& out) const;
  Object* ToObject() const;

  // As text for messages: 3, 2.5, true, "text", <object Path>.
  std::string Describe() const;

  const auto& Data() const { return data_; }

private:
  std::variant<std::monostate, int, float, bool, std::string, Ref<Object>> data_;
};

// Parses a scenario or command-line literal: true/false, an integer, a float, else the text
// itself (quotes, when present, are removed).
Value ParseValueLiteral(std::string_view text);

}  // namespace hr

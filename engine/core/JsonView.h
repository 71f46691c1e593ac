// JsonView and JsonSlot: the JSON that field codecs read from scene files and write to the scene
// dump, without the JSON library in the header. Every component's .cpp reaches this through
// Registration.h, so it stays small; JsonBridge.h makes views and slots of the library's values
// for the scene loader, the dump and tests, and JsonView.cpp is the only code that looks inside.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>

namespace hr {

struct JsonAccess;

// A read-only view of one parsed JSON value, or of nothing (a member that is not there). A view
// is a pointer: copy it freely; it is valid while the document it looks into lives. Reading a
// value as a kind it is not gives the kind's default (false, 0, ""), never an exception.
class JsonView {
public:
  JsonView() = default;  // nothing

  // True when the view refers to a value (null included), false for nothing.
  explicit operator bool() const { return node_ != nullptr; }

  bool IsNull() const;
  bool IsBool() const;
  bool IsNumber() const;
  bool IsInteger() const;  // a number written without fraction or exponent
  bool IsFloat() const;    // a number written with a fraction or exponent
  bool IsString() const;
  bool IsArray() const;
  bool IsObject() const;
  // The kind as messages name it: "null", "boolean", "number", "string", "array", "object".
  const char* TypeName() const;

  bool GetBool() const;
  // Integers as written; floats truncated; unsigned values past the range wrap around.
  std::int64_t GetInt64() const;
  double GetDouble() const;
  float GetFloat() const;  // converted from the number as written, not through a double
  const std::string& GetString() const;

  // Entries of an array or members of an object; 0 for other kinds.
  std::size_t Size() const;
  // Entry `index` of an array; nothing past its end or for other kinds.
  JsonView At(std::size_t index) const;
  // Member `key` of an object; nothing when it is absent or this is not an object.
  JsonView Find(std::string_view key) const;
  // Calls `visit(const std::string& key, JsonView value)` for each member of an object, in key
  // order; nothing for other kinds.
  template <class F> void ForEachMember(F&& visit) const {
    VisitMembers(&visit, [](void* state, const std::string& key, JsonView value) {
      (*static_cast<std::remove_reference_t<F>*>(state))(key, value);
    });
  }
  // The value as compact JSON text, for messages.
  std::string Dump() const;

private:
  friend struct JsonAccess;
  using MemberVisitor = void (*)(void* state, const std::string& key, JsonView value);

  explicit JsonView(const void* node) : node_(node) {}
  void VisitMembers(void* state, MemberVisitor visitor) const;

  const void* node_ = nullptr;
};

// Where a codec writes one value of the scene dump: a value of the library's tree, null until
// written. Valid while that tree lives.
class JsonSlot {
public:
  void SetNull();
  void SetBool(bool value);
  void SetInt(std::int64_t value);
  void SetUnsigned(std::uint64_t value);
  void SetFloat(double value);
  void SetString(std::string_view value);
  // Makes the slot an empty array, or an empty object.
  void SetArray();
  void SetObject();
  // A new null entry at the end of the array, to write into (a slot that is not an array
  // becomes an empty one first).
  JsonSlot Append();
  // Member `key` of the object, null when new (a slot that is not an object becomes an empty one
  // first).
  JsonSlot Member(std::string_view key);

private:
  friend struct JsonAccess;

  explicit JsonSlot(void* node) : node_(node) {}

  void* node_;
};

}  // namespace hr

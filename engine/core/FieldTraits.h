// How each kind of field is read from a scene file, written to the scene dump and turned into a
// Value for checks. Included by registration code and by the scene loader only. Codecs see the
// JSON through JsonView and JsonSlot, so this header (and every component's .cpp) compiles
// without the JSON library; the bodies that need no template parameter are in FieldTraits.cpp.
#pragma once

#include <memory>
#include <string>
#include <type_traits>
#include <typeindex>
#include <vector>

#include "engine/core/Assets.h"
#include "engine/core/GameObject.h"
#include "engine/core/JsonView.h"
#include "engine/core/Math.h"
#include "engine/core/TypeRegistry.h"

namespace hr {

// What reading a field may need from the loader: other objects of the file, assets, and a
// place to report what is wrong (the loader adds the file, line, object and field).
class FieldReadContext {
public:
  virtual ~FieldReadContext() = default;
  // "#id" of an object of the file (or null for none). False (reported) when it names nothing.
  virtual bool ResolveObject(JsonView json, GameObject*& out) = 0;
  // An asset of this type by content path; null (reported) when missing.
  virtual std::shared_ptr<Asset> LoadAsset(std::type_index type, const std::string& path) = 0;
  virtual void Error(const std::string& message) = 0;
};

// Records are the general case: any class type without a specialisation below is read field
// by field from a JSON object, by the fields its record registration lists.
bool ReadRecordFields(const RecordInfo& info, JsonView j, void* record, FieldReadContext& c);
void WriteRecordFields(const RecordInfo& info, const void* record, JsonSlot out);

template <class R, class Enable = void> struct FieldTraits {
  static_assert(std::is_class_v<R> && !std::is_base_of_v<Component, R>,
                "no field support for this type (components are referenced with Ref<T>)");
  static constexpr const char* kName = "record";
  static bool Read(JsonView j, R& out, FieldReadContext& c) {
    return ReadRecordFields(TypeRegistry::Get().RecordOf(typeid(R)), j, &out, c);
  }
  static void Write(const R& v, JsonSlot out) {
    WriteRecordFields(TypeRegistry::Get().RecordOf(typeid(R)), &v, out);
  }
};

// The type-erased codec of T, one per type.
template <class T> const FieldCodec& CodecOf();

namespace detail {
inline std::string KindOf(JsonView json) { return json.TypeName(); }
// An object's path for the dump, or null.
void WritePath(const GameObject* object, JsonSlot out);
}  // namespace detail

// [SECTION] Plain values

template <> struct FieldTraits<bool> {
  static constexpr const char* kName = "bool";
  static bool Read(JsonView j, bool& out, FieldReadContext& c);
  static void Write(const bool& v, JsonSlot out) { out.SetBool(v); }
  static bool ToValue(const bool& v, Value& out) { out = Value(v); return true; }
  static bool FromValue(const Value& v, bool& out) { return v.ToBool(out); }
};

template <> struct FieldTraits<int> {
  static constexpr const char* kName = "int";
  static bool Read(JsonView j, int& out, FieldReadContext& c);
  static void Write(const int& v, JsonSlot out) { out.SetInt(v); }
  static bool ToValue(const int& v, Value& out) { out = Value(v); return true; }
  static bool FromValue(const Value& v, int& out) { return v.ToInt(out); }
};

template <> struct FieldTraits<float> {
  static constexpr const char* kName = "float";
  static bool Read(JsonView j, float& out, FieldReadContext& c);
  static void Write(const float& v, JsonSlot out) { out.SetFloat(v); }
  static bool ToValue(const float& v, Value& out) { out = Value(v); return true; }
  static bool FromValue(const Value& v, float& out) { return v.ToFloat(out); }
};

template <> struct FieldTraits<std::string> {
  static constexpr const char* kName = "string";
  static bool Read(JsonView j, std::string& out, FieldReadContext& c);
  static void Write(const std::string& v, JsonSlot out) { out.SetString(v); }
  static bool ToValue(const std::string& v, Value& out) { out = Value(v); return true; }
  static bool FromValue(const Value& v, std::string& out) { return v.ToString(out); }
};

// Vectors are written as [x, y], [x, y, z] or [x, y, z, w] of finite numbers.
template <> struct FieldTraits<Vec2> {
  static constexpr const char* kName = "vector2";
  static bool Read(JsonView j, Vec2& out, FieldReadContext& c);
  static void Write(const Vec2& v, JsonSlot out);
};

template <> struct FieldTraits<Vec3> {
  static constexpr const char* kName = "vector3";
  static bool Read(JsonView j, Vec3& out, FieldReadContext& c);
  static void Write(const Vec3& v, JsonSlot out);
};

template <> struct FieldTraits<Vec4> {
  static constexpr const char* kName = "vector4";
  static bool Read(JsonView j, Vec4& out, FieldReadContext& c);
  static void Write(const Vec4& v, JsonSlot out);
};

// Rotations are written as Euler degrees [pitch, yaw, roll].
template <> struct FieldTraits<Quat> {
  static constexpr const char* kName = "rotation";
  static bool Read(JsonView j, Quat& out, FieldReadContext& c);
  static void Write(const Quat& v, JsonSlot out);
};

// Colours: [r, g, b], [r, g, b, a] (0 to 1) or "#rrggbb" / "#rrggbbaa".
template <> struct FieldTraits<Color> {
  static constexpr const char* kName = "colour";
  static bool Read(JsonView j, Color& out, FieldReadContext& c);
  static void Write(const Color& v, JsonSlot out);
};

// Layer masks: a number of bits, or a list of layer numbers.
template <> struct FieldTraits<LayerMask> {
  static constexpr const char* kName = "layer mask";
  static bool Read(JsonView j, LayerMask& out, FieldReadContext& c);
  static void Write(const LayerMask& v, JsonSlot out) { out.SetUnsigned(v.bits); }
  static bool ToValue(const LayerMask& v, Value& out) {
    out = Value(static_cast<int>(v.bits));
    return true;
  }
};

// [SECTION] Enumerations: by name ("Paused") or by value (2)

namespace detail {
// Reads an enumeration's value by name or number; false (reported) when `info` has no such entry.
bool ReadEnumValue(const EnumInfo& info, JsonView j, int& out, FieldReadContext& c);
void WriteEnumValue(const EnumInfo& info, int value, JsonSlot out);
}  // namespace detail

template <class E> struct FieldTraits<E, std::enable_if_t<std::is_enum_v<E>>> {
  static constexpr const char* kName = "enumeration";
  static const EnumInfo* Info() { return &TypeRegistry::Get().EnumOf(typeid(E)); }
  static bool Read(JsonView j, E& out, FieldReadContext& c) {
    int value = 0;
    if (!detail::ReadEnumValue(*Info(), j, value, c)) return false;
    out = static_cast<E>(value);
    return true;
  }
  static void Write(const E& v, JsonSlot out) {
    detail::WriteEnumValue(*Info(), static_cast<int>(v), out);
  }
  static bool ToValue(const E& v, Value& out) {
    out = Value(static_cast<int>(v));
    return true;
  }
  static bool FromValue(const Value& v, E& out) {
    int value = 0;
    std::string name;
    if (v.GetKind() == ValueKind::String && v.ToString(name) && Info()->ValueOf(name, value)) {
      out = static_cast<E>(value);
      return true;
    }
    if (!v.ToInt(value)) return false;
    out = static_cast<E>(value);
    return true;
  }
};

// [SECTION] References to objects and components of the same file: "#id" or null

template <> struct FieldTraits<Ref<GameObject>> {
  static constexpr const char* kName = "GameObject";
  static bool Read(JsonView j, Ref<GameObject>& out, FieldReadContext& c);
  static void Write(const Ref<GameObject>& v, JsonSlot out) { detail::WritePath(v.Get(), out); }
};

namespace detail {
// Reports that a reference names an object without a component of `type`.
void ReportMissingComponent(const GameObject& object, const TypeInfo& type, FieldReadContext& c);
}  // namespace detail

template <class T>
struct FieldTraits<Ref<T>, std::enable_if_t<std::is_base_of_v<Component, T>>> {
  static constexpr const char* kName = "component reference";
  static bool Read(JsonView j, Ref<T>& out, FieldReadContext& c) {
    GameObject* object = nullptr;
    if (!c.ResolveObject(j, object)) return false;
    T* component = object ? object->GetComponent<T>() : nullptr;
    if (object && !component) {
      detail::ReportMissingComponent(*object, TypeRegistry::Get().Of<T>(), c);
      return false;
    }
    out = component;
    return true;
  }
  static void Write(const Ref<T>& v, JsonSlot out) {
    detail::WritePath(v ? &v->GetGameObject() : nullptr, out);
  }
};

// [SECTION] Assets: a content path ("sounds/click.wav") or null

namespace detail {
// The asset a path names, or null for null; false (reported) when it cannot be had.
bool ReadAsset(std::type_index type, JsonView j, std::shared_ptr<Asset>& out, FieldReadContext& c);
void WriteAsset(const Asset* asset, JsonSlot out);
}  // namespace detail

template <class T>
struct FieldTraits<std::shared_ptr<T>, std::enable_if_t<std::is_base_of_v<Asset, T>>> {
  static constexpr const char* kName = "asset";
  static bool Read(JsonView j, std::shared_ptr<T>& out, FieldReadContext& c) {
    std::shared_ptr<Asset> asset;
    if (!detail::ReadAsset(typeid(T), j, asset, c)) return false;
    out = std::static_pointer_cast<T>(std::move(asset));
    return true;
  }
  static void Write(const std::shared_ptr<T>& v, JsonSlot out) { detail::WriteAsset(v.get(), out); }
};

// [SECTION] Lists

namespace detail {
// False (reported) when `j` is not a list.
bool ExpectList(JsonView j, FieldReadContext& c);
void ReportListEntry(std::size_t index, FieldReadContext& c);
}  // namespace detail

template <class T> struct FieldTraits<std::vector<T>> {
  static constexpr const char* kName = "list";
  static bool Read(JsonView j, std::vector<T>& out, FieldReadContext& c) {
    if (!detail::ExpectList(j, c)) return false;
    std::vector<T> items(j.Size());
    for (std::size_t i = 0; i < items.size(); ++i) {
      if (!FieldTraits<T>::Read(j.At(i), items[i], c)) {
        detail::ReportListEntry(i, c);
        return false;
      }
    }
    out = std::move(items);
    return true;
  }
  static void Write(const std::vector<T>& v, JsonSlot out) {
    out.SetArray();
    for (const T& item : v) FieldTraits<T>::Write(item, out.Append());
  }
};

// [SECTION] The erased codec

namespace detail {
// These detect the optional members of a FieldTraits specialisation. Taking the member's address
// is valid only if it exists; otherwise the second template is dropped and the false default
// remains. An overloaded member would also count as absent, since its address is ambiguous.
template <class T, class = void> struct HasToValue : std::false_type {};
template <class T>
struct HasToValue<T, std::void_t<decltype(&FieldTraits<T>::ToValue)>> : std::true_type {};
template <class T, class = void> struct HasFromValue : std::false_type {};
template <class T>
struct HasFromValue<T, std::void_t<decltype(&FieldTraits<T>::FromValue)>> : std::true_type {};
template <class T, class = void> struct HasInfo : std::false_type {};
template <class T>
struct HasInfo<T, std::void_t<decltype(&FieldTraits<T>::Info)>> : std::true_type {};
}  // namespace detail

template <class T> const FieldCodec& CodecOf() {
  static const FieldCodec codec = [] {
    FieldCodec c;
    c.typeName = FieldTraits<T>::kName;
    c.read = [](JsonView j, void* field, FieldReadContext& context) {
      return FieldTraits<T>::Read(j, *static_cast<T*>(field), context);
    };
    c.write = [](const void* field, JsonSlot out) {
      FieldTraits<T>::Write(*static_cast<const T*>(field), out);
    };
    if constexpr (detail::HasToValue<T>::value) {
      c.toValue = [](const void* field, Value& out) {
        return FieldTraits<T>::ToValue(*static_cast<const T*>(field), out);
      };
    }
    if constexpr (detail::HasFromValue<T>::value) {
      c.fromValue = [](const Value& value, void* field) {
        return FieldTraits<T>::FromValue(value, *static_cast<T*>(field));
      };
    }
    if constexpr (detail::HasInfo<T>::value) c.enumInfo = &FieldTraits<T>::Info;
    return c;
  }();
  return codec;
}

}  // namespace hr

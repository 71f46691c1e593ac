// How each kind of field is read from a scene file, written to the scene dump and turned into a
// Value for checks. Included by registration code and by the scene loader only.
#pragma once

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <type_traits>
#include <typeindex>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Assets.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/TypeRegistry.h"

namespace hr {

using Json = nlohmann::json;

// What reading a field may need from the loader: other objects of the file, assets, and a
// place to report what is wrong (the loader adds the file, line, object and field).
class FieldReadContext {
public:
  virtual ~FieldReadContext() = default;
  // "#id" of an object of the file (or null for none). False (reported) when it names nothing.
  virtual bool ResolveObject(const Json& json, GameObject*& out) = 0;
  // An asset of this type by content path; null (reported) when missing.
  virtual std::shared_ptr<Asset> LoadAsset(std::type_index type, const std::string& path) = 0;
  // Reports only; the reader must still return false itself to mark the field as failed.
  virtual void Error(const std::string& message) = 0;
};

// Records are the general case: any class type without a specialisation below is read field
// by field from a JSON object, by the fields its record registration lists.
bool ReadRecordFields(const RecordInfo& info, const Json& j, void* record, FieldReadContext& c);
void WriteRecordFields(const RecordInfo& info, const void* record, Json& out);

// Fallback for class types: fields are found through the type registry at run time, so it relies
// on R having a record registration. Other types, such as double or a raw pointer, stop at the
// assert, as does a component class. Records nest, because each listed field has a codec of its
// own that may come back here.
template <class R, class Enable = void> struct FieldTraits {
  static_assert(std::is_class_v<R> && !std::is_base_of_v<Component, R>,
                "no field support for this type (components are referenced with Ref<T>)");
  static constexpr const char* kName = "record";
  static bool Read(const Json& j, R& out, FieldReadContext& c) {
    return ReadRecordFields(TypeRegistry::Get().RecordOf(typeid(R)), j, &out, c);
  }
  static void Write(const R& v, Json& out) {
    WriteRecordFields(TypeRegistry::Get().RecordOf(typeid(R)), &v, out);
  }
};

// The type-erased codec of T, one per type.
template <class T> const FieldCodec& CodecOf();

namespace detail {
inline std::string KindOf(const Json& json) { return json.type_name(); }
template <class T> bool Expect(bool ok, const Json& json, FieldReadContext& context,
                               const char* wanted) {
  if (!ok) context.Error(std::string("expected ") + wanted + ", got " + KindOf(json));
  return ok;
}
}  // namespace detail

// [SECTION] Plain values

template <> struct FieldTraits<bool> {
  static constexpr const char* kName = "bool";
  static bool Read(const Json& j, bool& out, FieldReadContext& c) {
    if (!detail::Expect<bool>(j.is_boolean(), j, c, "true or false")) return false;
    out = j.get<bool>();
    return true;
  }
  static void Write(const bool& v, Json& out) { out = v; }
  static bool ToValue(const bool& v, Value& out) { out = Value(v); return true; }
  static bool FromValue(const Value& v, bool& out) { return v.ToBool(out); }
};

template <> struct FieldTraits<int> {
  static constexpr const char* kName = "int";
  static bool Read(const Json& j, int& out, FieldReadContext& c) {
    if (j.is_number_integer()) {
      // Read wide first so that a value such as 3000000000 is reported as out of range instead of
      // being cut to 32 bits.
      const auto wide = j.get<std::int64_t>();
      if (wide < std::numeric_limits<int>::min() || wide > std::numeric_limits<int>::max()) {
        c.Error("integer out of range");
        return false;
      }
      out = static_cast<int>(wide);
      return true;
    }
    if (j.is_number_float()) {
      const double d = j.get<double>();
      // A float with no fraction is accepted, so 3.0 reads as 3 and 2.5 is refused. The 2e9 bound
      // lies inside the int range, which keeps the cast defined; infinity fails it.
      if (std::floor(d) == d && std::abs(d) < 2e9) {
        out = static_cast<int>(d);
        return true;
      }
    }
    c.Error("expected an integer, got " + detail::KindOf(j));
    return false;
  }
  static void Write(const int& v, Json& out) { out = v; }
  static bool ToValue(const int& v, Value& out) { out = Value(v); return true; }
  static bool FromValue(const Value& v, int& out) { return v.ToInt(out); }
};

template <> struct FieldTraits<float> {
  static constexpr const char* kName = "float";
  static bool Read(const Json& j, float& out, FieldReadContext& c) {
    if (!detail::Expect<float>(j.is_number(), j, c, "a number")) return false;
    const double d = j.get<double>();
    // The largest float is about 3.4e38, so the bound keeps the narrowing cast from overflowing.
    if (!std::isfinite(d) || std::abs(d) > 3.0e38) {
      c.Error("number out of range");
      return false;
    }
    out = static_cast<float>(d);
    return true;
  }
  static void Write(const float& v, Json& out) { out = v; }
  static bool ToValue(const float& v, Value& out) { out = Value(v); return true; }
  static bool FromValue(const Value& v, float& out) { return v.ToFloat(out); }
};

template <> struct FieldTraits<std::string> {
  static constexpr const char* kName = "string";
  static bool Read(const Json& j, std::string& out, FieldReadContext& c) {
    if (!detail::Expect<std::string>(j.is_string(), j, c, "a string")) return false;
    out = j.get<std::string>();
    return true;
  }
  static void Write(const std::string& v, Json& out) { out = v; }
  static bool ToValue(const std::string& v, Value& out) { out = Value(v); return true; }
  static bool FromValue(const Value& v, std::string& out) { return v.ToString(out); }
};

namespace detail {
// `out` must point at N floats in a row; the vector readers pass the address of x and rely on the
// other components following it. Components are stored as they are checked, so [1, 2, "a"] fails
// with the first two already changed.
template <int N> bool ReadFloats(const Json& j, float* out, FieldReadContext& c, const char* what) {
  if (!j.is_array() || j.size() != N) {
    c.Error(std::string("expected ") + what + ", got " + KindOf(j));
    return false;
  }
  for (int i = 0; i < N; ++i) {
    if (!j[i].is_number() || !std::isfinite(j[i].get<double>())) {
      c.Error(std::string("expected ") + what + " of finite numbers");
      return false;
    }
    out[i] = j[i].get<float>();
  }
  return true;
}
}  // namespace detail

template <> struct FieldTraits<Vec2> {
  static constexpr const char* kName = "vector2";
  static bool Read(const Json& j, Vec2& out, FieldReadContext& c) {
    return detail::ReadFloats<2>(j, &out.x, c, "[x, y]");
  }
  static void Write(const Vec2& v, Json& out) { out = Json::array({v.x, v.y}); }
};

template <> struct FieldTraits<Vec3> {
  static constexpr const char* kName = "vector3";
  static bool Read(const Json& j, Vec3& out, FieldReadContext& c) {
    return detail::ReadFloats<3>(j, &out.x, c, "[x, y, z]");
  }
  static void Write(const Vec3& v, Json& out) { out = Json::array({v.x, v.y, v.z}); }
};

template <> struct FieldTraits<Vec4> {
  static constexpr const char* kName = "vector4";
  static bool Read(const Json& j, Vec4& out, FieldReadContext& c) {
    return detail::ReadFloats<4>(j, &out.x, c, "[x, y, z, w]");
  }
  static void Write(const Vec4& v, Json& out) { out = Json::array({v.x, v.y, v.z, v.w}); }
};

// Rotations are written as Euler degrees [pitch, yaw, roll].
template <> struct FieldTraits<Quat> {
  static constexpr const char* kName = "rotation";
  static bool Read(const Json& j, Quat& out, FieldReadContext& c) {
    // Read into a local first, so the rotation changes only when all three angles are good.
    Vec3 degrees;
    if (!detail::ReadFloats<3>(j, &degrees.x, c, "Euler degrees [x, y, z]")) return false;
    out = QuatFromEuler(degrees);
    return true;
  }
  static void Write(const Quat& v, Json& out) {
    // The angles are worked out from the quaternion again, so they may differ from those in the
    // scene file for the same rotation.
    const Vec3 e = EulerFromQuat(v);
    out = Json::array({e.x, e.y, e.z});
  }
};

// Colours: [r, g, b], [r, g, b, a] (0 to 1) or "#rrggbb" / "#rrggbbaa".
template <> struct FieldTraits<Color> {
  static constexpr const char* kName = "colour";
  static bool Read(const Json& j, Color& out, FieldReadContext& c);
  // Whatever form was read, four numbers are written: "#ff0000" comes out as [1, 0, 0, 1].
  static void Write(const Color& v, Json& out) { out = Json::array({v.r, v.g, v.b, v.a}); }
};

// Layer masks: a number of bits, or a list of layer numbers.
template <> struct FieldTraits<LayerMask> {
  static constexpr const char* kName = "layer mask";
  static bool Read(const Json& j, LayerMask& out, FieldReadContext& c);
  static void Write(const LayerMask& v, Json& out) { out = v.bits; }
  static bool ToValue(const LayerMask& v, Value& out) {
    // The mask becomes a signed int, so one with bit 31 set turns negative and the full mask reads
    // as -1. There is no FromValue, so CodecOf does not fill in fromValue.
    out = Value(static_cast<int>(v.bits));
    return true;
  }
};

// [SECTION] Enumerations: by name ("Paused") or by value (2)

template <class E> struct FieldTraits<E, std::enable_if_t<std::is_enum_v<E>>> {
  static constexpr const char* kName = "enumeration";
  // Returns the registry's entry by address; CodecOf stores this function rather than its result,
  // which puts off the lookup until someone asks.
  static const EnumInfo* Info() { return &TypeRegistry::Get().EnumOf(typeid(E)); }
  static bool Read(const Json& j, E& out, FieldReadContext& c) {
    const EnumInfo* info = Info();
    int value = 0;
    if (j.is_string()) {
      if (!info->ValueOf(j.get<std::string>(), value)) {
        c.Error("no entry \"" + j.get<std::string>() + "\" in " + info->name);
        return false;
      }
    } else if (j.is_number_integer()) {
      value = j.get<int>();
      // A number must belong to a named entry, so with entries 1 and 2 a combined 3 is refused. An
      // enumeration registered without entries skips this test.
      if (info->NameOf(value).empty() && !info->entries.empty()) {
        c.Error("no entry with value " + std::to_string(value) + " in " + info->name);
        return false;
      }
    } else {
      c.Error("expected a name or number of " + info->name + ", got " + detail::KindOf(j));
      return false;
    }
    out = static_cast<E>(value);
    return true;
  }
  static void Write(const E& v, Json& out) {
    const std::string_view name = Info()->NameOf(static_cast<int>(v));
    if (name.empty()) {
      out = static_cast<int>(v);
    } else {
      out = std::string(name);
    }
  }
  static bool ToValue(const E& v, Value& out) {
    out = Value(static_cast<int>(v));
    return true;
  }
  static bool FromValue(const Value& v, E& out) {
    int value = 0;
    std::string name;
    // A string is tried as an entry name first; failing that, the value is converted as an
    // integer. Unlike Read, this does not look the number up among the entries.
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
  static bool Read(const Json& j, Ref<GameObject>& out, FieldReadContext& c) {
    GameObject* object = nullptr;
    // ResolveObject has already reported the failure, so nothing is added here. A JSON null
    // succeeds with a null object and clears the reference.
    if (!c.ResolveObject(j, object)) return false;
    out = object;
    return true;
  }
  static void Write(const Ref<GameObject>& v, Json& out) {
    // The object is written by its path, not by the "#id" it was read from; an empty reference
    // becomes null.
    out = v ? Json(v->GetPath()) : Json(nullptr);
  }
};

template <class T>
struct FieldTraits<Ref<T>, std::enable_if_t<std::is_base_of_v<Component, T>>> {
  static constexpr const char* kName = "component reference";
  static bool Read(const Json& j, Ref<T>& out, FieldReadContext& c) {
    GameObject* object = nullptr;
    if (!c.ResolveObject(j, object)) return false;
    if (!object) {
      out = nullptr;
      return true;
    }
    // The file names an object, and the component is picked from it by type. It must already be
    // attached when fields are read, so the loader has to create components before it resolves
    // references.
    T* component = object->GetComponent<T>();
    if (!component) {
      const std::string& name = TypeRegistry::Get().Of<T>().GetName();
      c.Error("object " + object->GetPath() + " has no " + (name.empty() ? "such" : name) +
              " component");
      return false;
    }
    out = component;
    return true;
  }
  static void Write(const Ref<T>& v, Json& out) {
    out = v ? Json(v->GetGameObject().GetPath()) : Json(nullptr);
  }
};

// [SECTION] Assets: a content path ("sounds/click.wav") or null

template <class T>
struct FieldTraits<std::shared_ptr<T>, std::enable_if_t<std::is_base_of_v<Asset, T>>> {
  static constexpr const char* kName = "asset";
  static bool Read(const Json& j, std::shared_ptr<T>& out, FieldReadContext& c) {
    if (j.is_null()) {
      out.reset();
      return true;
    }
    if (!j.is_string()) {
      c.Error("expected an asset path, got " + detail::KindOf(j));
      return false;
    }
    std::shared_ptr<Asset> asset = c.LoadAsset(typeid(T), j.get<std::string>());
    // LoadAsset reports a missing asset itself. The old value stays in `out`, whereas an explicit
    // null clears it.
    if (!asset) return false;
    // The cast is unchecked: it relies on the asset looked up under T's type id really being a T.
    out = std::static_pointer_cast<T>(asset);
    return true;
  }
  static void Write(const std::shared_ptr<T>& v, Json& out) {
    out = v ? Json(v->GetPath()) : Json(nullptr);
  }
};

// [SECTION] Lists

template <class T> struct FieldTraits<std::vector<T>> {
  static constexpr const char* kName = "list";
  static bool Read(const Json& j, std::vector<T>& out, FieldReadContext& c) {
    if (!j.is_array()) {
      c.Error("expected a list, got " + detail::KindOf(j));
      return false;
    }
    // Entries are read into a new list that replaces the old one only if all of them succeed. Each
    // starts from T's default, so a record entry that omits a field gets the default and not a
    // value from the old list.
    std::vector<T> items(j.size());
    for (std::size_t i = 0; i < j.size(); ++i) {
      if (!FieldTraits<T>::Read(j[i], items[i], c)) {
        // Follows the entry's own message, so errors run from the innermost place outwards.
        // Counting starts at 0: a bad third entry is reported as entry 2.
        c.Error("in entry " + std::to_string(i) + " of the list");
        return false;
      }
    }
    out = std::move(items);
    return true;
  }
  static void Write(const std::vector<T>& v, Json& out) {
    out = Json::array();
    for (const T& item : v) {
      Json entry;
      FieldTraits<T>::Write(item, entry);
      out.push_back(std::move(entry));
    }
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

// Bridges typed code and the field table: callers hold void pointers, and each lambda casts back
// to T. Nothing checks that cast, so a codec must be used with fields of exactly its own type.
template <class T> const FieldCodec& CodecOf() {
  // Built once on first use and kept for the life of the program, so its address can be stored in
  // field tables.
  static const FieldCodec codec = [] {
    FieldCodec c;
    c.typeName = FieldTraits<T>::kName;
    c.read = [](const Json& j, void* field, FieldReadContext& context) {
      return FieldTraits<T>::Read(j, *static_cast<T*>(field), context);
    };
    c.write = [](const void* field, Json& out) {
      FieldTraits<T>::Write(*static_cast<const T*>(field), out);
    };
    // Vectors, records, lists and assets have no such conversion; for them the entry is left as
    // FieldCodec starts it.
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

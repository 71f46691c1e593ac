// [SECTION] Plain values
// [SECTION] Vectors and rotations
// [SECTION] Colours and layer masks
// [SECTION] Enumerations, references, assets, lists
// [SECTION] Records
#include "engine/core/FieldTraits.h"

#include <charconv>
#include <cmath>
#include <limits>

namespace hr {

namespace {

// Passes `ok` straight through, so a reader can test the kind, report a mismatch and return in one
// statement.
bool Expect(bool ok, JsonView json, FieldReadContext& context, const char* wanted) {
  if (!ok) context.Error(std::string("expected ") + wanted + ", got " + detail::KindOf(json));
  return ok;
}

// Fills N consecutive floats from `out`, so callers that pass the address of x rely on the
// vector's members lying side by side in x, y, z, w order. The length must match exactly. Elements
// are stored as they are checked, so a bad third element leaves the first two already written.
template <int N> bool ReadFloats(JsonView j, float* out, FieldReadContext& c, const char* what) {
  if (!j.IsArray() || j.Size() != N) {
    c.Error(std::string("expected ") + what + ", got " + detail::KindOf(j));
    return false;
  }
  for (int i = 0; i < N; ++i) {
    const JsonView item = j.At(i);
    // The kind is tested first, so GetDouble is only asked of a number.
    if (!item.IsNumber() || !std::isfinite(item.GetDouble())) {
      c.Error(std::string("expected ") + what + " of finite numbers");
      return false;
    }
    out[i] = item.GetFloat();
  }
  return true;
}

void WriteFloats(const float* values, int count, JsonSlot out) {
  out.SetArray();
  for (int i = 0; i < count; ++i) out.Append().SetFloat(values[i]);
}

}  // namespace

// [SECTION] Plain values

bool FieldTraits<bool>::Read(JsonView j, bool& out, FieldReadContext& c) {
  if (!Expect(j.IsBool(), j, c, "true or false")) return false;
  out = j.GetBool();
  return true;
}

bool FieldTraits<int>::Read(JsonView j, int& out, FieldReadContext& c) {
  if (j.IsInteger()) {
    // Read in 64 bits so that the range is checked before narrowing: 3000000000 is reported
    // instead of wrapping to a negative int.
    const std::int64_t wide = j.GetInt64();
    if (wide < std::numeric_limits<int>::min() || wide > std::numeric_limits<int>::max()) {
      c.Error("integer out of range");
      return false;
    }
    out = static_cast<int>(wide);
    return true;
  }
  if (j.IsFloat()) {
    const double d = j.GetDouble();
    // A whole number written as a float is accepted, so 3.0 reads as 3 while 3.5 falls through to
    // the error. The 2e9 bound lies inside the range of a 32-bit int, which keeps the cast
    // defined; NaN and infinity fail these tests too.
    if (std::floor(d) == d && std::abs(d) < 2e9) {
      out = static_cast<int>(d);
      return true;
    }
  }
  c.Error("expected an integer, got " + detail::KindOf(j));
  return false;
}

bool FieldTraits<float>::Read(JsonView j, float& out, FieldReadContext& c) {
  if (!Expect(j.IsNumber(), j, c, "a number")) return false;
  const double d = j.GetDouble();
  // Checked as a double, before narrowing: the limit sits a little under the largest float (about
  // 3.4e38), so 1e39 is an error and does not become infinity.
  if (!std::isfinite(d) || std::abs(d) > 3.0e38) {
    c.Error("number out of range");
    return false;
  }
  out = static_cast<float>(d);
  return true;
}

bool FieldTraits<std::string>::Read(JsonView j, std::string& out, FieldReadContext& c) {
  if (!Expect(j.IsString(), j, c, "a string")) return false;
  out = j.GetString();
  return true;
}

// [SECTION] Vectors and rotations

bool FieldTraits<Vec2>::Read(JsonView j, Vec2& out, FieldReadContext& c) {
  return ReadFloats<2>(j, &out.x, c, "[x, y]");
}
void FieldTraits<Vec2>::Write(const Vec2& v, JsonSlot out) { WriteFloats(&v.x, 2, out); }

bool FieldTraits<Vec3>::Read(JsonView j, Vec3& out, FieldReadContext& c) {
  return ReadFloats<3>(j, &out.x, c, "[x, y, z]");
}
void FieldTraits<Vec3>::Write(const Vec3& v, JsonSlot out) { WriteFloats(&v.x, 3, out); }

bool FieldTraits<Vec4>::Read(JsonView j, Vec4& out, FieldReadContext& c) {
  return ReadFloats<4>(j, &out.x, c, "[x, y, z, w]");
}
void FieldTraits<Vec4>::Write(const Vec4& v, JsonSlot out) { WriteFloats(&v.x, 4, out); }

bool FieldTraits<Quat>::Read(JsonView j, Quat& out, FieldReadContext& c) {
  // Read into a local first, so a malformed list leaves the rotation as it was.
  Vec3 degrees;
  if (!ReadFloats<3>(j, &degrees.x, c, "Euler degrees [x, y, z]")) return false;
  out = QuatFromEuler(degrees);
  return true;
}
// Goes back to Euler degrees, the form Read takes. The angles may differ from those in the scene
// file, since several Euler triples describe the same rotation.
void FieldTraits<Quat>::Write(const Quat& v, JsonSlot out) {
  const Vec3 e = EulerFromQuat(v);
  WriteFloats(&e.x, 3, out);
}

// [SECTION] Colours and layer masks

bool FieldTraits<Color>::Read(JsonView j, Color& out, FieldReadContext& c) {
  if (j.IsString()) {
    const std::string& text = j.GetString();
    if ((text.size() == 7 || text.size() == 9) && text[0] == '#') {
      unsigned value = 0;
      const auto result = std::from_chars(text.data() + 1, text.data() + text.size(), value, 16);
      // The parse must also reach the end of the text: from_chars stops quietly at the first
      // character that is not a hex digit, so "#12345g" would otherwise pass as 0x12345.
      if (result.ec == std::errc() && result.ptr == text.data() + text.size()) {
        // Six digits get an opaque alpha appended, so both forms unpack alike: "#ff8000" becomes
        // 0xff8000ff, giving red 1, green 128/255 (about 0.5), blue 0 and alpha 1.
        if (text.size() == 7) value = (value << 8) | 0xffu;
        out = Color{static_cast<float>(value >> 24 & 0xffu) / 255.0f,
                    static_cast<float>(value >> 16 & 0xffu) / 255.0f,
                    static_cast<float>(value >> 8 & 0xffu) / 255.0f,
                    static_cast<float>(value & 0xffu) / 255.0f};
        return true;
      }
    }
    c.Error("expected a colour \"#rrggbb\" or \"#rrggbbaa\", got \"" + text + "\"");
    return false;
  }
  if (j.IsArray() && (j.Size() == 3 || j.Size() == 4)) {
    // Alpha starts at 1, so a list of three channels gives an opaque colour.
    float channels[4] = {1, 1, 1, 1};
    for (std::size_t i = 0; i < j.Size(); ++i) {
      const JsonView channel = j.At(i);
      if (!channel.IsNumber()) {
        c.Error("expected colour channels as numbers");
        return false;
      }
      channels[i] = channel.GetFloat();
    }
    out = Color{channels[0], channels[1], channels[2], channels[3]};
    return true;
  }
  c.Error("expected a colour [r, g, b(, a)] or \"#rrggbb\", got " + detail::KindOf(j));
  return false;
}

void FieldTraits<Color>::Write(const Color& v, JsonSlot out) {
  const float channels[4] = {v.r, v.g, v.b, v.a};
  WriteFloats(channels, 4, out);
}

bool FieldTraits<LayerMask>::Read(JsonView j, LayerMask& out, FieldReadContext& c) {
  if (j.IsInteger()) {
    // 64 bits are needed here because a mask with bit 31 set, such as 0xffffffff, does not fit in
    // a signed 32-bit int.
    const std::int64_t bits = j.GetInt64();
    if (bits < -1 || bits > 0xffffffffLL) {
      c.Error("layer mask out of range");
      return false;
    }
    // -1 is accepted as shorthand for all 32 layers; other negative numbers were refused above.
    out.bits = bits == -1 ? 0xffffffffu : static_cast<std::uint32_t>(bits);
    return true;
  }
  if (j.IsArray()) {
    // Collected in a local mask, so a bad entry leaves the field untouched. An empty list gives a
    // mask of no layers.
    LayerMask mask{0};
    for (std::size_t i = 0; i < j.Size(); ++i) {
      const JsonView layerJson = j.At(i);
      const int layer = static_cast<int>(layerJson.GetInt64());
      if (!layerJson.IsInteger() || layer < 0 || layer > 31) {
        c.Error("expected layer numbers 0 to 31 in the mask");
        return false;
      }
      // Each layer number sets its own bit: [0, 3] gives 1 | 8 = 9. Naming a layer twice changes
      // nothing.
      mask.bits |= 1u << layer;
    }
    out = mask;
    return true;
  }
  c.Error("expected a layer mask (bits, or a list of layers), got " + detail::KindOf(j));
  return false;
}

// [SECTION] Enumerations, references, assets, lists

namespace detail {

bool ReadEnumValue(const EnumInfo& info, JsonView j, int& out, FieldReadContext& c) {
  if (j.IsString()) {
    if (!info.ValueOf(j.GetString(), out)) {
      c.Error("no entry \"" + j.GetString() + "\" in " + info.name);
      return false;
    }
    return true;
  }
  if (j.IsInteger()) {
    out = static_cast<int>(j.GetInt64());
    // A number must match an entry, unless the enumeration has no entries registered; then there
    // is nothing to check against and any number is taken.
    if (info.NameOf(out).empty() && !info.entries.empty()) {
      c.Error("no entry with value " + std::to_string(out) + " in " + info.name);
      return false;
    }
    return true;
  }
  c.Error("expected a name or number of " + info.name + ", got " + KindOf(j));
  return false;
}

void WriteEnumValue(const EnumInfo& info, int value, JsonSlot out) {
  const std::string_view name = info.NameOf(value);
  // A value without a name is written as its number, so the dump still shows what the field holds.
  if (name.empty()) {
    out.SetInt(value);
  } else {
    out.SetString(name);
  }
}

void WritePath(const GameObject* object, JsonSlot out) {
  if (object) {
    out.SetString(object->GetPath());
  } else {
    out.SetNull();
  }
}

void ReportMissingComponent(const GameObject& object, const TypeInfo& type, FieldReadContext& c) {
  const std::string& name = type.GetName();
  // A type with no name reads as "has no such component".
  c.Error("object " + object.GetPath() + " has no " + (name.empty() ? "such" : name) +
          " component");
}

bool ReadAsset(std::type_index type, JsonView j, std::shared_ptr<Asset>& out, FieldReadContext& c) {
  // Null is a valid value that clears the reference, and so differs from a path that fails to
  // load, which returns false.
  if (j.IsNull()) {
    out.reset();
    return true;
  }
  if (!j.IsString()) {
    c.Error("expected an asset path, got " + KindOf(j));
    return false;
  }
  out = c.LoadAsset(type, j.GetString());
  // No error is added here, because LoadAsset reports its own failures.
  return out != nullptr;
}

void WriteAsset(const Asset* asset, JsonSlot out) {
  if (asset) {
    out.SetString(asset->GetPath());
  } else {
    out.SetNull();
  }
}

bool ExpectList(JsonView j, FieldReadContext& c) {
  if (j.IsArray()) return true;
  c.Error("expected a list, got " + KindOf(j));
  return false;
}

// Called after the entry's own error, adding its position, counted from 0.
void ReportListEntry(std::size_t index, FieldReadContext& c) {
  c.Error("in entry " + std::to_string(index) + " of the list");
}

}  // namespace detail

bool FieldTraits<Ref<GameObject>>::Read(JsonView j, Ref<GameObject>& out, FieldReadContext& c) {
  GameObject* object = nullptr;
  // On failure the reference keeps its old value; the resolver has already reported why. A null in
  // the file resolves to no object and succeeds, which clears the reference.
  if (!c.ResolveObject(j, object)) return false;
  out = object;
  return true;
}

// [SECTION] Records

bool ReadRecordFields(const RecordInfo& info, JsonView j, void* record, FieldReadContext& c) {
  if (!j.IsObject()) {
    c.Error("expected an object of " + (info.name.empty() ? std::string("fields") : info.name) +
            ", got " + detail::KindOf(j));
    return false;
  }
  // Reading goes on after a bad member, so one load reports all of a record's mistakes. Good
  // fields are stored even when the result is false, and fields the JSON leaves out keep the
  // values they had.
  bool ok = true;
  j.ForEachMember([&](const std::string& key, JsonView value) {
    if (!key.empty() && key[0] == '\x01') return;  // the loader's line marks
    const FieldInfo* field = info.FindField(key);
    if (!field) {
      c.Error("unknown field \"" + key + "\" in " + info.name);
      ok = false;
      return;
    }
    if (!field->codec->read(value, field->address(record), c)) {
      // Follows the error the codec reported, so nested records and lists leave a trail from the
      // innermost value outwards.
      c.Error("in field \"" + key + "\" of " + info.name);
      ok = false;
    }
  });
  return ok;
}

void WriteRecordFields(const RecordInfo& info, const void* record, JsonSlot out) {
  out.SetObject();
  for (const FieldInfo& field : info.fields) {
    // `address` takes a mutable pointer because reading uses it too; the cast is only for that
    // call, as the codec's write receives the field as const.
    field.codec->write(field.address(const_cast<void*>(record)), out.Member(field.name));
  }
}

}  // namespace hr

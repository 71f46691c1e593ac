/*
 * Reads colours and layer masks from JSON, and reads and writes whole records through a table of
 * their fields. ReadRecordFields looks up each key and passes the value to that field's codec,
 * which may lead back here for a nested record. Problems go to the read context as messages and
 * the caller gets false.
 */
#include "engine/core/FieldTraits.h"

#include <charconv>

namespace hr {

bool FieldTraits<Color>::Read(const Json& j, Color& out, FieldReadContext& c) {
  if (j.is_string()) {
    const std::string text = j.get<std::string>();
    if ((text.size() == 7 || text.size() == 9) && text[0] == '#') {
      unsigned value = 0;
      // Checking the end pointer as well as the error code refuses text that starts as hex and
      // then stops, such as "#12x456".
      const auto result = std::from_chars(text.data() + 1, text.data() + text.size(), value, 16);
      if (result.ec == std::errc() && result.ptr == text.data() + text.size()) {
        // Six digits get an opaque alpha: "#ff8000" becomes 0xff8000ff, giving 1, about 0.5, 0 and
        // 1.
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
  if (j.is_array() && (j.size() == 3 || j.size() == 4)) {
    float channels[4] = {1, 1, 1, 1};
    for (std::size_t i = 0; i < j.size(); ++i) {
      if (!j[i].is_number()) {
        c.Error("expected colour channels as numbers");
        return false;
      }
      channels[i] = j[i].get<float>();
    }
    out = Color{channels[0], channels[1], channels[2], channels[3]};
    return true;
  }
  c.Error("expected a colour [r, g, b(, a)] or \"#rrggbb\", got " + detail::KindOf(j));
  return false;
}

bool FieldTraits<LayerMask>::Read(const Json& j, LayerMask& out, FieldReadContext& c) {
  if (j.is_number_integer()) {
    const auto bits = j.get<std::int64_t>();
    if (bits < -1 || bits > 0xffffffffLL) {
      c.Error("layer mask out of range");
      return false;
    }
    // -1 is shorthand for all 32 layers.
    out.bits = bits == -1 ? 0xffffffffu : static_cast<std::uint32_t>(bits);
    return true;
  }
  if (j.is_array()) {
    // Built apart so that a bad entry leaves `out` unchanged. [0, 3] gives bits 1 and 8, thus 9;
    // an empty list gives 0.
    LayerMask mask{0};
    for (const Json& layer : j) {
      if (!layer.is_number_integer() || layer.get<int>() < 0 || layer.get<int>() > 31) {
        c.Error("expected layer numbers 0 to 31 in the mask");
        return false;
      }
      mask.bits |= 1u << layer.get<int>();
    }
    out = mask;
    return true;
  }
  c.Error("expected a layer mask (bits, or a list of layers), got " + detail::KindOf(j));
  return false;
}

bool ReadRecordFields(const RecordInfo& info, const Json& j, void* record, FieldReadContext& c) {
  if (!j.is_object()) {
    c.Error("expected an object of " + (info.name.empty() ? std::string("fields") : info.name) +
            ", got " + detail::KindOf(j));
    return false;
  }
  // Reading goes on after a bad field so that one pass reports them all. Good fields are stored
  // even when the result is false, and fields the object omits keep their values.
  bool ok = true;
  for (const auto& [key, value] : j.items()) {
    if (!key.empty() && key[0] == '\x01') continue;  // the loader's line marks
    const FieldInfo* field = info.FindField(key);
    if (!field) {
      c.Error("unknown field \"" + key + "\" in " + info.name);
      ok = false;
      continue;
    }
    if (!field->codec->read(value, field->address(record), c)) {
      c.Error("in field \"" + key + "\" of " + info.name);
      ok = false;
    }
  }
  return ok;
}

void WriteRecordFields(const RecordInfo& info, const void* record, Json& out) {
  out = Json::object();
  for (const FieldInfo& field : info.fields) {
    Json value;
    field.codec->write(field.address(const_cast<void*>(record)), value);
    out[field.name] = std::move(value);
  }
}

}  // namespace hr

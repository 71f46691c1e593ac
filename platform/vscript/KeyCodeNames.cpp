// Key codes in scene files by name ("TOP": "UpArrow") as well as by number: the names of
// engine/input's KeyCode as an enumeration of the registry, for the graphs' key fields.
#include <string>

#include "engine/core/TypeRegistry.h"
#include "engine/input/KeyCode.h"

namespace hr::vscript {
namespace {

const bool kKeyCodeNames = [] {
  EnumInfo& info = TypeRegistry::Get().EnumOf(typeid(KeyCode));
  if (!info.entries.empty()) return false;  // someone registered them already
  TypeRegistry::Get().SetEnumName(info, "KeyCode");
  info.entries.emplace_back("None", 0);
  for (int code = 1; code < kKeyCodeLimit; ++code) {
    const std::string_view name = KeyName(static_cast<KeyCode>(code));
    if (!name.empty()) info.entries.emplace_back(std::string(name), code);
  }
  return true;
}();

}  // namespace
}  // namespace hr::vscript

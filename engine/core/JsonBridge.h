// The JSON library's side of JsonView and JsonSlot: views and slots of its values. For the scene
// loader, the scene dump and tests; component files and headers stay free of the library.
#pragma once

#include <nlohmann/json.hpp>

#include "engine/core/JsonView.h"

namespace hr {

using Json = nlohmann::json;

// Turns library values into views and slots and back; nothing else sees their pointers.
struct JsonAccess {
  static JsonView View(const Json& json) { return JsonView(&json); }
  static JsonSlot Slot(Json& json) { return JsonSlot(&json); }
  // The value a view looks at; null for a view of nothing.
  static const Json* Of(const JsonView& view) { return static_cast<const Json*>(view.node_); }
  static Json& Of(const JsonSlot& slot) { return *static_cast<Json*>(slot.node_); }
};

// A view of `json` (valid while `json` lives).
inline JsonView ViewOf(const Json& json) { return JsonAccess::View(json); }
// A slot that writes into `json` (valid while `json` lives).
inline JsonSlot SlotOf(Json& json) { return JsonAccess::Slot(json); }

}  // namespace hr

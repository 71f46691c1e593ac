/*
 * Two list operations that read their public parameter fields and leave the result in public
 * output fields for the caller to read.
 */
#include "platform/vscript/ListNodes.h"

#include "engine/core/Str.h"

namespace hr::vscript {

bool GetObjectFromList::In() {
  // When the check fails, `item` keeps the value of the previous run.
  if (index < 0 || static_cast<std::size_t>(index) >= list.size())
    return StopChain(Str("index ", index, " is outside the list of ", list.size(), " entries"));
  item = list[static_cast<std::size_t>(index)];
  out = true;
  return true;
}

void ConvertListToString::In() {
  result.clear();
  for (std::size_t i = 0; i < list.size(); ++i) {
    if (i > 0) result += delimiter;
    // Trimming the view leaves the list entry itself unchanged: "Door (GameObject)" is joined as
    // "Door".
    std::string_view entry = list[i];
    if (cleanNames && entry.ends_with(kObjectTextSuffix)) entry.remove_suffix(kObjectTextSuffix.size());
    result += entry;
  }
  out = true;
}

}  // namespace hr::vscript

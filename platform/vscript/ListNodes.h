// The stock operations on lists of texts: picking an entry and joining a list into one text.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/vscript/Node.h"

namespace hr::vscript {

// What the runtime appends when it turns a scene object into text ("Door (GameObject)");
// "clean names" takes it off again.
inline constexpr std::string_view kObjectTextSuffix = " (GameObject)";

// The list's entry at the zero-based index. An index outside the list stops the chain (one
// log line): In() returns false. `out` is always true.
class GetObjectFromList final : public Node {
public:
  std::vector<std::string> list;
  int index = 0;
  std::string item;
  bool out = true;

  bool In();
};

// The entries joined with the delimiter between them; with `cleanNames` the object-text suffix
// is taken off each entry first. `out` is always true.
class ConvertListToString final : public Node {
public:
  std::vector<std::string> list;
  std::string delimiter = ",";
  bool cleanNames = false;
  std::string result;
  bool out = true;

  void In();
};

}  // namespace hr::vscript

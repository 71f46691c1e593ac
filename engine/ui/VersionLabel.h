// VersionLabel: shows the program's version in its object's Text ("v0.1"), so that no scene
// writes the version by hand.
#pragma once

#include <string>

#include "engine/core/Component.h"

namespace hr {

// Writes `prefix` and the version (AppInfo's, from the build) into the Text beside it when it
// starts. Outside the program (no AppInfo, or no version) the Text keeps what the scene gave it.
class VersionLabel final : public Component {
public:
  std::string prefix = "v";  // put before the version

  void OnStart() override;
};

}  // namespace hr

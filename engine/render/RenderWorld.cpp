/*
 * Empties the frame's lists, whose vectors keep their capacity for reuse.
 */
#include "engine/render/RenderWorld.h"

namespace hr {

void RenderWorld::BeginFrame() {
  items_.clear();
  cameras_.clear();
  lights_.clear();
  overlay_.Clear();
}

}  // namespace hr

#include "engine/render/ResourceId.h"

namespace hr {

ResourceId NextResourceId() {
  static ResourceId next = 0;  // one thread: the render resources are made on the main thread
  return ++next;
}

}  // namespace hr

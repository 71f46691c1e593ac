// The dump of a live scene as JSON, shaped like a scene file (`highrise --dump`). Apart from the
// scene files' own headers so that game code including those does not compile the JSON library.
#pragma once

#include "engine/core/JsonBridge.h"

namespace hr {

class Scene;

// The live tree of a scene: objects with name, tag, layer, active flag, local position,
// rotation (Euler degrees) and scale, their components with every registered field as its codec
// writes it, and their children.
Json DumpScene(const Scene& scene);

}  // namespace hr

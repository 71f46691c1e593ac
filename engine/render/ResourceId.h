// Ids of render resources (meshes, textures, materials): unique for the life of the process and
// never reused, so a backend can key its GPU copies by id without a new resource inheriting a
// dead one's slot.
#pragma once

#include <cstdint>

namespace hr {

using ResourceId = std::uint64_t;

// The next free id; the first is 1, so 0 can mean "none".
ResourceId NextResourceId();

}  // namespace hr

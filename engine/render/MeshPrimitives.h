// Generated meshes: centred on the origin, counter-clockwise front faces, outward normals, and UVs
// with (0, 0) at the image's top-left corner, 0..1 across each face.
#pragma once

#include <memory>
#include <string_view>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "engine/render/Mesh.h"

namespace hr::Primitives {

// A box of the given edge lengths (metres); four vertices per face so the edges stay sharp.
std::shared_ptr<Mesh> Box(const glm::vec3& size = glm::vec3(1.0f));
// A UV sphere; `segments` around the vertical axis, `rings` from pole to pole.
std::shared_ptr<Mesh> Sphere(float radius = 0.5f, int segments = 16, int rings = 10);
// A vertical capsule whose total height includes both caps (height 2, radius 0.5: 1 m of wall).
std::shared_ptr<Mesh> Capsule(float radius = 0.5f, float height = 2.0f, int segments = 16,
                              int ringsPerCap = 4);
// A vertical cylinder with flat caps.
std::shared_ptr<Mesh> Cylinder(float radius = 0.5f, float height = 2.0f, int segments = 16);
// A horizontal plane facing +Y, split into `subdivisions` squares along each side.
std::shared_ptr<Mesh> Plane(const glm::vec2& size = glm::vec2(10.0f), int subdivisions = 1);
// An upright quad facing +Z.
std::shared_ptr<Mesh> Quad(const glm::vec2& size = glm::vec2(1.0f));

}  // namespace hr::Primitives

namespace hr {

// The shared built-in mesh of a name: "box", "sphere", "capsule", "cylinder", "plane" or "quad",
// at its default size. Null for any other name.
std::shared_ptr<Mesh> GetBuiltinMesh(std::string_view name);

}  // namespace hr

/*
 * Builds the vertex and index lists of simple shapes and hands them to Mesh::Create. Flat faces
 * come from AddFace, round walls from AddLathe, which sweeps a profile of Rows around the Y axis,
 * and cylinder ends from AddCap. These helpers number their triangles from the vertex count found
 * on entry, so several can append to the same Geometry in turn. GetBuiltinMesh makes the
 * default-sized shapes on first request and shares them from then on.
 */
#include "engine/render/MeshPrimitives.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include <glm/geometric.hpp>

namespace hr::Primitives {
namespace {

struct Geometry {
  std::vector<Vertex> vertices;
  std::vector<std::uint32_t> indices;

  std::uint32_t Add(const glm::vec3& position, const glm::vec3& normal, const glm::vec2& uv) {
    vertices.push_back({position, normal, uv, kWhitePacked});
    return static_cast<std::uint32_t>(vertices.size() - 1);
  }
  void Triangle(std::uint32_t a, std::uint32_t b, std::uint32_t c) {
    indices.insert(indices.end(), {a, b, c});
  }
};

// A grid on the plane through `centre` spanned by `right` and `up` (half extents), facing
// right x up. Image top is at +up.
void AddFace(Geometry& geometry, const glm::vec3& centre, const glm::vec3& right,
             const glm::vec3& up, int cells) {
  // The direction of right x up settles both the normal and the winding, so swapping the two turns
  // the face over. Neither may be zero, or there is no direction to normalise.
  const glm::vec3 normal = glm::normalize(glm::cross(right, up));
  const auto first = static_cast<std::uint32_t>(geometry.vertices.size());
  const int side = cells + 1;
  for (int row = 0; row < side; ++row) {
    for (int column = 0; column < side; ++column) {
      const float s = static_cast<float>(column) / cells;
      const float t = static_cast<float>(row) / cells;
      geometry.Add(centre + right * (s * 2.0f - 1.0f) + up * (t * 2.0f - 1.0f), normal,
                   {s, 1.0f - t});
    }
  }
  for (int row = 0; row < cells; ++row) {
    for (int column = 0; column < cells; ++column) {
      // Corners a, b, c, d run counter-clockwise from the lower left. With 2 cells a side has 3
      // vertices, so the first cell is 0, 1, 4, 3.
      const std::uint32_t a = first + row * side + column;
      const std::uint32_t b = a + 1;
      const std::uint32_t c = a + side + 1;
      const std::uint32_t d = a + side;
      geometry.Triangle(a, b, c);
      geometry.Triangle(a, c, d);
    }
  }
}

// One latitude row of a surface of revolution about the Y axis.
struct Row {
  float radius;
  float y;
  float normalRadial;  // outward part of the normal
  float normalY;
  float v;  // texture row, 0 at the top
};

// Sweeps the rows (top to bottom) around the Y axis. Rows of radius 0 are poles: their fans skip
// the degenerate half of each quad.
void AddLathe(Geometry& geometry, const std::vector<Row>& rows, int segments) {
  const auto first = static_cast<std::uint32_t>(geometry.vertices.size());
  const int side = segments + 1;  // the seam is duplicated so U runs 0..1
  for (const Row& row : rows) {
    for (int j = 0; j <= segments; ++j) {
      const float u = static_cast<float>(j) / segments;
      const float theta = u * 2.0f * std::numbers::pi_v<float>;
      // The minus sign makes the sweep counter-clockwise seen from above, so from outside j + 1
      // lies to the right and U is not mirrored.
      const glm::vec3 radial(std::cos(theta), 0.0f, -std::sin(theta));
      const glm::vec3 normal = glm::normalize(radial * row.normalRadial + glm::vec3(0, row.normalY, 0));
      geometry.Add(radial * row.radius + glm::vec3(0.0f, row.y, 0.0f), normal, {u, row.v});
    }
  }
  for (std::size_t i = 0; i + 1 < rows.size(); ++i) {
    for (int j = 0; j < segments; ++j) {
      // a and d lie on the upper row, b and c below them. At a top pole a and d coincide, so only
      // a, b, c is kept; at a bottom pole b and c coincide, so only a, c, d is. With 16 segments a
      // row has 17 vertices, hence b = a + 17.
      const std::uint32_t a = first + static_cast<std::uint32_t>(i * side + j);
      const std::uint32_t d = a + 1;
      const std::uint32_t b = a + side;
      const std::uint32_t c = b + 1;
      if (rows[i + 1].radius > 0.0f) geometry.Triangle(a, b, c);
      if (rows[i].radius > 0.0f) geometry.Triangle(a, c, d);
    }
  }
}

// A flat disc cap at height y facing up (+1) or down (-1).
void AddCap(Geometry& geometry, float radius, float y, float facing, int segments) {
  const glm::vec3 normal(0.0f, facing, 0.0f);
  // The cap gets its own rim vertices because a wall's normals point sideways, and sharing them
  // would shade the edge as if it were round.
  const std::uint32_t centre = geometry.Add({0.0f, y, 0.0f}, normal, {0.5f, 0.5f});
  for (int j = 0; j <= segments; ++j) {
    const float theta = static_cast<float>(j) / segments * 2.0f * std::numbers::pi_v<float>;
    const float x = std::cos(theta);
    const float z = -std::sin(theta);
    // Multiplying by facing flips V on the lower cap, so its image is not mirrored when seen from
    // below.
    geometry.Add({x * radius, y, z * radius}, normal, {0.5f + x * 0.5f, 0.5f + z * 0.5f * facing});
  }
  for (int j = 0; j < segments; ++j) {
    const std::uint32_t a = centre + 1 + j;
    if (facing > 0.0f) {
      geometry.Triangle(centre, a, a + 1);
    } else {
      geometry.Triangle(centre, a + 1, a);
    }
  }
}

void AddHemisphereRows(std::vector<Row>& rows, float radius, float centreY, int rings, bool top,
                       float vFrom, float vTo) {
  for (int k = 0; k <= rings; ++k) {
    const float f = static_cast<float>(k) / rings;
    // phi is the angle from the upper pole: 0 to 90 degrees for the top half, 90 to 180 for the
    // bottom, where the cosine turns negative and takes y below centreY.
    const float phi = (top ? f : 1.0f + f) * 0.5f * std::numbers::pi_v<float>;
    const float s = std::sin(phi);
    const float c = std::cos(phi);
    // The pole's radius is written as an exact 0 because AddLathe tests for it, and the sine of a
    // float pi is not quite 0.
    rows.push_back({k == (top ? 0 : rings) ? 0.0f : radius * s, centreY + radius * c, s, c,
                    vFrom + (vTo - vFrom) * f});
  }
}

std::shared_ptr<Mesh> Finish(const char* name, Geometry geometry) {
  return Mesh::Create(name, std::move(geometry.vertices), std::move(geometry.indices));
}

}  // namespace

std::shared_ptr<Mesh> Box(const glm::vec3& size) {
  const glm::vec3 h = size * 0.5f;
  Geometry geometry;
  geometry.vertices.reserve(24);
  // Each pair is chosen so that right x up points out of the box. On the four sides up is +Y, so
  // images stand upright.
  AddFace(geometry, {h.x, 0, 0}, {0, 0, -h.z}, {0, h.y, 0}, 1);
  AddFace(geometry, {-h.x, 0, 0}, {0, 0, h.z}, {0, h.y, 0}, 1);
  AddFace(geometry, {0, h.y, 0}, {h.x, 0, 0}, {0, 0, -h.z}, 1);
  AddFace(geometry, {0, -h.y, 0}, {h.x, 0, 0}, {0, 0, h.z}, 1);
  AddFace(geometry, {0, 0, h.z}, {h.x, 0, 0}, {0, h.y, 0}, 1);
  AddFace(geometry, {0, 0, -h.z}, {-h.x, 0, 0}, {0, h.y, 0}, 1);
  return Finish("box", std::move(geometry));
}

std::shared_ptr<Mesh> Sphere(float radius, int segments, int rings) {
  segments = std::max(segments, 3);
  rings = std::max(rings, 2);
  std::vector<Row> rows;
  for (int i = 0; i <= rings; ++i) {
    const float phi = static_cast<float>(i) / rings * std::numbers::pi_v<float>;
    const float s = (i == 0 || i == rings) ? 0.0f : std::sin(phi);
    rows.push_back({radius * s, radius * std::cos(phi), s, std::cos(phi),
                    static_cast<float>(i) / rings});
  }
  Geometry geometry;
  AddLathe(geometry, rows, segments);
  return Finish("sphere", std::move(geometry));
}

std::shared_ptr<Mesh> Capsule(float radius, float height, int segments, int ringsPerCap) {
  segments = std::max(segments, 3);
  ringsPerCap = std::max(ringsPerCap, 1);
  // Height 2 with radius 0.5 leaves a wall of 1 and a total of 2, so each cap takes 0.25 of V. A
  // height below the diameter leaves no wall, and the result is a sphere taller than asked for.
  const float wall = std::max(height - 2.0f * radius, 0.0f);
  const float total = wall + 2.0f * radius;
  const float capV = total > 0.0f ? radius / total : 0.5f;
  std::vector<Row> rows;
  // The wall needs no rows of its own: AddLathe joins the top half's last row to the bottom half's
  // first.
  AddHemisphereRows(rows, radius, wall * 0.5f, ringsPerCap, true, 0.0f, capV);
  AddHemisphereRows(rows, radius, -wall * 0.5f, ringsPerCap, false, 1.0f - capV, 1.0f);
  Geometry geometry;
  AddLathe(geometry, rows, segments);
  return Finish("capsule", std::move(geometry));
}

std::shared_ptr<Mesh> Cylinder(float radius, float height, int segments) {
  segments = std::max(segments, 3);
  const float h = height * 0.5f;
  Geometry geometry;
  AddLathe(geometry, {{radius, h, 1.0f, 0.0f, 0.0f}, {radius, -h, 1.0f, 0.0f, 1.0f}}, segments);
  AddCap(geometry, radius, h, 1.0f, segments);
  AddCap(geometry, radius, -h, -1.0f, segments);
  return Finish("cylinder", std::move(geometry));
}

std::shared_ptr<Mesh> Plane(const glm::vec2& size, int subdivisions) {
  Geometry geometry;
  AddFace(geometry, {0, 0, 0}, {size.x * 0.5f, 0, 0}, {0, 0, -size.y * 0.5f},
          std::max(subdivisions, 1));
  return Finish("plane", std::move(geometry));
}

std::shared_ptr<Mesh> Quad(const glm::vec2& size) {
  Geometry geometry;
  AddFace(geometry, {0, 0, 0}, {size.x * 0.5f, 0, 0}, {0, size.y * 0.5f, 0}, 1);
  return Finish("quad", std::move(geometry));
}

}  // namespace hr::Primitives

namespace hr {

std::shared_ptr<Mesh> GetBuiltinMesh(std::string_view name) {
  struct Entry {
    std::string_view name;
    std::shared_ptr<Mesh> (*make)();
    std::shared_ptr<Mesh> mesh;
  };
  // The lambdas are needed because a function pointer cannot carry default arguments. The table
  // keeps each mesh once made, and since callers share it, changing its geometry changes it for
  // all of them.
  static std::array<Entry, 6> builtins{{
      {"box", [] { return Primitives::Box(); }, nullptr},
      {"sphere", [] { return Primitives::Sphere(); }, nullptr},
      {"capsule", [] { return Primitives::Capsule(); }, nullptr},
      {"cylinder", [] { return Primitives::Cylinder(); }, nullptr},
      {"plane", [] { return Primitives::Plane(); }, nullptr},
      {"quad", [] { return Primitives::Quad(); }, nullptr},
  }};
  for (Entry& entry : builtins) {
    if (entry.name != name) continue;
    if (!entry.mesh) entry.mesh = entry.make();
    return entry.mesh;
  }
  return nullptr;
}

}  // namespace hr

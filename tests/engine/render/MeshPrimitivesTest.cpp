/*
 * Checks the geometry of the built-in meshes and what happens to invalid mesh data. One
 * parameterised test fetches each built-in by name and goes through its triangles, normals and
 * bounds. The remaining tests cover unknown names and direct creation from good and bad index
 * lists.
 */
#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include "engine/core/Log.h"
#include "engine/render/MeshPrimitives.h"

namespace hr {
namespace {

struct PrimitiveCase {
  const char* name;
  glm::vec3 size;  // extent of the bounds
};

class PrimitiveTest : public ::testing::TestWithParam<PrimitiveCase> {};

// Every triangle winds counter-clockwise seen from outside, which is what back-face culling
// keeps, and every normal is a unit vector pointing away from the centre.
TEST_P(PrimitiveTest, FacesWindOutwardsAndBoundsMatchTheSize) {
  const auto mesh = GetBuiltinMesh(GetParam().name);
  ASSERT_NE(mesh, nullptr);
  const auto vertices = mesh->GetVertices();
  const auto indices = mesh->GetIndices();
  ASSERT_GT(indices.size(), 0u);
  // Takes three indices per triangle, so the count must be a multiple of three.
  for (std::size_t i = 0; i < indices.size(); i += 3) {
    const Vertex& a = vertices[indices[i]];
    const Vertex& b = vertices[indices[i + 1]];
    const Vertex& c = vertices[indices[i + 2]];
    // The cross product points to the side from which the corners run counter-clockwise: (0,0,0),
    // (1,0,0), (0,1,0) gives (0,0,1).
    const glm::vec3 face = glm::cross(b.position - a.position, c.position - a.position);
    ASSERT_GT(glm::length(face), 1e-6f) << "degenerate triangle " << i / 3;
    EXPECT_GT(glm::dot(face, a.normal + b.normal + c.normal), 0.0f) << "triangle " << i / 3;
    const glm::vec3 centroid = (a.position + b.position + c.position) / 3.0f;
    // Zero is allowed because the plane and the quad are flat and pass through the origin, where
    // no side is outside.
    EXPECT_GE(glm::dot(face, centroid), 0.0f) << "triangle " << i / 3 << " faces inwards";
  }
  for (const Vertex& v : vertices) EXPECT_NEAR(glm::length(v.normal), 1.0f, 1e-4f);
  const Bounds& bounds = mesh->GetBounds();
  const glm::vec3 size = bounds.max - bounds.min;
  for (int axis = 0; axis < 3; ++axis) EXPECT_NEAR(size[axis], GetParam().size[axis], 1e-4f) << axis;
  EXPECT_EQ(GetBuiltinMesh(GetParam().name), mesh) << "built-ins are shared";
}

INSTANTIATE_TEST_SUITE_P(Builtins, PrimitiveTest,
                         ::testing::Values(PrimitiveCase{"box", {1, 1, 1}}, PrimitiveCase{"sphere", {1, 1, 1}},
                                           PrimitiveCase{"capsule", {1, 2, 1}},
                                           PrimitiveCase{"cylinder", {1, 2, 1}},
                                           PrimitiveCase{"plane", {10, 0, 10}}, PrimitiveCase{"quad", {1, 1, 0}}),
                         [](const auto& param) { return std::string(param.param.name); });

TEST(MeshTest, UnknownBuiltinNamesGiveNull) { EXPECT_EQ(GetBuiltinMesh("teapot"), nullptr); }

TEST(MeshTest, BadGeometryIsRejectedAndLeavesAnEmptyMesh) {
  Log::SetEcho(false);
  std::vector<Vertex> three(3);
  three[1].position = {1, 0, 0};
  three[2].position = {0, 1, 0};
  struct BadCase {
    std::vector<std::uint32_t> indices;
    std::vector<Submesh> submeshes;
  };
  // With three vertices, index 3 is out of range, two indices make no full triangle, and the
  // submesh {0, 6} claims more than the three indices given.
  for (const BadCase& c : {BadCase{{0, 1, 3}, {}}, BadCase{{0, 1}, {}}, BadCase{{0, 1, 2}, {{0, 6}}}}) {
    const auto mesh = Mesh::Create("bad", three, c.indices, c.submeshes);
    EXPECT_EQ(mesh->GetTriangleCount(), 0u);
    // A rejected mesh is still an object with one submesh, just without triangles.
    EXPECT_EQ(mesh->GetSubmeshes().size(), 1u);
  }
  Log::SetEcho(true);
  const auto good = Mesh::Create("good", three, {0, 1, 2});
  EXPECT_EQ(good->GetTriangleCount(), 1u);
  // With no submeshes passed in, one is made that covers all the indices.
  EXPECT_EQ(good->GetSubmeshes()[0].indexCount, 3u);
}

}  // namespace
}  // namespace hr

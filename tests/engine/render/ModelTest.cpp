// Model files: the generated characters load whole, and damaged files fail with a clear reason.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <string>

#include "engine/render/Mesh.h"
#include "engine/render/Model.h"

namespace hr {
namespace {

// Reads a whole file as raw bytes; binary mode keeps the platform from translating line endings
// inside them. A file that cannot be opened gives an empty vector and no error of its own, so the
// caller learns of it only through what the loader makes of the bytes.
std::vector<std::uint8_t> ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// One triangle, indices 0 1 2 as bytes, positions after them: a data: URI buffer.
std::string Triangle(const std::string& buffers, const std::string& indexAccessor) {
  // Both arguments are pasted in as raw JSON: `buffers` is the whole array, brackets included,
  // while `indexAccessor` is a single object that becomes accessor 0, the one the primitive names
  // as its indices. The position view starts at byte 4, not 3, to keep the floats on a four-byte
  // boundary, and its 36 bytes (3 vertices of 3 floats) end exactly at byte 40.
  return R"({ "asset": { "version": "2.0" }, "buffers": )" + buffers + R"(,
    "bufferViews": [ { "buffer": 0, "byteOffset": 0, "byteLength": 3 },
                     { "buffer": 0, "byteOffset": 4, "byteLength": 36 } ],
    "accessors": [ )" + indexAccessor + R"(,
      { "bufferView": 1, "componentType": 5126, "count": 3, "type": "VEC3" } ],
    "meshes": [ { "name": "Tri", "primitives": [ { "attributes": { "POSITION": 1 }, "indices": 0 } ] } ],
    "nodes": [ { "mesh": 0 } ], "scenes": [ { "nodes": [0] } ] })";
}

// 40 bytes: indices 0 1 2 (then padding), then (0,0,0) (1,0,0) (0,1,0) as floats; or index 0 1 7.
std::string Buffer(bool badIndex) {
  // Four base64 characters carry exactly three bytes, so the first group holds the three indices
  // and nothing else. Swapping that group changes an index and leaves the padding and positions as
  // they were.
  return std::string(R"([ { "byteLength": 40, "uri": "data:application/octet-stream;base64,)") +
         (badIndex ? "AAEH" : "AAEC") + "AAAAAAAAAAAAAAAAAAAAgD8AAAAAAAAAAAAAAAAAAIA/AAAAAA==\" } ]";
}

// Three one-byte indices fill the three-byte view 0 exactly; a larger count runs past it.
const std::string kIndices = R"({ "bufferView": 0, "componentType": 5121, "count": 3, "type": "SCALAR" })";

// The baseline for the damaged cases built from Triangle: with good pieces the same document
// loads, so a failure there comes from the piece that was changed.
TEST(ModelTest, AGoodTriangleLoads) {
  std::string error;
  const auto model = Model::FromGltfText(Triangle(Buffer(false), kIndices), "tri", error);
  ASSERT_NE(model, nullptr) << error;
  ASSERT_EQ(model->parts.size(), 1u);
  EXPECT_EQ(model->GetTriangleCount(0), 1u);
  EXPECT_EQ(model->skeleton, nullptr);
}

TEST(ModelTest, DamagedFilesFailWithTheirReason) {
  struct Case {
    const char* what;
    std::string text;
    const char* reason;  // a piece of the error
  };
  // Apart from the first, each case spoils one piece of the good triangle. The short buffer holds
  // 8 bytes where the position view ends at 40; nine one-byte indices need 9 bytes of a 3-byte
  // view; the last case points the primitive at accessor 9 when only 0 and 1 exist. Its replace
  // covers the 12 characters of the indices entry, at an offset found in a second, identical copy
  // of the text.
  const Case cases[] = {
      {"not glTF", "{ this is not json", ""},
      {"no buffers", Triangle("[]", kIndices), "buffer 0 is missing"},
      {"an outside buffer", Triangle(R"([ { "byteLength": 40, "uri": "../../secret.bin" } ])", kIndices), "File not found"},
      {"a short buffer", Triangle(R"([ { "byteLength": 8, "uri": "data:application/octet-stream;base64,AAECAAAAAAA=" } ])", kIndices), ""},
      {"an index past the vertices", Triangle(Buffer(true), kIndices), "index 2 is 7 but there are 3 vertices"},
      {"an accessor past its view", Triangle(Buffer(false), R"({ "bufferView": 0, "componentType": 5121, "count": 9, "type": "SCALAR" })"), "needs 9 bytes"},
      {"a missing accessor", Triangle(Buffer(false), kIndices).replace(Triangle(Buffer(false), kIndices).find("\"indices\": 0"), 12, "\"indices\": 9"), "out of bounds"},
  };
  for (const Case& c : cases) {
    // Fresh for each case, so a message left by the previous one cannot pass for this one's.
    std::string error;
    EXPECT_EQ(Model::FromGltfText(c.text, "bad", error), nullptr) << c.what;
    EXPECT_FALSE(error.empty()) << c.what;
    EXPECT_NE(error.find(c.reason), std::string::npos) << c.what << ": " << error;
  }
  std::string error;
  // The binary entry point must also return null with a message. These twelve bytes open with the
  // GLB magic but are only as long as that format's header, so no chunk follows.
  const std::vector<std::uint8_t> garbage = {'g', 'l', 'T', 'F', 2, 0, 0, 0, 99, 0, 0, 0};
  EXPECT_EQ(Model::FromGlb(garbage, "bad.glb", error), nullptr);
  EXPECT_FALSE(error.empty());
}

// A failed ASSERT leaves the whole test, so the characters after it go unchecked; a failed EXPECT
// lets the loop go on.
TEST(ModelTest, EveryGeneratedCharacterHasItsSkeletonClipsAndBudget) {
  for (const char* name : {"player0", "player1", "player2", "player3", "enemy_soldier", "enemy_heavy"}) {
    const auto bytes = ReadFile(std::string(HR_SOURCE_DIR) + "/content/models/" + name + ".glb");
    std::string error;
    const auto model = Model::FromGlb(bytes, name, error);
    ASSERT_NE(model, nullptr) << name << ": " << error;
    ASSERT_NE(model->skeleton, nullptr) << name;
    EXPECT_GE(model->skeleton->FindJoint("Grip.R"), 0) << name;
    EXPECT_GE(model->skeleton->FindJoint("Hand.R"), 0) << name;
    for (const char* clip : {"Idle", "Walk", "Run", "Crouch", "Aim", "Fire", "Reload", "Carry", "Jump",
                             "JumpBig", "Hit", "Death"}) {
      // A clip counts only if it also has a length: one with the right name but no duration fails.
      const bool found = std::any_of(model->clips.begin(), model->clips.end(),
                                     [&](const auto& c) { return c->name == clip && c->length > 0.0f; });
      EXPECT_TRUE(found) << name << " " << clip;
    }
    // Parts are found by name: the full-detail one is called after the file, the far one adds the
    // .LOD1 suffix.
    const Model::Part* body = model->FindPart(name);
    const Model::Part* far = model->FindPart(std::string(name) + ".LOD1");
    ASSERT_TRUE(body && far) << name;
    EXPECT_TRUE(body->mesh->IsSkinned()) << name;
    // Suit, head, gear, then the dark pieces and the visor where the character has them.
    EXPECT_GE(body->mesh->GetSubmeshes().size(), 3u) << name;
    EXPECT_LE(body->mesh->GetSubmeshes().size(), 5u) << name;
    EXPECT_GE(body->mesh->GetTriangleCount(), 1500u) << name;
    EXPECT_LE(body->mesh->GetTriangleCount(), 3000u) << name;
    // The halving is integer division and the comparison strict: a body of 2001 triangles allows a
    // far part of at most 999.
    EXPECT_LT(far->mesh->GetTriangleCount(), body->mesh->GetTriangleCount() / 2) << name;
    // Standing 1.8 m tall on its soles.
    std::vector<Mat4> rest(model->skeleton->GetJointCount());
    ComputeModelMatrices(*model->skeleton, model->skeleton->rest, rest);
    // Column 3 of a joint's model matrix is its position, so this is the height of the head joint,
    // not of the top of the head: 1.52 to 1.62 m passes.
    EXPECT_NEAR(rest[static_cast<std::size_t>(model->skeleton->FindJoint("Head"))][3].y, 1.57f, 0.05f) << name;
  }
}

}  // namespace
}  // namespace hr

// Model files through tinygltf: the file is parsed by the library, then every accessor is read
// here with its bounds checked, so a damaged file gives one error and never a read past a buffer.
//
// [SECTION] Accessors
// [SECTION] Meshes and materials
// [SECTION] Skeleton and clips
// [SECTION] Loading
#include "engine/render/Model.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <unordered_map>

#include <tiny_gltf.h>

#include <glm/gtc/quaternion.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "engine/core/Assets.h"
#include "engine/core/Log.h"
#include "engine/core/Str.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/Texture.h"

namespace hr {
namespace {

// [SECTION] Accessors

int ComponentCount(int type) {
  switch (type) {
    case TINYGLTF_TYPE_SCALAR: return 1;
    case TINYGLTF_TYPE_VEC2: return 2;
    case TINYGLTF_TYPE_VEC3: return 3;
    case TINYGLTF_TYPE_VEC4: return 4;
    case TINYGLTF_TYPE_MAT4: return 16;
    default: return 0;
  }
}

// Size in the file of one component. Read multiplies it by the component count to get the element
// size, so a vec3 of floats is 3 * 4 = 12 bytes; zero means an unknown type, which Read refuses.
int ComponentBytes(int componentType) {
  switch (componentType) {
    case TINYGLTF_COMPONENT_TYPE_BYTE:
    case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE: return 1;
    case TINYGLTF_COMPONENT_TYPE_SHORT:
    case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT: return 2;
    case TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT:
    case TINYGLTF_COMPONENT_TYPE_FLOAT: return 4;
    default: return 0;
  }
}

// Widens one stored number to float. The multi-byte cases go through memcpy because an offset from
// the file need not be aligned for the type. With normalized set, 8-bit and 16-bit integers map to
// 0..1 or -1..1; without it they keep their value, as joint numbers and indices need.
float ReadComponent(const std::uint8_t* at, int componentType, bool normalized) {
  switch (componentType) {
    case TINYGLTF_COMPONENT_TYPE_FLOAT: {
      float v = 0.0f;
      std::memcpy(&v, at, 4);
      return v;
    }
    case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE: return normalized ? at[0] / 255.0f : at[0];
    case TINYGLTF_COMPONENT_TYPE_BYTE: {
      const auto v = static_cast<std::int8_t>(at[0]);
      // The signed range has one more negative value than positive: -128 / 127 is about -1.008, so
      // it is held at -1. The 16-bit case does the same for -32768.
      return normalized ? std::max(v / 127.0f, -1.0f) : v;
    }
    case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT: {
      std::uint16_t v = 0;
      std::memcpy(&v, at, 2);
      return normalized ? v / 65535.0f : v;
    }
    case TINYGLTF_COMPONENT_TYPE_SHORT: {
      std::int16_t v = 0;
      std::memcpy(&v, at, 2);
      return normalized ? std::max(v / 32767.0f, -1.0f) : v;
    }
    case TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT: {
      std::uint32_t v = 0;
      std::memcpy(&v, at, 4);
      return static_cast<float>(v);
    }
    default: return 0.0f;
  }
}

// Reads an accessor as rows of `width` floats (its components, zero-filled past them). False
// with `error` when it points outside its buffer or is of a kind models do not use.
class AccessorReader {
public:
  AccessorReader(const tinygltf::Model& file, std::string& error) : file_(file), error_(error) {}

  // Fills out with count * components floats, tightly packed whatever the stride in the file, so
  // element i starts at i * components. Callers check the width and count themselves, since only
  // they know what the attribute needs. After false, the outputs may be partly set and must not be
  // used.
  bool Read(int index, const char* what, std::vector<float>& out, int& components, std::size_t& count) {
    if (index < 0 || static_cast<std::size_t>(index) >= file_.accessors.size()) {
      return Fail(Str(what, ": accessor ", index, " of ", file_.accessors.size()));
    }
    const tinygltf::Accessor& accessor = file_.accessors[static_cast<std::size_t>(index)];
    if (accessor.sparse.isSparse) return Fail(Str(what, ": sparse accessors are not read"));
    components = ComponentCount(accessor.type);
    const int bytes = ComponentBytes(accessor.componentType);
    if (components == 0 || bytes == 0) return Fail(Str(what, ": accessor ", index, " has an unknown type"));
    count = accessor.count;
    out.assign(count * static_cast<std::size_t>(components), 0.0f);
    if (accessor.bufferView < 0) return true;  // all zeros, as glTF says
    if (static_cast<std::size_t>(accessor.bufferView) >= file_.bufferViews.size()) {
      return Fail(Str(what, ": buffer view ", accessor.bufferView, " of ", file_.bufferViews.size()));
    }
    const tinygltf::BufferView& view = file_.bufferViews[static_cast<std::size_t>(accessor.bufferView)];
    if (view.buffer < 0 || static_cast<std::size_t>(view.buffer) >= file_.buffers.size()) {
      return Fail(Str(what, ": buffer ", view.buffer, " is missing (the file has ", file_.buffers.size(), ")"));
    }
    const std::vector<unsigned char>& data = file_.buffers[static_cast<std::size_t>(view.buffer)].data;
    const std::size_t element = static_cast<std::size_t>(components) * static_cast<std::size_t>(bytes);
    const std::size_t stride = view.byteStride > 0 ? view.byteStride : element;
    const std::size_t start = view.byteOffset + accessor.byteOffset;
    // The last element needs only its own bytes, not a full stride. Ten vec3 floats at offset 12
    // with stride 32 need 12 + 32 * 9 + 12 = 312 bytes, so they fit a view of 320. A count of zero
    // is split off because count - 1 would wrap.
    const std::size_t needed = count == 0 ? 0 : accessor.byteOffset + stride * (count - 1) + element;
    // The accessor must lie inside its view, and the view inside the buffer's real bytes. The read
    // loop below has no checks of its own and relies on both.
    if (needed > view.byteLength || view.byteOffset + view.byteLength > data.size()) {
      return Fail(Str(what, ": accessor ", index, " needs ", needed, " bytes of buffer view ", accessor.bufferView,
                      ", which has ", view.byteLength, " in a buffer of ", data.size()));
    }
    for (std::size_t i = 0; i < count; ++i) {
      const std::uint8_t* at = data.data() + start + i * stride;
      for (int c = 0; c < components; ++c) {
        out[i * static_cast<std::size_t>(components) + static_cast<std::size_t>(c)] =
            ReadComponent(at + c * bytes, accessor.componentType, accessor.normalized);
      }
    }
    return true;
  }

  // The result is always false, so a caller can set the reason and leave in one statement;
  // ReadPart and ReadClips use it for their own errors as well.
  bool Fail(std::string message) {
    error_ = std::move(message);
    return false;
  }

private:
  const tinygltf::Model& file_;
  std::string& error_;
};

// The sRGB curve: a straight line near black, a power above it. 0.5 becomes about 0.735. Input
// outside 0..1 is clamped first.
float LinearToGamma(float c) {
  c = std::clamp(c, 0.0f, 1.0f);
  return c <= 0.0031308f ? c * 12.92f : 1.055f * std::pow(c, 1.0f / 2.4f) - 0.055f;
}

Vec4 ToGamma(const Vec4& linear) {
  return Vec4(LinearToGamma(linear.r), LinearToGamma(linear.g), LinearToGamma(linear.b), linear.a);
}

// [SECTION] Meshes and materials

std::shared_ptr<Material> MakeMaterial(const tinygltf::Model& file, int index, const std::string& modelName,
                                       std::vector<std::shared_ptr<Texture>>& textures) {
  // A primitive without a material has index -1. That, like an index out of range, is not an
  // error: it gets this new material with its defaults.
  auto material = Material::Create(Str(modelName, "#material", index));
  if (index < 0 || static_cast<std::size_t>(index) >= file.materials.size()) return material;
  const tinygltf::Material& source = file.materials[static_cast<std::size_t>(index)];
  const auto& factor = source.pbrMetallicRoughness.baseColorFactor;
  if (factor.size() == 4) {
    material->SetColor(Material::kColor, ToGamma(Vec4(factor[0], factor[1], factor[2], factor[3])));
  }
  material->SetDoubleSided(source.doubleSided);
  const int texture = source.pbrMetallicRoughness.baseColorTexture.index;
  // A glTF texture names an image by index, so there are two lookups, each with its own range
  // check. A picture that could not be converted is a null entry in textures, and the material is
  // then left without a texture.
  if (texture >= 0 && static_cast<std::size_t>(texture) < file.textures.size()) {
    const int image = file.textures[static_cast<std::size_t>(texture)].source;
    if (image >= 0 && static_cast<std::size_t>(image) < textures.size() && textures[static_cast<std::size_t>(image)]) {
      material->SetTexture(Material::kMainTex, textures[static_cast<std::size_t>(image)]);
    }
  }
  return material;
}

// Takes 8-bit RGB or RGBA pictures. For anything else it returns null, and the material goes
// without its texture while the rest of the model still loads.
std::shared_ptr<Texture> MakeTexture(const tinygltf::Image& image, const std::string& name) {
  if (image.width <= 0 || image.height <= 0 || image.bits != 8 || (image.component != 3 && image.component != 4)) {
    return nullptr;
  }
  const std::size_t pixels = static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height);
  if (image.image.size() < pixels * static_cast<std::size_t>(image.component)) return nullptr;
  Image rgba;
  rgba.width = image.width;
  rgba.height = image.height;
  rgba.pixels.resize(pixels * 4);
  for (std::size_t i = 0; i < pixels; ++i) {
    for (int c = 0; c < 4; ++c) {
      // RGB gets an alpha of 255, fully opaque. The colour bytes are copied unchanged: glTF stores
      // base colour images already in sRGB, unlike the factors and vertex colours, which go
      // through ToGamma.
      rgba.pixels[i * 4 + static_cast<std::size_t>(c)] =
          c < image.component ? image.image[i * static_cast<std::size_t>(image.component) + static_cast<std::size_t>(c)] : 255;
    }
  }
  return Texture::Create(name, std::move(rgba));
}

struct PrimitiveData {
  std::vector<float> position, normal, uv, color, joints, weights;
  int colorWidth = 0;
};

// Merges the primitives of one glTF mesh into shared vertex and index lists. skinJoints is the
// number of joints in the skin, 0 without one. On false, part may be half filled, and Build then
// drops the whole model.
bool ReadPart(const tinygltf::Model& file, const tinygltf::Mesh& source, const std::string& modelName,
              std::size_t skinJoints, std::vector<std::shared_ptr<Texture>>& textures, Model::Part& part,
              std::string& error) {
  AccessorReader reader(file, error);
  std::vector<Vertex> vertices;
  std::vector<std::uint32_t> indices;
  std::vector<Submesh> submeshes;
  std::vector<SkinWeights> skin;
  bool skinned = false;
  for (std::size_t p = 0; p < source.primitives.size(); ++p) {
    const tinygltf::Primitive& primitive = source.primitives[p];
    const std::string where = Str("mesh \"", source.name, "\" primitive ", p);
    if (primitive.mode != TINYGLTF_MODE_TRIANGLES) return reader.Fail(Str(where, ": only triangles are read"));
    const auto attribute = [&](const char* name) {
      const auto it = primitive.attributes.find(name);
      return it == primitive.attributes.end() ? -1 : it->second;
    };
    if (attribute("POSITION") < 0) return reader.Fail(Str(where, ": no POSITION"));
    PrimitiveData d;
    int width = 0;
    std::size_t count = 0;
    if (!reader.Read(attribute("POSITION"), (where + " POSITION").c_str(), d.position, width, count)) return false;
    if (width != 3) return reader.Fail(Str(where, ": POSITION is not a vec3"));
    const std::size_t vertexCount = count;
    // An absent attribute is fine and leaves got at 0, which the code below uses as the flag for
    // it. A present one must have a row per vertex and at least want components, because the
    // vertex loop indexes these arrays without checks.
    const auto optional = [&](const char* name, std::vector<float>& out, int want, int& got) {
      got = 0;
      if (attribute(name) < 0) return true;
      std::size_t n = 0;
      if (!reader.Read(attribute(name), (where + " " + name).c_str(), out, got, n)) return false;
      if (n != vertexCount || got < want) {
        return reader.Fail(Str(where, ": ", name, " has ", n, " entries of ", got, " for ", vertexCount, " vertices"));
      }
      return true;
    };
    int normalWidth = 0, uvWidth = 0, jointWidth = 0, weightWidth = 0;
    if (!optional("NORMAL", d.normal, 3, normalWidth) || !optional("TEXCOORD_0", d.uv, 2, uvWidth) ||
        !optional("COLOR_0", d.color, 3, d.colorWidth) || !optional("JOINTS_0", d.joints, 4, jointWidth) ||
        !optional("WEIGHTS_0", d.weights, 4, weightWidth)) {
      return false;
    }
    const bool hasSkin = jointWidth == 4 && weightWidth == 4;
    if (hasSkin && skinJoints == 0) return reader.Fail(Str(where, ": has joints but the file has no skin"));
    skinned = skinned || hasSkin;

    // Indices in the file start at 0 for each primitive. If 24 vertices are already in the list,
    // base is 24 and index 3 becomes 27.
    const auto base = static_cast<std::uint32_t>(vertices.size());
    for (std::size_t v = 0; v < vertexCount; ++v) {
      Vertex vertex;
      vertex.position = glm::make_vec3(&d.position[v * 3]);
      if (normalWidth == 3) vertex.normal = glm::make_vec3(&d.normal[v * 3]);
      if (uvWidth == 2) vertex.uv = glm::make_vec2(&d.uv[v * 2]);
      if (d.colorWidth >= 3) {
        const float* c = &d.color[v * static_cast<std::size_t>(d.colorWidth)];
        vertex.color = PackColor(ToGamma(Vec4(c[0], c[1], c[2], d.colorWidth == 4 ? c[3] : 1.0f)));
      }
      vertices.push_back(vertex);
      SkinWeights weights;
      if (hasSkin) {
        const float* j = &d.joints[v * 4];
        const float* w = &d.weights[v * 4];
        const float total = w[0] + w[1] + w[2] + w[3];
        int given = 0;
        for (int k = 0; k < 4; ++k) {
          // All four slots are checked, even those with no weight. The upper limit also makes the
          // cast to a byte fit, since ReadSkeleton refuses skins of more than kMaxSkinJoints (64)
          // joints.
          if (j[k] < 0.0f || j[k] >= static_cast<float>(skinJoints)) {
            return reader.Fail(Str(where, ": vertex ", v, " names joint ", j[k], " of a skin of ", skinJoints));
          }
          weights.joints[k] = static_cast<std::uint8_t>(j[k]);
          // Weights are divided by their sum, so a file whose weights do not add up to 1 still
          // works. If the sum is zero, the vertex follows its first joint alone.
          const int share = total > 0.0f ? static_cast<int>(std::lround(w[k] / total * 255.0f)) : (k == 0 ? 255 : 0);
          // The limit 255 - given stops rounding from passing the total. Weights 0.5, 0.25, 0.25
          // round to 128, 64, 64, which is 256, so the third is cut to 63.
          weights.weights[k] = static_cast<std::uint8_t>(std::clamp(share, 0, 255 - given));
          given += weights.weights[k];
        }
        // Rounding down can leave a gap, which goes to the first joint. Weights 1, 1, 1, 4 give
        // 36, 36, 36, 146, in all 254, so the first becomes 37.
        weights.weights[0] = static_cast<std::uint8_t>(weights.weights[0] + (255 - given));
      }
      // Pushed for unskinned primitives too, with the default of joint 0 at full weight, because
      // SetSkin needs one entry per vertex of the whole mesh.
      skin.push_back(weights);
    }
    Submesh submesh;
    submesh.firstIndex = static_cast<std::uint32_t>(indices.size());
    if (primitive.indices >= 0) {
      std::vector<float> raw;
      int one = 0;
      std::size_t n = 0;
      if (!reader.Read(primitive.indices, (where + " indices").c_str(), raw, one, n)) return false;
      for (std::size_t i = 0; i < n; ++i) {
        // Checked against this primitive's own vertices, not the merged list, so an index cannot
        // reach into another primitive's.
        if (raw[i] < 0.0f || raw[i] >= static_cast<float>(vertexCount)) {
          return reader.Fail(Str(where, ": index ", i, " is ", raw[i], " but there are ", vertexCount, " vertices"));
        }
        indices.push_back(base + static_cast<std::uint32_t>(raw[i]));
      }
    } else {
      for (std::size_t i = 0; i < vertexCount; ++i) indices.push_back(base + static_cast<std::uint32_t>(i));
    }
    submesh.indexCount = static_cast<std::uint32_t>(indices.size()) - submesh.firstIndex;
    if (submesh.indexCount % 3 != 0) return reader.Fail(Str(where, ": ", submesh.indexCount, " indices are not triangles"));
    submeshes.push_back(submesh);
    // Pushed even when the primitive names no material, so that materials[i] goes with submesh i.
    part.materials.push_back(MakeMaterial(file, primitive.material, modelName, textures));
  }
  part.name = source.name;
  part.mesh = Mesh::Create(Str(modelName, "#", source.name), std::move(vertices), std::move(indices), std::move(submeshes));
  if (skinned) {
    // Every pose of a skinned body stays within its height of its middle: standing, crouching
    // or lying down.
    const Bounds rest = part.mesh->GetBounds();
    const float reach = glm::length(rest.max - rest.min) * 0.6f;
    const Vec3 middle(rest.GetCenter().x, 0.0f, rest.GetCenter().z);
    part.mesh->SetSkin(std::move(skin), Bounds{middle - Vec3(reach), middle + Vec3(reach)});
  }
  return true;
}

// [SECTION] Skeleton and clips

JointPose NodePose(const tinygltf::Node& node) {
  JointPose pose;
  if (node.matrix.size() == 16) {
    Mat4 m(1.0f);
    for (int i = 0; i < 16; ++i) glm::value_ptr(m)[i] = static_cast<float>(node.matrix[static_cast<std::size_t>(i)]);
    pose.translation = Vec3(m[3]);
    // The length of each of the first three columns is the scale along that axis. Dividing it out
    // leaves unit columns, which quat_cast needs to give a proper rotation.
    pose.scale = Vec3(glm::length(Vec3(m[0])), glm::length(Vec3(m[1])), glm::length(Vec3(m[2])));
    const glm::mat3 r{Vec3(m[0]) / pose.scale.x, Vec3(m[1]) / pose.scale.y, Vec3(m[2]) / pose.scale.z};
    pose.rotation = glm::quat_cast(r);
    return pose;
  }
  if (node.translation.size() == 3) pose.translation = Vec3(node.translation[0], node.translation[1], node.translation[2]);
  if (node.rotation.size() == 4) {
    // glTF stores x, y, z, w while this constructor takes w first: the file's 0, 0, 0, 1 becomes
    // Quat(1, 0, 0, 0), no rotation.
    pose.rotation = glm::normalize(Quat(static_cast<float>(node.rotation[3]), static_cast<float>(node.rotation[0]),
                                        static_cast<float>(node.rotation[1]), static_cast<float>(node.rotation[2])));
  }
  if (node.scale.size() == 3) pose.scale = Vec3(node.scale[0], node.scale[1], node.scale[2]);
  return pose;
}

// Builds the skeleton from the file's first skin and fills jointOfNode, which maps a node index to
// its skeleton joint, or -1 for nodes left out. ReadClips needs that map because channels name
// nodes. Skeleton joints and skin joints are numbered separately; paletteJoints links the two.
bool ReadSkeleton(const tinygltf::Model& file, Model& model, std::vector<int>& jointOfNode, std::string& error) {
  const tinygltf::Skin& skin = file.skins.front();
  const std::size_t nodes = file.nodes.size();
  std::vector<int> parentOf(nodes, -1);
  for (std::size_t n = 0; n < nodes; ++n) {
    for (const int child : file.nodes[n].children) {
      // parentOf holds a single value per node and the upward walks below follow it, so a second
      // parent is refused instead of overwriting the first.
      if (child < 0 || static_cast<std::size_t>(child) >= nodes || parentOf[static_cast<std::size_t>(child)] >= 0) {
        error = Str("node ", n, " has a child ", child, " that is out of range or has two parents");
        return false;
      }
      parentOf[static_cast<std::size_t>(child)] = static_cast<int>(n);
    }
  }
  // Marked: joints, the nodes above them, and non-mesh nodes below them.
  std::vector<char> marked(nodes, 0);
  for (const int joint : skin.joints) {
    if (joint < 0 || static_cast<std::size_t>(joint) >= nodes) {
      error = Str("the skin names node ", joint, " of ", nodes);
      return false;
    }
    for (int n = joint; n >= 0; n = parentOf[static_cast<std::size_t>(n)]) marked[static_cast<std::size_t>(n)] = 1;
  }
  for (std::size_t n = 0; n < nodes; ++n) {
    if (marked[n] || file.nodes[n].mesh >= 0) continue;
    for (int up = parentOf[n]; up >= 0; up = parentOf[static_cast<std::size_t>(up)]) {
      if (std::find(skin.joints.begin(), skin.joints.end(), up) != skin.joints.end()) {
        marked[n] = 1;
        break;
      }
    }
  }
  // Parents before children: walk down from the roots.
  auto skeleton = std::make_shared<Skeleton>();
  jointOfNode.assign(nodes, -1);
  std::vector<int> stack;
  for (std::size_t n = 0; n < nodes; ++n) {
    if (parentOf[n] < 0) stack.push_back(static_cast<int>(n));
  }
  // The stack hands out its last entry first, so the roots are reversed here and children are
  // pushed backwards below; nodes then come out in file order.
  std::reverse(stack.begin(), stack.end());
  while (!stack.empty()) {
    const auto n = static_cast<std::size_t>(stack.back());
    stack.pop_back();
    if (marked[n]) {
      // names, parents and rest grow together, so one index serves all three. A parent is popped
      // before its children are pushed, so its own jointOfNode entry is already settled when a
      // child looks it up.
      jointOfNode[n] = static_cast<int>(skeleton->names.size());
      skeleton->names.push_back(file.nodes[n].name.empty() ? Str("node", n) : file.nodes[n].name);
      skeleton->parents.push_back(parentOf[n] >= 0 ? jointOfNode[static_cast<std::size_t>(parentOf[n])] : -1);
      skeleton->rest.push_back(NodePose(file.nodes[n]));
    }
    const auto& children = file.nodes[n].children;
    for (auto it = children.rbegin(); it != children.rend(); ++it) stack.push_back(*it);
  }
  if (skin.joints.size() > kMaxSkinJoints) {
    error = Str("the skin has ", skin.joints.size(), " joints; at most ", kMaxSkinJoints, " are drawn");
    return false;
  }
  // Identity is what glTF means by a skin without inverse bind matrices, so these values stand
  // when the accessor is absent.
  model.inverseBind.assign(skin.joints.size(), Mat4(1.0f));
  if (skin.inverseBindMatrices >= 0) {
    AccessorReader reader(file, error);
    std::vector<float> raw;
    int width = 0;
    std::size_t count = 0;
    if (!reader.Read(skin.inverseBindMatrices, "inverse bind matrices", raw, width, count)) return false;
    if (width != 16 || count < skin.joints.size()) {
      error = Str("the skin has ", count, " inverse bind matrices for ", skin.joints.size(), " joints");
      return false;
    }
    for (std::size_t j = 0; j < skin.joints.size(); ++j) model.inverseBind[j] = glm::make_mat4(&raw[j * 16]);
  }
  for (const int joint : skin.joints) model.paletteJoints.push_back(jointOfNode[static_cast<std::size_t>(joint)]);
  model.skeleton = std::move(skeleton);
  return true;
}

// Converts each animation to a clip whose channels address skeleton joints. Channels on nodes
// outside the skeleton or on morph weights are skipped, while a broken reference or mismatched
// counts fail the whole model. A clip whose channels were all skipped is still listed, so a model
// without a skin keeps its clips, but with no channels.
bool ReadClips(const tinygltf::Model& file, const std::vector<int>& jointOfNode, Model& model, std::string& error) {
  AccessorReader reader(file, error);
  for (const tinygltf::Animation& animation : file.animations) {
    auto clip = std::make_shared<SkeletalClip>();
    clip->name = animation.name;
    float first = 0.0f;
    bool any = false;
    for (const tinygltf::AnimationChannel& channel : animation.channels) {
      if (channel.target_node < 0 || static_cast<std::size_t>(channel.target_node) >= jointOfNode.size()) {
        return reader.Fail(Str("clip \"", animation.name, "\": channel on node ", channel.target_node, " of ",
                               jointOfNode.size()));
      }
      const int joint = jointOfNode[static_cast<std::size_t>(channel.target_node)];
      if (joint < 0) continue;  // a node outside the skeleton
      JointChannel out;
      out.joint = joint;
      if (channel.target_path == "translation") out.property = JointChannel::Property::Translation;
      else if (channel.target_path == "rotation") out.property = JointChannel::Property::Rotation;
      else if (channel.target_path == "scale") out.property = JointChannel::Property::Scale;
      else continue;  // morph weights
      if (channel.sampler < 0 || static_cast<std::size_t>(channel.sampler) >= animation.samplers.size()) {
        return reader.Fail(Str("clip \"", animation.name, "\": sampler ", channel.sampler, " of ", animation.samplers.size()));
      }
      const tinygltf::AnimationSampler& sampler = animation.samplers[static_cast<std::size_t>(channel.sampler)];
      std::vector<float> times, values;
      int timeWidth = 0, width = 0;
      std::size_t timeCount = 0, valueCount = 0;
      const std::string what = Str("clip \"", animation.name, "\"");
      if (!reader.Read(sampler.input, what.c_str(), times, timeWidth, timeCount) ||
          !reader.Read(sampler.output, what.c_str(), values, width, valueCount)) {
        return false;
      }
      const bool cubic = sampler.interpolation == "CUBICSPLINE";
      // A cubic spline key stores three rows: in-tangent, value, out-tangent. Only the value is
      // kept, so key 2 is read from row 2 * 3 + 1 = 7 and the tangents are dropped.
      const std::size_t perKey = cubic ? 3 : 1;
      const int want = out.property == JointChannel::Property::Rotation ? 4 : 3;
      if (timeWidth != 1 || width != want || valueCount != timeCount * perKey || timeCount == 0) {
        return reader.Fail(Str(what, ": a channel has ", timeCount, " times and ", valueCount, " values of ", width));
      }
      for (std::size_t k = 0; k < timeCount; ++k) {
        out.times.push_back(times[k]);
        const float* v = &values[(k * perKey + (cubic ? 1 : 0)) * static_cast<std::size_t>(width)];
        out.values.emplace_back(v[0], v[1], v[2], width == 4 ? v[3] : 0.0f);
      }
      // The earliest key over all the channels kept, not one per channel, so they hold their
      // offsets to each other. Channels starting at 0.5 and 0.7 move to 0 and 0.2.
      first = any ? std::min(first, out.times.front()) : out.times.front();
      any = true;
      clip->channels.push_back(std::move(out));
    }
    // Clips start at their first key.
    for (JointChannel& channel : clip->channels) {
      for (float& t : channel.times) t -= first;
      clip->length = std::max(clip->length, channel.times.back());
    }
    clip->SetPath(Str(model.GetPath(), "#", clip->name));
    model.clips.push_back(std::move(clip));
  }
  return true;
}

// [SECTION] Loading

bool RefuseFiles(std::vector<unsigned char>*, std::string* err, const std::string& path, void*) {
  if (err) *err += Str("the model names an outside file \"", path, "\"; models carry their buffers inside\n");
  return false;
}
// With no file ever reported as present, tinygltf's lookups by path find nothing to open.
bool NoFile(const std::string&, void*) { return false; }
std::string SamePath(const std::string& path, void*) { return path; }
bool NoWrite(std::string*, const std::string&, const std::vector<unsigned char>&, void*) { return false; }

// The order matters: the skeleton comes first because ReadPart checks joints against the size of
// paletteJoints and ReadClips needs jointOfNode, and the textures must exist before the materials
// that point to them. The first failure returns null with the reason in error, so a half-built
// model is never handed out.
std::shared_ptr<Model> Build(tinygltf::Model& file, std::string name, std::string& error) {
  auto model = std::make_shared<Model>();
  model->SetPath(name);
  std::vector<int> jointOfNode(file.nodes.size(), -1);
  if (!file.skins.empty() && !ReadSkeleton(file, *model, jointOfNode, error)) return nullptr;
  std::vector<std::shared_ptr<Texture>> textures;
  // A null texture is still pushed, so entry i stays image i for MakeMaterial.
  for (std::size_t i = 0; i < file.images.size(); ++i) textures.push_back(MakeTexture(file.images[i], Str(name, "#image", i)));
  for (const tinygltf::Mesh& mesh : file.meshes) {
    Model::Part part;
    if (!ReadPart(file, mesh, name, model->paletteJoints.size(), textures, part, error)) return nullptr;
    model->parts.push_back(std::move(part));
  }
  if (model->parts.empty()) {
    error = "the file has no mesh";
    return nullptr;
  }
  if (!ReadClips(file, jointOfNode, *model, error)) return nullptr;
  return model;
}

using Parse = bool (*)(tinygltf::TinyGLTF&, tinygltf::Model&, std::string&, std::string&, const void*, std::size_t);

std::shared_ptr<Model> Load(Parse parse, const void* data, std::size_t size, std::string name, std::string& error) {
  tinygltf::TinyGLTF loader;
  loader.SetFsCallbacks(tinygltf::FsCallbacks{NoFile, SamePath, RefuseFiles, NoWrite, nullptr});
  tinygltf::Model file;
  std::string warning;
  error.clear();
  // The parsers take the length as unsigned int, so a larger size is refused here instead of being
  // cut short by the cast.
  if (size > 0xffffffffu || !parse(loader, file, error, warning, data, size)) {
    if (error.empty()) error = "not a glTF file";
    while (!error.empty() && (error.back() == '\n' || error.back() == ' ')) error.pop_back();
    return nullptr;
  }
  error.clear();
  return Build(file, std::move(name), error);
}

// A file that cannot be opened gives no bytes, so it takes the same path as a damaged one: FromGlb
// fails, the reason is logged and null is returned.
std::shared_ptr<Asset> LoadModelAsset(const std::filesystem::path& file, std::string_view path, Runtime&) {
  if (file.empty()) return nullptr;  // reported by the asset cache
  std::ifstream in(file, std::ios::binary);
  const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::string error;
  auto model = Model::FromGlb(bytes, std::string(path), error);
  if (!model) Log::Error(Str("model \"", path, "\": ", error, "; drawing nothing"));
  return model;
}

// Registers the loader during static initialisation. The comma expression is there to give the
// constant a value once the call is done.
const bool kModelLoader = (Assets::RegisterLoader<Model>("model", LoadModelAsset), true);

}  // namespace

std::shared_ptr<Model> Model::FromGlb(std::span<const std::uint8_t> bytes, std::string name, std::string& error) {
  const Parse parse = [](tinygltf::TinyGLTF& loader, tinygltf::Model& file, std::string& err, std::string& warn,
                         const void* data, std::size_t size) {
    return loader.LoadBinaryFromMemory(&file, &err, &warn, static_cast<const unsigned char*>(data),
                                       static_cast<unsigned int>(size));
  };
  return Load(parse, bytes.data(), bytes.size(), std::move(name), error);
}

std::shared_ptr<Model> Model::FromGltfText(std::string_view text, std::string name, std::string& error) {
  const Parse parse = [](tinygltf::TinyGLTF& loader, tinygltf::Model& file, std::string& err, std::string& warn,
                         const void* data, std::size_t size) {
    return loader.LoadASCIIFromString(&file, &err, &warn, static_cast<const char*>(data),
                                      static_cast<unsigned int>(size), "");
  };
  return Load(parse, text.data(), text.size(), std::move(name), error);
}

// With duplicate names the first part wins. The pointer goes into parts, so it must not be kept
// once parts changes or the model is destroyed.
const Model::Part* Model::FindPart(std::string_view name) const {
  for (const Part& part : parts) {
    if (part.name == name) return &part;
  }
  return nullptr;
}

std::uint32_t Model::GetTriangleCount(std::size_t part) const {
  return part < parts.size() && parts[part].mesh ? parts[part].mesh->GetTriangleCount() : 0;
}

}  // namespace hr

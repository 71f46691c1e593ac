// A model file: glTF 2.0 binary (.glb) with its meshes, materials, skeleton and clips. Loaded
// as an asset ("models/player0.glb"); the skinned renderer draws it and hands the skeleton and
// the clips to the animator.
//
// What is read: triangle primitives (POSITION, NORMAL, TEXCOORD_0, COLOR_0, JOINTS_0,
// WEIGHTS_0), one per material, merged into one mesh per glTF mesh; materials' base colour
// and base colour texture; the first skin; every animation's translation, rotation and scale
// channels on the skeleton's nodes. The skeleton is every joint, the nodes above them and the
// nodes below them that are not joints (sockets such as "Grip.R"). Colours in the file are
// linear and are turned to the gamma space the renderer works in. Buffers must be inside the
// file (or data: URIs): a model never reads other files.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/animation/Skeleton.h"
#include "engine/core/Assets.h"
#include "engine/core/Math.h"

namespace hr {

class Material;
class Mesh;

class Model final : public Asset {
public:
  // One glTF mesh: its submeshes in the order of its primitives, a material for each.
  struct Part {
    std::string name;
    std::shared_ptr<Mesh> mesh;
    std::vector<std::shared_ptr<Material>> materials;
  };

  std::vector<Part> parts;
  std::shared_ptr<const Skeleton> skeleton;               // null without a skin
  std::vector<int> paletteJoints;                         // skin joint i is skeleton joint paletteJoints[i]
  std::vector<Mat4> inverseBind;                          // per skin joint
  std::vector<std::shared_ptr<const SkeletalClip>> clips;

  // Reads a .glb file's bytes. Null with the reason in `error` (a bad file, a buffer that is
  // missing or too short, an index past the vertices, a joint past the skin, ...).
  static std::shared_ptr<Model> FromGlb(std::span<const std::uint8_t> bytes, std::string name, std::string& error);
  // The same for a glTF JSON text whose buffers are data: URIs (tests write these).
  static std::shared_ptr<Model> FromGltfText(std::string_view text, std::string name, std::string& error);

  // The part of that name; null when there is none.
  const Part* FindPart(std::string_view name) const;
  std::uint32_t GetTriangleCount(std::size_t part) const;
};

}  // namespace hr

// Small scene helpers shared by the render tests.
#pragma once

#include <memory>
#include <vector>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/render/Material.h"
#include "engine/render/MeshPrimitives.h"
#include "engine/render/RenderWorld.h"

namespace hr::test {

// A camera at `eye` looking at `target`.
inline CameraView LookAt(const glm::vec3& eye, const glm::vec3& target = glm::vec3(0.0f)) {
  CameraView camera;
  // Up is +y, so the eye must not be straight above or below the target: the view matrix would
  // degenerate.
  camera.view = glm::lookAt(eye, target, glm::vec3(0, 1, 0));
  camera.clearColor = glm::vec4(0.0f, 0.0f, 1.0f, 1.0f);
  return camera;
}

inline glm::mat4 Place(const glm::vec3& position, const glm::vec3& scale = glm::vec3(1.0f)) {
  // Scales first, then moves: with position x = 1 and scale 2, a point at x = 0.5 lands at 2.
  return glm::scale(glm::translate(glm::mat4(1.0f), position), scale);
}

// The caller must keep the returned pointer while items use the material.
inline std::shared_ptr<Material> Unlit(const glm::vec4& color) {
  auto material = Material::Create("unlit");
  material->SetLit(false);
  material->SetColor(Material::kColor, color);
  return material;
}

inline DrawItem Item(const Mesh& mesh, const Material& material, const glm::mat4& world,
                     std::uint8_t layer = 0, bool isStatic = false) {
  DrawItem item;
  // Plain pointers that own nothing: mesh and material must outlive the item and its copies in a
  // world.
  item.mesh = &mesh;
  item.material = &material;
  item.world = world;
  item.layer = layer;
  item.isStatic = isStatic;
  return item;
}

}  // namespace hr::test

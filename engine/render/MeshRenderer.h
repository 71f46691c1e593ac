// Draws a mesh (a built-in one by name, a static model's first part, or one made in code) with
// one material per submesh.
//
//   { "type": "MeshRenderer", "model": "models/props/car.glb", "materials": ["materials/machinery/car_red.json"] }
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/Model.h"

namespace hr {

class RenderSystem;
class RenderWorld;
struct DrawItem;

class MeshRenderer final : public Component {
public:
  // [Fields]
  std::string mesh = "box";  // built-in mesh: "box", "sphere", "capsule", "cylinder", "plane", "quad"
  std::shared_ptr<Model> model;  // a .glb file without a skin; when set it is drawn instead of `mesh`
  std::vector<std::shared_ptr<Material>> materials;  // material i draws submesh i; shared, not copied;
                                                     // with a model, missing or null entries take its own
  bool castShadows = true;
  bool isStatic = false;  // never moves: merged with the other static geometry (few draw calls)

  // The first material (what the design calls "the material"); null when there is none.
  Material* GetMaterial() const { return materials.empty() ? nullptr : materials.front().get(); }
  void SetMaterial(std::shared_ptr<Material> material);
  // Draws a mesh made in code instead of the built-in one named by `mesh`.
  void SetMesh(std::shared_ptr<Mesh> customMesh);
  // The mesh drawn; null when `mesh` names no built-in mesh.
  const Mesh* GetMesh() const;

  // Adds this renderer's draw items to the frame.
  void Submit(RenderWorld& world, const RenderSystem& system) const;

  void OnEnable() override;
  void OnDisable() override;

private:
  void Resolve() const;
  // Draws each submesh of the model's part with its material (the one set here, else the model's).
  void SubmitModel(RenderWorld& world, const RenderSystem& system, DrawItem& item) const;

  std::shared_ptr<Mesh> customMesh_;
  mutable std::shared_ptr<Mesh> resolved_;
  mutable std::string resolvedName_;
  mutable const Model* resolvedModel_ = nullptr;
  mutable const Model::Part* resolvedPart_ = nullptr;  // the model's part drawn; null for a plain mesh
  mutable bool resolvedOnce_ = false;
  RenderSystem* system_ = nullptr;  // set while enabled with a render system installed
};

}  // namespace hr

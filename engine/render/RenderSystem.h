// The per-frame render step: gathers the enabled cameras, lights and mesh renderers of every
// loaded scene into a RenderWorld after the late update, and renders it (with the 2D layer that
// OnGui and the UI filled) after OnGui. Installed once as a service of the runtime.
#pragma once

#include <memory>
#include <vector>

#include "engine/core/FrameHooks.h"
#include "engine/render/FramePlan.h"
#include "engine/render/RenderWorld.h"

namespace hr {

class Camera;
class Light;
class Material;
class MeshRenderer;
class SkinnedMeshRenderer;
class Renderer;
class Runtime;

class RenderSystem {
public:
  // Registers as the runtime's RenderSystem service and hooks into its frame. Both the runtime
  // and the renderer must outlive every frame the runtime ticks with this system installed.
  RenderSystem(Runtime& runtime, Renderer& renderer);
  ~RenderSystem();
  RenderSystem(const RenderSystem&) = delete;
  RenderSystem& operator=(const RenderSystem&) = delete;

  Renderer& GetRenderer() const { return renderer_; }
  RenderWorld& GetWorld() { return world_; }
  // The 2D layer of this frame, cleared at the start of each frame: draw here from OnGui.
  Batch2D& GetOverlay() { return world_.GetOverlay(); }
  // Ambient light, fog and shadow settings that last across frames.
  Environment& GetEnvironment() { return world_.GetEnvironment(); }
  // Width and height of the drawable area in pixels (what screen-space coordinates refer to).
  glm::ivec2 GetScreenSize() const;

  // The material drawn where a renderer names none (light grey, lit), and where a material
  // could not be loaded (magenta).
  const Material& GetDefaultMaterial() const;
  const Material& GetMissingMaterial() const;

  // Components are drawn while active and enabled; they call these from OnEnable and OnDisable.
  void Add(MeshRenderer& renderer);
  void Remove(MeshRenderer& renderer);
  void Add(SkinnedMeshRenderer& renderer);
  void Remove(SkinnedMeshRenderer& renderer);
  void Add(Camera& camera);
  void Remove(Camera& camera);
  void Add(Light& light);
  void Remove(Light& light);

  // The enabled camera tagged "MainCamera", else the first enabled camera, else null.
  Camera* GetMainCamera() const;

  // What the last frame drew (also headless), for tests, scenarios and the debug overlay.
  const FrameStats& GetLastStats() const;

private:
  void Gather();
  void Draw();

  Runtime& runtime_;
  Renderer& renderer_;
  RenderWorld world_;
  bool gathered_ = false;
  FrameHook hooks_[3];  // begin the frame, gather after the late update, draw after the GUI
  // Kept in the order they were enabled, so a steady scene submits its items in a steady order.
  std::vector<MeshRenderer*> meshRenderers_;
  std::vector<SkinnedMeshRenderer*> skinnedRenderers_;
  std::vector<Camera*> cameras_;
  std::vector<Light*> lights_;
};

}  // namespace hr

/*
 * Turns registered components into a rendered frame through three runtime hooks: the world is
 * emptied at frame start, filled after the late update and handed to the renderer after the GUI.
 * Cameras, lights and renderers are held as raw pointers, so each must be removed before it is
 * destroyed. Drawing gathers by itself when the late-update step has not run.
 */
#include "engine/render/RenderSystem.h"

#include <algorithm>
#include <memory>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Renderer.h"
#include "engine/render/SkinnedMeshRenderer.h"

namespace hr {
namespace {

// The search keeps a component that registers twice from being submitted twice in a frame.
template <class T> void AddOnce(std::vector<T*>& list, T& item) {
  if (std::find(list.begin(), list.end(), &item) == list.end()) list.push_back(&item);
}

std::shared_ptr<Material> MakeDefault() {
  auto material = Material::Create("default");
  material->SetColor(Material::kColor, {0.8f, 0.8f, 0.8f, 1.0f});
  return material;
}

std::shared_ptr<Material> MakeMissing() {
  auto material = Material::Create("missing material");
  // Unlit, so the placeholder texture shows whatever lights the scene has.
  material->SetLit(false);
  material->SetTexture(Material::kMainTex, Texture::Placeholder());
  return material;
}

}  // namespace

RenderSystem::RenderSystem(Runtime& runtime, Renderer& renderer) : runtime_(runtime), renderer_(renderer) {
  runtime_.SetService<RenderSystem>(this);
  hooks_[0] = runtime_.AddFrameHook(FramePhase::BeginFrame, [this] { world_.BeginFrame(); });
  hooks_[1] = runtime_.AddFrameHook(FramePhase::AfterLateUpdate, [this] { Gather(); });
  hooks_[2] = runtime_.AddFrameHook(FramePhase::AfterGui, [this] { Draw(); });
}

RenderSystem::~RenderSystem() {
  // Clears the slot only while it still holds this system, so one installed later stays
  // registered.
  if (runtime_.GetService<RenderSystem>() == this) runtime_.SetService<RenderSystem>(nullptr);
}

glm::ivec2 RenderSystem::GetScreenSize() const { return renderer_.GetDrawableSize(); }

const Material& RenderSystem::GetDefaultMaterial() const {
  // Built on the first call, then shared by every RenderSystem until the program exits.
  static const std::shared_ptr<Material> material = MakeDefault();
  return *material;
}

const Material& RenderSystem::GetMissingMaterial() const {
  static const std::shared_ptr<Material> material = MakeMissing();
  return *material;
}

void RenderSystem::Add(MeshRenderer& renderer) { AddOnce(meshRenderers_, renderer); }
void RenderSystem::Remove(MeshRenderer& renderer) { std::erase(meshRenderers_, &renderer); }
void RenderSystem::Add(SkinnedMeshRenderer& renderer) { AddOnce(skinnedRenderers_, renderer); }
void RenderSystem::Remove(SkinnedMeshRenderer& renderer) { std::erase(skinnedRenderers_, &renderer); }
void RenderSystem::Add(Camera& camera) { AddOnce(cameras_, camera); }
void RenderSystem::Remove(Camera& camera) { std::erase(cameras_, &camera); }
void RenderSystem::Add(Light& light) { AddOnce(lights_, light); }
void RenderSystem::Remove(Light& light) { std::erase(lights_, &light); }

const FrameStats& RenderSystem::GetLastStats() const { return renderer_.GetLastStats(); }

// The order of enabling decides between several tagged cameras: with A and B both tagged,
// disabling and re-enabling A appends it behind B, so B becomes main.
Camera* RenderSystem::GetMainCamera() const {
  for (Camera* camera : cameras_) {
    if (camera->GetGameObject().CompareTag("MainCamera")) return camera;
  }
  return cameras_.empty() ? nullptr : cameras_.front();
}

void RenderSystem::Gather() {
  gathered_ = true;
  const Camera* main = GetMainCamera();
  for (const Camera* camera : cameras_) {
    CameraView view = camera->GetView();
    view.isMain = camera == main;
    world_.AddCamera(view);
  }
  for (const Light* light : lights_) world_.AddLight(light->GetData());
  for (const MeshRenderer* renderer : meshRenderers_) renderer->Submit(world_, *this);
  // With no camera at all, skinned renderers are given the world origin as the eye.
  const glm::vec3 eye = main != nullptr ? main->GetTransform().GetPosition() : glm::vec3(0.0f);
  for (SkinnedMeshRenderer* renderer : skinnedRenderers_) renderer->Submit(world_, *this, eye);
}

void RenderSystem::Draw() {
  if (!gathered_) Gather();  // a frame without the late-update phase (tests that render directly)
  renderer_.Render(world_);
  // Left set, this would make a later frame without the late-update phase draw the world that
  // BeginFrame emptied.
  gathered_ = false;
}

}  // namespace hr

/*
 * Turns a camera component's fields and transform into view data, a projection and pixel
 * conversions for drawing and picking. The conversions in both directions go through the same view
 * and projection matrices, and flip y because pixels count from the top while the viewport counts
 * from the bottom. Enabling the component adds it to the render system and disabling removes it,
 * when the runtime has that service.
 */
#include "engine/render/Camera.h"

#include <algorithm>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Registration.h"
#include "engine/core/Runtime.h"
#include "engine/core/Transform.h"
#include "engine/render/FramePlanner.h"
#include "engine/render/RenderSystem.h"

namespace hr {

// The render system's answer is final when that service exists, even if it is null. The search
// below serves runtimes without one: an active camera on the tagged object wins, otherwise the
// first camera that ForEach visits.
Camera* Camera::GetMain(Runtime& runtime) {
  if (auto* system = runtime.GetService<RenderSystem>()) return system->GetMainCamera();
  Camera* first = nullptr;
  Camera* tagged = nullptr;
  if (const GameObject* object = runtime.FindWithTag("MainCamera")) {
    for (const auto& component : object->GetComponents()) {
      auto* camera = dynamic_cast<Camera*>(component.get());
      if (camera != nullptr && camera->IsActiveAndEnabled()) {
        tagged = camera;
        break;
      }
    }
  }
  if (tagged != nullptr) return tagged;
  runtime.ForEach<Camera>([&](Camera& camera) {
    if (first == nullptr) first = &camera;
  });
  return first;
}

CameraView Camera::GetView() const {
  const Transform& transform = GetTransform();
  const Vec3 position = transform.GetPosition();
  CameraView view;
  // Cameras look along their +Z with +X to the right of the screen. GL's view space looks down
  // -Z with +X right, so the engine's left-handed axes take a mirror in x on the way there.
  view.view = glm::scale(glm::mat4(1.0f), glm::vec3(-1.0f, 1.0f, 1.0f)) *
              glm::lookAt(position, position + transform.Forward(), transform.Up());
  view.fieldOfViewDegrees = fieldOfView;
  view.nearClip = nearClip;
  view.farClip = farClip;
  view.orthographic = orthographic;
  view.orthographicSize = orthographicSize;
  view.viewport = {viewportRect.x, viewportRect.y, viewportRect.z, viewportRect.w};
  view.cullingMask = cullingMask;
  view.clear = clearMode == CameraClear::Color       ? ClearMode::Color
               : clearMode == CameraClear::DepthOnly ? ClearMode::DepthOnly
               : clearMode == CameraClear::Sky       ? ClearMode::Sky
                                                     : ClearMode::Nothing;
  view.clearColor = {clearColor.r, clearColor.g, clearColor.b, clearColor.a};
  view.depth = depth;
  return view;
}

glm::ivec2 Camera::GetScreenSize() const {
  const auto* system = GetRuntime().GetService<RenderSystem>();
  // Without a render system a fixed 1280 by 720 area is assumed, so projections and picking still
  // have a size to work with.
  return system != nullptr ? system->GetScreenSize() : glm::ivec2(1280, 720);
}

glm::mat4 Camera::GetProjection() const {
  const glm::ivec2 screen = GetScreenSize();
  // At least one pixel each way keeps the aspect ratio finite for an empty viewport. The full 1280
  // by 720 area gives about 1.78.
  const float width = std::max(viewportRect.z * static_cast<float>(screen.x), 1.0f);
  const float height = std::max(viewportRect.w * static_cast<float>(screen.y), 1.0f);
  return hr::GetProjection(GetView(), width / height);
}

Ray Camera::ScreenPointToRay(const Vec2& pixel) const {
  const glm::ivec2 screen = GetScreenSize();
  const Vec2 viewportOrigin(viewportRect.x * screen.x, viewportRect.y * screen.y);
  const Vec2 viewportSize(std::max(viewportRect.z * screen.x, 1.0f), std::max(viewportRect.w * screen.y, 1.0f));
  // Pixels count from the top; normalised device coordinates from the bottom.
  const Vec2 fromBottom(pixel.x, static_cast<float>(screen.y) - pixel.y);
  // Maps the viewport to -1..1. With a full 1280 by 720 viewport, pixel (640, 180) is 540 from the
  // bottom and becomes (0, 0.5).
  const Vec2 ndc = (fromBottom - viewportOrigin) / viewportSize * 2.0f - 1.0f;
  const glm::mat4 inverse = glm::inverse(GetProjection() * GetView().view);
  const glm::vec4 nearPoint = inverse * glm::vec4(ndc, -1.0f, 1.0f);
  const glm::vec4 farPoint = inverse * glm::vec4(ndc, 1.0f, 1.0f);
  // Dividing by w undoes the perspective. The ray starts on the near plane, not at the camera's
  // position, so orthographic cameras get parallel rays from the same code.
  const Vec3 a = Vec3(nearPoint) / nearPoint.w;
  const Vec3 b = Vec3(farPoint) / farPoint.w;
  return {a, glm::normalize(b - a)};
}

Vec3 Camera::WorldToScreenPoint(const Vec3& world) const {
  const glm::ivec2 screen = GetScreenSize();
  const glm::mat4 view = GetView().view;
  const glm::vec4 clip = GetProjection() * view * glm::vec4(world, 1.0f);
  // Keeps a point in the camera's own plane from dividing by zero. Points behind a perspective
  // camera have a negative w and land mirrored on the screen, so callers must check z before using
  // x and y.
  const float w = std::abs(clip.w) > 1e-6f ? clip.w : 1e-6f;
  const Vec2 ndc = Vec2(clip) / w;
  const Vec2 inViewport = (ndc * 0.5f + 0.5f) * Vec2(viewportRect.z * screen.x, viewportRect.w * screen.y) +
                          Vec2(viewportRect.x * screen.x, viewportRect.y * screen.y);
  // View space looks down -Z, so negating z gives a positive distance ahead of the camera.
  const float ahead = -(view * glm::vec4(world, 1.0f)).z;
  return {inViewport.x, static_cast<float>(screen.y) - inViewport.y, ahead};
}

void Camera::OnEnable() {
  if (auto* system = GetRuntime().GetService<RenderSystem>()) system->Add(*this);
}

void Camera::OnDisable() {
  if (auto* system = GetRuntime().GetService<RenderSystem>()) system->Remove(*this);
}

namespace {
// Constants within one file are initialised in order of declaration, so the enum is registered
// before the component whose clearMode field uses it.
const auto kClearMode = EnumRegistration<CameraClear>(
    "CameraClear",
    {{"Color", CameraClear::Color}, {"DepthOnly", CameraClear::DepthOnly}, {"Nothing", CameraClear::Nothing},
     {"Sky", CameraClear::Sky}});
const auto kRegistration = Registration<Camera>("Camera")
                               .Field("fieldOfView", &Camera::fieldOfView)
                               .Field("nearClip", &Camera::nearClip)
                               .Field("farClip", &Camera::farClip)
                               .Field("cullingMask", &Camera::cullingMask)
                               .Field("depth", &Camera::depth)
                               .Field("viewportRect", &Camera::viewportRect)
                               .Field("clearMode", &Camera::clearMode)
                               .Field("clearColor", &Camera::clearColor)
                               .Field("orthographic", &Camera::orthographic)
                               .Field("orthographicSize", &Camera::orthographicSize);
}  // namespace

}  // namespace hr

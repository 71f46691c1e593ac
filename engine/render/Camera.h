// A camera: draws the layers of its culling mask into its viewport rectangle, in depth order
// with the other cameras. The camera tagged "MainCamera" is the main one (shadows follow it).
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/render/RenderWorld.h"

namespace hr {

class Runtime;

// Sky: the clear colour as the horizon of a gradient sky with a far skyline (see Sky.h).
enum class CameraClear { Color, DepthOnly, Nothing, Sky };

// A ray in world space (direction of unit length).
struct Ray {
  Vec3 origin{0.0f};
  Vec3 direction{0.0f, 0.0f, 1.0f};
};

class Camera final : public Component {
public:
  // [Fields]
  float fieldOfView = 60.0f;  // vertical, degrees
  float nearClip = 0.3f;      // metres
  float farClip = 1000.0f;    // metres
  LayerMask cullingMask = LayerMask::All();
  float depth = 0.0f;  // cameras draw in increasing depth
  Vec4 viewportRect{0.0f, 0.0f, 1.0f, 1.0f};  // x, y, width, height in fractions, from bottom-left
  CameraClear clearMode = CameraClear::Color;
  Color clearColor{0.19f, 0.30f, 0.47f, 1.0f};
  bool orthographic = false;
  float orthographicSize = 5.0f;  // half the view's height, metres

  // The enabled camera tagged "MainCamera" (the first enabled camera when none is tagged), or null.
  static Camera* GetMain(Runtime& runtime);

  // This camera as the renderer takes it; `isMain` is decided by the caller.
  CameraView GetView() const;
  // The projection for the drawable area the render system draws into.
  glm::mat4 GetProjection() const;
  // The ray from the camera through a point of the drawable area (pixels, origin top-left).
  Ray ScreenPointToRay(const Vec2& pixel) const;
  // Where a world point lands in the drawable area: pixels from the top-left, and z the distance
  // in front of the camera in metres (negative behind it).
  Vec3 WorldToScreenPoint(const Vec3& world) const;

  void OnEnable() override;
  void OnDisable() override;

private:
  glm::ivec2 GetScreenSize() const;
};

}  // namespace hr

// What one frame shows: the draw items, cameras and lights gathered from the scene, the lasting
// environment (ambient, fog, shadows) and the 2D layer. The renderer reads it; it owns nothing
// but plain data and pointers to resources that must stay alive until the frame is rendered.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "engine/core/Math.h"
#include "engine/render/Batch2D.h"

namespace hr {

class Mesh;
class Material;

// Joints of one skin palette and the rows it takes (three per joint).
inline constexpr std::uint32_t kSkinPaletteJoints = 64;
inline constexpr std::uint32_t kSkinPaletteRows = kSkinPaletteJoints * 3;

// A camera draws an item when its culling mask contains the item's layer (0..31).
inline constexpr int kLayerCount = 32;

// One mesh (or one submesh of it) drawn with one material at one place.
struct DrawItem {
  const Mesh* mesh = nullptr;
  const Material* material = nullptr;
  glm::mat4 world{1.0f};      // object to world
  std::uint32_t submesh = 0;  // which submesh of the mesh
  std::uint8_t layer = 0;     // 0..31
  bool castShadows = true;
  // Static items do not move: the renderer merges them into one buffer and draws all static
  // items of a material with one call. Moving one only costs a rebuild of that buffer.
  bool isStatic = false;
  // A skinned mesh's joint palette for this frame (RenderWorld::AddSkinPalette), -1 for none.
  std::int32_t skinPalette = -1;
};

// A rectangle in fractions of the drawable area, origin bottom-left (0, 0, 1, 1 is all of it).
struct ViewportRect {
  float x = 0.0f;
  float y = 0.0f;
  float width = 1.0f;
  float height = 1.0f;
};

enum class ClearMode : std::uint8_t {
  Color,      // colour and depth
  DepthOnly,  // draws over what earlier cameras drew
  Nothing,
  Sky,        // colour and depth, then the sky behind the scene (Sky.h)
};

struct CameraView {
  glm::mat4 view{1.0f};  // world to camera; the camera looks down its -Z with +Y up
  float fieldOfViewDegrees = 60.0f;  // vertical
  float nearClip = 0.3f;             // metres
  float farClip = 1000.0f;           // metres
  bool orthographic = false;
  float orthographicSize = 5.0f;  // half the view's height in metres
  ViewportRect viewport;
  LayerMask cullingMask = LayerMask::All();
  ClearMode clear = ClearMode::Color;
  glm::vec4 clearColor{0.19f, 0.30f, 0.47f, 1.0f};
  float depth = 0.0f;   // cameras draw in increasing depth; equal depths in submission order
  bool isMain = false;  // the shadow map covers the main camera's view (else the first camera's)
};

enum class LightType : std::uint8_t { Directional, Point };

struct LightData {
  LightType type = LightType::Directional;
  glm::vec3 position{0.0f};                 // point lights
  glm::vec3 direction{0.0f, -1.0f, 0.0f};   // directional lights: where the light travels
  glm::vec3 color{1.0f};
  float intensity = 1.0f;     // multiplies colour; 0 is off
  float rangeMetres = 10.0f;  // point lights reach zero at this distance
  bool castsShadows = false;  // directional only; the first such light gets the shadow map
};

enum class FogMode : std::uint8_t { None, Linear, Exponential };

// Settings that last from frame to frame.
struct Environment {
  glm::vec3 ambientSky{0.42f, 0.47f, 0.56f};     // ambient light from above (cool sky)
  glm::vec3 ambientGround{0.24f, 0.22f, 0.20f};  // ambient light from below
  FogMode fog = FogMode::None;
  glm::vec3 fogColor{0.62f, 0.68f, 0.76f};
  float fogStartMetres = 30.0f;  // linear fog
  float fogEndMetres = 160.0f;
  float fogDensity = 0.01f;  // exponential fog, per metre
  int shadowMapSize = 1024;  // texels per side (4 MB on the software renderer; 2048 is 16 MB)
  float shadowDistanceMetres = 40.0f;  // shadows reach this far from the main camera
  float shadowStrength = 0.8f;         // 0 no shadow .. 1 black
};

class RenderWorld {
public:
  // Drops the frame's items, cameras, lights and 2D quads; the environment stays.
  void BeginFrame();

  void AddItem(const DrawItem& item) { items_.push_back(item); }
  void AddCamera(const CameraView& camera) { cameras_.push_back(camera); }
  void AddLight(const LightData& light) { lights_.push_back(light); }
  // Keeps a skinned mesh's joint matrices (model space, at most kSkinPaletteJoints) for this
  // frame and returns the palette's index for DrawItem::skinPalette.
  std::int32_t AddSkinPalette(std::span<const glm::mat4> joints);
  Batch2D& GetOverlay() { return overlay_; }
  Environment& GetEnvironment() { return environment_; }

  std::span<const DrawItem> GetItems() const { return items_; }
  std::span<const CameraView> GetCameras() const { return cameras_; }
  std::span<const LightData> GetLights() const { return lights_; }
  // Every palette of the frame, kSkinPaletteRows rows each: the matrices' first three rows.
  std::span<const glm::vec4> GetSkinRows() const { return {skinRows_.data(), skinPaletteCount_ * kSkinPaletteRows}; }
  std::uint32_t GetSkinPaletteCount() const { return skinPaletteCount_; }
  const Batch2D& GetOverlay() const { return overlay_; }
  const Environment& GetEnvironment() const { return environment_; }

private:
  std::vector<DrawItem> items_;
  std::vector<CameraView> cameras_;
  std::vector<LightData> lights_;
  std::vector<glm::vec4> skinRows_;
  std::uint32_t skinPaletteCount_ = 0;
  Batch2D overlay_;
  Environment environment_;
};

}  // namespace hr

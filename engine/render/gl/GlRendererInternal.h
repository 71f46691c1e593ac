// The GL renderer's class and the GPU copies it keeps, shared by its files: GlRenderer.cpp
// (start and shutdown), GlResources.cpp (meshes, textures, shaders and buffers on the GPU) and
// GlFrame.cpp (a frame's passes). Only engine/render/gl includes this header.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/render/Batch2D.h"
#include "engine/render/Renderer.h"
#include "engine/render/gl/GlApi.h"
#include "engine/render/gl/GlShaders.h"

namespace hr {
class Material;
class Mesh;
class Texture;
struct MaterialState;
}  // namespace hr

namespace hr::gl {

// A mesh's vertex array and buffers on the GPU, uploaded again when its revision changes.
struct GpuMesh {
  std::weak_ptr<const Mesh> owner;
  std::uint64_t revision = 0;
  GLuint vertexArray = 0;
  GLuint vertexBuffer = 0;
  GLuint indexBuffer = 0;
  GLuint skinBuffer = 0;  // joints and weights of a skinned mesh
  bool instanceArrays = true;  // the static mesh reads constant instance attributes instead
};

// A texture on the GPU, uploaded again when its revision changes.
struct GpuTexture {
  std::weak_ptr<const Texture> owner;
  std::uint64_t revision = 0;
  GLuint id = 0;
};

// The "Frame" uniform block, std140: only vec4 and mat4, so the C++ layout matches.
struct FrameUniforms {
  glm::mat4 viewProjection;
  glm::mat4 shadowMatrix;
  glm::vec4 cameraPosition;
  glm::vec4 ambientSky;
  glm::vec4 ambientGround;
  glm::vec4 fogColor;
  glm::vec4 fogParams;
  glm::vec4 shadowParams;
  glm::vec4 directionalDirection[kMaxDirectionalLights];
  glm::vec4 directionalColor[kMaxDirectionalLights];
  glm::vec4 pointPositionRange[kMaxPointLights];
  glm::vec4 pointColor[kMaxPointLights];
};

// Frames the driver may still be drawing when the next one starts. A display's present blocks
// when its queue is full; an offscreen surface's never does, and a renderer that ran ahead
// without end would keep every queued frame's buffers alive.
inline constexpr std::size_t kFramesInFlight = 2;

// A scene shader variant once asked for: built, or failed and not tried again.
struct SceneProgramSlot {
  SceneProgram program;
  bool failed = false;
};

// A byte offset into a bound buffer, as GL's pointer arguments take it.
inline const void* ByteOffset(std::size_t bytes) { return reinterpret_cast<const void*>(bytes); }

// The Renderer on an OpenGL 3.3 core or OpenGL ES 3.0 context (see CreateGlRenderer).
class GlRenderer final : public Renderer {
public:
  explicit GlRenderer(Window& window) : Renderer(window), api_(window.GetGraphicsApi()) {}
  ~GlRenderer() override;

  // Loads GL, compiles the first shaders and makes the buffers. False with the reason in `error`.
  bool Start(std::string& error);
  bool CaptureFrame(Image& out) override;
  void WaitIdle() override { Finish(); }
  bool IsHeadless() const override { return false; }
  const std::string& GetDescription() const override { return description_; }

private:
  // [Start] (GlRenderer.cpp)
  bool StartPrograms(std::string& error);
  void CreateBuffers();

  // [Resources] (GlResources.cpp)
  GpuMesh* MeshFor(const Mesh& mesh);
  GLuint TextureFor(const Texture* texture, const Texture& fallback);
  void Upload(const Texture& texture, GpuTexture& gpu);
  void Upload(const Mesh& mesh, GpuMesh& gpu);
  void SweepDeadResources();
  // The scene shader for a material under the current view's lighting (viewVariant_).
  const SceneProgram* ProgramFor(const MaterialState& material);
  const SceneProgram* ProgramFor(const SceneVariant& variant);
  const OverlayProgram* OverlayProgramFor(int textureCount);
  // The depth-only shader, the skinned one made when first asked for; null if it failed.
  const DepthProgram* DepthProgramFor(bool skinned);
  // Uses the depth shader for the batch (switching only when it changes) with `viewProjection`.
  bool UseDepthProgram(const hr::DrawBatch& batch, const glm::mat4& viewProjection);
  void EnsureShadowMap(int size);
  // The offscreen colour and depth the 3D scene draws into below full resolution, made or
  // resized to `size`. False, with one log line, when the driver cannot draw into it.
  bool EnsureSceneTarget(glm::ivec2 size);
  void ReleaseSceneTarget();
  void StreamBuffer(GLenum target, GLuint buffer, const void* data, std::size_t bytes);

  // [Frame and passes] (GlFrame.cpp)
  void Draw(const RenderWorld& world, const FramePlan& plan) override;
  void WaitForFrameSlot();
  void RenderShadow(const FramePlan& plan);
  void RenderView(const RenderWorld& world, const FramePlan& plan, const ViewPlan& view);
  void RenderDepthPrepass(const ViewPlan& view, std::span<const hr::DrawBatch> opaque, bool viewMirrored);
  // `blend` false: the quads are opaque and replace what is there (the sky), which a software
  // rasteriser fills at half the cost.
  void RenderOverlay(const Batch2D& overlay, const FramePlan& plan, bool blend = true);
  void DrawBatch(const DrawBatch& batch);
  void ApplyMaterial(const Material& material, bool mirrored, bool skinned);
  // The scene shader of a batch's material, skinned when the batch is.
  const SceneProgram* ProgramFor(const MaterialState& material, bool skinned);
  void BindMaterialTextures(const MaterialState& material);
  void FillFrameUniforms(const RenderWorld& world, const FramePlan& plan, const ViewPlan& view);
  // The scene's size at the renderer's resolution scale, and the target it is drawn into (the
  // window's own framebuffer at full size, with no offscreen target kept).
  void BeginScene(const FramePlan& plan);
  // Stretches a scaled scene over the window; the 2D layer then draws at full size.
  void EndScene(const FramePlan& plan);
  // A rectangle in window pixels, in pixels of what is being drawn into.
  PixelRect ToTarget(int x, int y, int width, int height, const FramePlan& plan) const;

  GraphicsApi api_;
  std::string description_;
  std::unordered_map<ResourceId, GpuMesh> meshes_;
  std::unordered_map<ResourceId, GpuTexture> textures_;
  std::unordered_map<std::uint32_t, SceneProgramSlot> scenePrograms_;  // by SceneVariant::Key
  SceneVariant viewVariant_;  // the lighting part, for the view being drawn
  DepthProgram depthProgram_;
  DepthProgram depthSkinnedProgram_;
  bool depthSkinnedFailed_ = false;
  const DepthProgram* boundDepth_ = nullptr;
  std::array<OverlayProgram, kOverlayTextureSlots> overlayPrograms_{};  // by texture count - 1
  std::array<bool, kOverlayTextureSlots> overlayFailed_{};
  std::array<GLsync, kFramesInFlight> frameFences_{};  // the last frames' ends, oldest next
  std::size_t nextFence_ = 0;
  GLuint frameBuffer_ = 0;  // the uniform buffer of the "Frame" block
  GLuint instanceBuffer_ = 0;
  GLuint streamIndexBuffer_ = 0;
  GLuint skinBuffer_ = 0;  // every skin palette of the frame, streamed once
  std::size_t skinPaletteBytes_ = 0;
  bool skinAligned_ = true;
  GLuint sceneFramebuffer_ = 0;  // only while the scene is drawn below full resolution
  GLuint sceneColor_ = 0;
  GLuint sceneDepth_ = 0;
  glm::ivec2 sceneSize_{0, 0};
  // What the passes draw into this moment: the scaled scene, or the window.
  glm::ivec2 target_{0, 0};
  bool sceneTargetFailed_ = false;
  GLuint shadowFramebuffer_ = 0;
  GLuint shadowTexture_ = 0;
  int shadowSize_ = 0;
  GLuint overlayVertexArray_ = 0;
  GLuint overlayVertexBuffer_ = 0;
  GLuint overlayIndexBuffer_ = 0;
  std::uint32_t overlayIndexQuads_ = 0;
  std::vector<std::uint32_t> overlayIndices_;
  std::vector<std::uint8_t> uploadScratch_;
  Batch2D sky_;  // the sky quads of the view being drawn, kept for their storage
  FrameUniforms frameUniforms_{};
  int framesSinceSweep_ = 0;
  // Per-view state cache, so runs of one material bind once.
  const Material* boundMaterial_ = nullptr;
  int boundMirrored_ = -1;
  int boundSkinned_ = -1;
};

}  // namespace hr::gl

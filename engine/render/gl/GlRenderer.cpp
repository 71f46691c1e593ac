/*
 * Draws a FramePlan with OpenGL and keeps GPU copies of the meshes, textures and shader variants
 * it needs. Start must succeed before anything is drawn: it loads the GL functions, builds the
 * basic shaders and creates the shared buffers. Each Draw waits for an older frame, streams the
 * instance and index data, then renders the shadow map, the views and the 2D overlay in that
 * order. Resources are uploaded on demand when their revision differs from the cached one, and
 * copies whose owner has died are swept now and then. The GL context has to be current throughout,
 * destruction included.
 */
#include "engine/render/gl/GlRenderer.h"

#include <SDL.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <unordered_map>

#include <glm/gtc/type_ptr.hpp>

#include "engine/core/Log.h"
#include "engine/core/Str.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture.h"
#include "engine/render/Window.h"
#include "engine/render/gl/GlApi.h"
#include "engine/render/gl/GlShaders.h"

namespace hr {
namespace {

using namespace gl;

// [SECTION] GPU copies of resources

struct GpuMesh {
  // Weak, so the cache does not keep a mesh alive; once it expires, SweepDeadResources frees the
  // GL objects.
  std::weak_ptr<const Mesh> owner;
  // Zero marks a copy not yet uploaded. A differing revision is what makes MeshFor upload.
  std::uint64_t revision = 0;
  GLuint vertexArray = 0;
  GLuint vertexBuffer = 0;
  GLuint indexBuffer = 0;
  bool instanceArrays = true;  // the static mesh reads constant instance attributes instead
};

// The texture counterpart of GpuMesh. Texture revisions start at 1, so a new entry with revision 0
// is uploaded on first use.
struct GpuTexture {
  std::weak_ptr<const Texture> owner;
  std::uint64_t revision = 0;
  GLuint id = 0;
};

// The "Frame" uniform block, std140: only vec4 and mat4, so the C++ layout matches.
struct FrameUniforms {
  // The order and array sizes must match the shader's block, because the whole struct is copied as
  // raw bytes. In std140 an array of vec4 has a 16-byte stride, the same as here.
  glm::mat4 viewProjection;
  glm::mat4 shadowMatrix;
  glm::vec4 cameraPosition;
  glm::vec4 ambientSky;
  glm::vec4 ambientGround;
  glm::vec4 fogColor;
  // x is the fog start, y is 1 / (end - start), z is the density and w is unused; the fog mode
  // travels in fogColor.w.
  glm::vec4 fogParams;
  // x is the strength, y the size of one texel in texture coordinates, z 1.5 texels in metres, and
  // w is 1 when this view reads the shadow map.
  glm::vec4 shadowParams;
  glm::vec4 directionalDirection[kMaxDirectionalLights];
  glm::vec4 directionalColor[kMaxDirectionalLights];
  glm::vec4 pointPositionRange[kMaxPointLights];
  glm::vec4 pointColor[kMaxPointLights];
};

// Counted in Draw calls: at 60 frames a second, a dead resource is freed within about two seconds.
constexpr int kSweepIntervalFrames = 120;
// Frames the driver may still be drawing when the next one starts. A display's present blocks
// when its queue is full; an offscreen surface's never does, and a renderer that ran ahead
// without end would keep every queued frame's buffers alive.
constexpr std::size_t kFramesInFlight = 2;
// Two seconds, the longest a frame waits for an earlier one before drawing anyway.
constexpr GLuint64 kFrameWaitNanoseconds = 2'000'000'000;

// A scene shader variant once asked for: built, or failed and not tried again.
struct SceneProgramSlot {
  // An id of 0 means not built; together with `failed` it separates "not tried yet" from "tried
  // and broken".
  SceneProgram program;
  bool failed = false;
};

// With a buffer bound, GL takes byte offsets through pointer parameters, so the number is passed
// as a pointer that is not dereferenced.
const void* ByteOffset(std::size_t bytes) { return reinterpret_cast<const void*>(bytes); }

// Owns every GL object it names. Members keep GL state between calls, so the passes rely on each
// other's order: FillFrameUniforms sets viewVariant_ before ProgramFor reads it, and
// boundMaterial_ is reset whenever another pass changes the program.
class GlRenderer final : public Renderer {
public:
  // Makes no GL call, as the function pointers may still be null; Start does the real setup.
  explicit GlRenderer(Window& window) : Renderer(window), api_(window.GetGraphicsApi()) {}
  ~GlRenderer() override;

  bool Start(std::string& error);
  bool CaptureFrame(Image& out) override;
  void WaitIdle() override { Finish(); }
  bool IsHeadless() const override { return false; }
  const std::string& GetDescription() const override { return description_; }

private:
  void Draw(const RenderWorld& world, const FramePlan& plan) override;

  // [Resources]
  GpuMesh* MeshFor(const Mesh& mesh);
  // May upload, which rebinds GL_TEXTURE_2D on the active unit, so callers choose the unit first.
  GLuint TextureFor(const Texture* texture, const Texture& fallback);
  void Upload(const Texture& texture, GpuTexture& gpu);
  void Upload(const Mesh& mesh, GpuMesh& gpu);
  void SweepDeadResources();
  // The scene shader for a material under the current view's lighting (viewVariant_).
  const SceneProgram* ProgramFor(const MaterialState& material);
  const SceneProgram* ProgramFor(const SceneVariant& variant);
  const OverlayProgram* OverlayProgramFor(int textureCount);
  void WaitForFrameSlot();
  void EnsureShadowMap(int size);
  void StreamBuffer(GLenum target, GLuint buffer, const void* data, std::size_t bytes);

  // [Passes]
  void RenderShadow(const FramePlan& plan);
  void RenderView(const RenderWorld& world, const FramePlan& plan, const ViewPlan& view);
  void RenderDepthPrepass(const ViewPlan& view, std::span<const hr::DrawBatch> opaque, bool viewMirrored);
  void RenderOverlay(const Batch2D& overlay, const FramePlan& plan);
  void DrawBatch(const DrawBatch& batch);
  void ApplyMaterial(const Material& material, bool mirrored);
  void FillFrameUniforms(const RenderWorld& world, const FramePlan& plan, const ViewPlan& view);

  GraphicsApi api_;
  std::string description_;
  std::unordered_map<ResourceId, GpuMesh> meshes_;
  std::unordered_map<ResourceId, GpuTexture> textures_;
  std::unordered_map<std::uint32_t, SceneProgramSlot> scenePrograms_;  // by SceneVariant::Key
  SceneVariant viewVariant_;  // the lighting part, for the view being drawn
  DepthProgram depthProgram_;
  std::array<OverlayProgram, kOverlayTextureSlots> overlayPrograms_{};  // by texture count - 1
  std::array<bool, kOverlayTextureSlots> overlayFailed_{};
  std::array<GLsync, kFramesInFlight> frameFences_{};  // the last frames' ends, oldest next
  std::size_t nextFence_ = 0;
  GLuint frameBuffer_ = 0;  // the uniform buffer of the "Frame" block
  GLuint instanceBuffer_ = 0;
  GLuint streamIndexBuffer_ = 0;
  GLuint shadowFramebuffer_ = 0;
  GLuint shadowTexture_ = 0;
  int shadowSize_ = 0;
  GLuint overlayVertexArray_ = 0;
  GLuint overlayVertexBuffer_ = 0;
  GLuint overlayIndexBuffer_ = 0;
  // Capacity of the overlay index buffer in quads, not the number drawn; it grows and is not
  // shrunk.
  std::uint32_t overlayIndexQuads_ = 0;
  std::vector<std::uint32_t> overlayIndices_;
  std::vector<std::uint8_t> uploadScratch_;
  FrameUniforms frameUniforms_{};
  int framesSinceSweep_ = 0;
  // Per-view state cache, so runs of one material bind once.
  const Material* boundMaterial_ = nullptr;
  // -1 matches neither 0 nor 1, so the next ApplyMaterial sets the winding.
  int boundMirrored_ = -1;
};

// [SECTION] Start and shutdown

bool GlRenderer::Start(std::string& error) {
  // Comes before any other GL use, since every call below goes through these pointers.
  const std::string missing = gl::Load(reinterpret_cast<ProcLoader>(&SDL_GL_GetProcAddress));
  if (!missing.empty()) {
    error = Str("the OpenGL context lacks ", missing);
    return false;
  }
  // GetString can give null, and building a std::string from null is undefined, hence the "?".
  const auto text = [](GLenum name) {
    const auto* value = reinterpret_cast<const char*>(GetString(name));
    return value != nullptr ? std::string(value) : std::string("?");
  };
  // An ES version string already begins with "OpenGL ES", so the prefix is added for desktop GL
  // only.
  description_ = Str(api_ == GraphicsApi::OpenGlEs30 ? "" : "OpenGL ", text(GL_VERSION), " on ",
                     text(GL_RENDERER));
  // The depth shader and the one-texture overlay shader are required, so a failure here ends the
  // start. Overlay shaders for more textures are built when first asked for.
  if (!BuildDepthProgram(api_, depthProgram_, error) ||
      !BuildOverlayProgram(api_, 1, overlayPrograms_[0], error)) {
    return false;
  }
  // Compile the common variant now, so a broken driver shows at start, not in the first frame.
  SceneVariant common;
  common.features = ShaderFeature::kLit;
  common.directionalLights = kMaxDirectionalLights;
  // The result stays in scenePrograms_, so a material that maps to this variant later finds it
  // ready.
  if (ProgramFor(common) == nullptr) {
    error = "the scene shader does not compile (see the log)";
    return false;
  }
  GenBuffers(1, &frameBuffer_);
  BindBuffer(GL_UNIFORM_BUFFER, frameBuffer_);
  // Reserves room without data; FillFrameUniforms overwrites the whole block for each view that
  // has batches.
  BufferData(GL_UNIFORM_BUFFER, sizeof(FrameUniforms), nullptr, GL_DYNAMIC_DRAW);
  // The indexed binding lasts, so programs that read the block at this binding point need no
  // further bind per draw.
  BindBufferBase(GL_UNIFORM_BUFFER, kFrameBlockBinding, frameBuffer_);
  GenBuffers(1, &instanceBuffer_);
  GenBuffers(1, &streamIndexBuffer_);

  GenVertexArrays(1, &overlayVertexArray_);
  GenBuffers(1, &overlayVertexBuffer_);
  GenBuffers(1, &overlayIndexBuffer_);
  BindVertexArray(overlayVertexArray_);
  // VertexAttribPointer records the buffer bound at that moment in the vertex array. RenderOverlay
  // can therefore give this buffer a new store each frame without describing the attributes again.
  BindBuffer(GL_ARRAY_BUFFER, overlayVertexBuffer_);
  EnableVertexAttribArray(kOverlayPosition);
  VertexAttribPointer(kOverlayPosition, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex2D),
                      ByteOffset(offsetof(Vertex2D, position)));
  EnableVertexAttribArray(kOverlayUv);
  VertexAttribPointer(kOverlayUv, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex2D), ByteOffset(offsetof(Vertex2D, uv)));
  EnableVertexAttribArray(kOverlayColor);
  // GL_TRUE maps the bytes to 0..1, so 255 arrives as 1.0. The texture slot below uses GL_FALSE,
  // so slot 3 arrives as 3.0.
  VertexAttribPointer(kOverlayColor, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(Vertex2D),
                      ByteOffset(offsetof(Vertex2D, color)));
  EnableVertexAttribArray(kOverlayTextureSlot);
  VertexAttribPointer(kOverlayTextureSlot, 1, GL_UNSIGNED_BYTE, GL_FALSE, sizeof(Vertex2D),
                      ByteOffset(offsetof(Vertex2D, textureSlot)));
  // Done while the overlay's vertex array is bound, so the array remembers its index buffer.
  BindBuffer(GL_ELEMENT_ARRAY_BUFFER, overlayIndexBuffer_);
  BindVertexArray(0);

  // Creates a 1x1 map so that RenderView has a depth texture to bind even when no frame has
  // enabled shadows.
  EnsureShadowMap(1);
  // Upload relies on 4 being in force outside its coverage branch.
  PixelStorei(GL_UNPACK_ALIGNMENT, 4);
  PixelStorei(GL_PACK_ALIGNMENT, 4);
  // One check covers the setup calls above, as GL keeps an error until it is read.
  const GLenum status = GetError();
  if (status != GL_NO_ERROR) {
    error = Str("OpenGL error 0x", static_cast<unsigned>(status), " while starting the renderer");
    return false;
  }
  // A software rasteriser spends its time shading pixels, so each one is shaded once.
  const std::string renderer = text(GL_RENDERER);
  // These are names that Mesa's and SwiftShader's CPU renderers report in GL_RENDERER; any other
  // name counts as hardware.
  const bool software = renderer.find("llvmpipe") != std::string::npos ||
                        renderer.find("softpipe") != std::string::npos ||
                        renderer.find("SwiftShader") != std::string::npos;
  SetDepthPrepass(software);
  Log::Info(Str("renderer: ", description_, software ? " (depth pre-pass)" : ""));
  return true;
}

// Also runs after a Start that failed, perhaps with GL pointers still null. The maps are then
// empty or the ids zero, so the loops and checks below make no call through a pointer that was not
// loaded.
GlRenderer::~GlRenderer() {
  for (auto& [id, mesh] : meshes_) {
    DeleteVertexArrays(1, &mesh.vertexArray);
    DeleteBuffers(1, &mesh.vertexBuffer);
    DeleteBuffers(1, &mesh.indexBuffer);
  }
  for (auto& [id, texture] : textures_) DeleteTextures(1, &texture.id);
  for (auto& [key, slot] : scenePrograms_) {
    // A variant that failed to build still has a slot, possibly without a program.
    if (slot.program.id != 0) DeleteProgram(slot.program.id);
  }
  if (depthProgram_.id != 0) DeleteProgram(depthProgram_.id);
  for (const OverlayProgram& program : overlayPrograms_) {
    if (program.id != 0) DeleteProgram(program.id);
  }
  for (const GLsync fence : frameFences_) {
    if (fence != nullptr) DeleteSync(fence);
  }
  const GLuint buffers[] = {frameBuffer_, instanceBuffer_, streamIndexBuffer_, overlayVertexBuffer_,
                            overlayIndexBuffer_};
  for (GLuint buffer : buffers) {
    if (buffer != 0) DeleteBuffers(1, &buffer);
  }
  if (overlayVertexArray_ != 0) DeleteVertexArrays(1, &overlayVertexArray_);
  if (shadowFramebuffer_ != 0) DeleteFramebuffers(1, &shadowFramebuffer_);
  if (shadowTexture_ != 0) DeleteTextures(1, &shadowTexture_);
}

// [SECTION] Resources

const SceneProgram* GlRenderer::ProgramFor(const MaterialState& material) {
  // Each variant costs the software rasteriser about 1.5 MB of compiled code and compiler state,
  // so choices that cost a draw next to nothing are not variants: the emission colour is always
  // added (black adds nothing), every sun slot is always lit (an unused one is black, see
  // FillFrameUniforms), and world-space coordinates only matter to a material that samples a map.
  SceneVariant variant;
  variant.features = material.shaderFeatures;
  variant.mainTex = material.mainTex != nullptr;
  // A map multiplied by a black emission colour adds nothing, so it does not ask for a variant of
  // its own.
  variant.emissionMap = material.emissionMap != nullptr && glm::vec3(material.emissionColor) != glm::vec3(0.0f);
  const bool samplesMaps = variant.mainTex || variant.emissionMap ||
                           (material.shaderFeatures & (ShaderFeature::kDetailMulX2 | ShaderFeature::kNormalMap)) != 0;
  // Dropping the flag lets a material without maps share the program of an otherwise equal one.
  if (!samplesMaps) variant.features &= ~ShaderFeature::kWorldUv;
  variant.fog = viewVariant_.fog;
  // An unlit material leaves the light and shadow fields at their defaults, so views with
  // different lights share one program for it.
  if (material.shaderFeatures & ShaderFeature::kLit) {
    variant.specular = material.glossiness > 0.0f;
    variant.directionalLights = viewVariant_.directionalLights;
    variant.pointLights = viewVariant_.pointLights;
    variant.shadow = viewVariant_.shadow;
  }
  return ProgramFor(variant);
}

const SceneProgram* GlRenderer::ProgramFor(const SceneVariant& variant) {
  // Creates an empty slot on first request. References into an unordered_map survive rehashing and
  // no slot is erased, so the pointer returned stays valid for the renderer's life.
  SceneProgramSlot& slot = scenePrograms_[variant.Key()];
  if (slot.program.id != 0) return &slot.program;
  if (slot.failed) return nullptr;
  std::string error;
  if (!BuildSceneProgram(api_, variant, slot.program, error)) {
    // Remembering the failure avoids a recompile and a log line for every later batch and frame.
    slot.failed = true;
    Log::Error(Str("scene shader variant ", variant.Key(), " does not compile; its materials are not drawn: ",
                   error));
    return nullptr;
  }
  return &slot.program;
}

const OverlayProgram* GlRenderer::OverlayProgramFor(int textureCount) {
  // Counts outside the range are pulled in: 0 uses the one-texture shader. The index is one less,
  // so 3 textures use slot 2.
  const int count = std::clamp(textureCount, 1, kOverlayTextureSlots);
  const auto slot = static_cast<std::size_t>(count - 1);
  OverlayProgram& program = overlayPrograms_[slot];
  if (program.id != 0) return &program;
  if (overlayFailed_[slot]) return nullptr;
  std::string error;
  if (!BuildOverlayProgram(api_, count, program, error)) {
    overlayFailed_[slot] = true;
    Log::Error(Str("the 2D shader for ", count, " textures does not compile; those draws are skipped: ", error));
    return nullptr;
  }
  return &program;
}

void GlRenderer::WaitForFrameSlot() {
  // nextFence_ points at the oldest fence. With two slots, frame 0 fills slot 0, frame 1 fills
  // slot 1, and frame 2 waits here on frame 0 before reusing slot 0. An empty slot, as in the
  // first two frames, needs no wait.
  GLsync& fence = frameFences_[nextFence_];
  if (fence == nullptr) return;
  // A wait that times out goes on drawing: a slow frame must not stop the game.
  ClientWaitSync(fence, GL_SYNC_FLUSH_COMMANDS_BIT, kFrameWaitNanoseconds);
  // Deleted after a timeout too, because Draw stores a new fence in this slot at the end of the
  // frame.
  DeleteSync(fence);
  fence = nullptr;
}

// Sends all pixels and the sampling together, since both share one revision. TexImage2D replaces
// the store, so an image of another size needs no new texture id.
void GlRenderer::Upload(const Texture& texture, GpuTexture& gpu) {
  if (gpu.id == 0) GenTextures(1, &gpu.id);
  gpu.owner = texture.weak_from_this();
  gpu.revision = texture.GetRevision();
  BindTexture(GL_TEXTURE_2D, gpu.id);
  if (texture.GetFormat() == TextureFormat::Coverage8) {
    // One channel, read as white with the coverage in alpha: the 2D shader samples it like RGBA.
    PixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // Coverage rows have no padding: at the default alignment of 4, a texture 5 wide would be read
    // as 8 bytes per row and come out skewed. RGBA rows are multiples of 4 already, so the other
    // branch needs no change.
    TexImage2D(GL_TEXTURE_2D, 0, GL_R8, texture.GetWidth(), texture.GetHeight(), 0, GL_RED, GL_UNSIGNED_BYTE,
               texture.GetCoverage().data());
    PixelStorei(GL_UNPACK_ALIGNMENT, 4);
    TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_R, GL_ONE);
    TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_G, GL_ONE);
    TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_B, GL_ONE);
    TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_A, GL_RED);
  } else {
    const Image& image = texture.GetImage();
    TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, image.width, image.height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
               image.pixels.data());
  }
  const TextureSampling& sampling = texture.GetSampling();
  const GLint wrap = sampling.wrap == TextureWrap::Repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
  TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
  TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
  switch (sampling.filter) {
    case TextureFilter::Nearest:
      TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
      TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
      break;
    case TextureFilter::Bilinear:
      TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
      TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
      break;
    case TextureFilter::Trilinear:
      TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
      TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
      // Follows the upload of level 0, from which the smaller levels are made. Without them a
      // texture with a mipmap filter is incomplete and does not sample its pixels.
      GenerateMipmap(GL_TEXTURE_2D);
      break;
  }
}

GLuint GlRenderer::TextureFor(const Texture* texture, const Texture& fallback) {
  const Texture& chosen = texture != nullptr ? *texture : fallback;
  // A texture not seen before gets an entry with id 0 and revision 0, which the next line turns
  // into an upload.
  GpuTexture& gpu = textures_[chosen.GetId()];
  if (gpu.revision != chosen.GetRevision()) Upload(chosen, gpu);
  return gpu.id;
}

// The first upload builds the vertex array and its layout; later ones replace just the buffer
// contents, because the layout refers to buffer ids that do not change.
void GlRenderer::Upload(const Mesh& mesh, GpuMesh& gpu) {
  if (gpu.vertexArray == 0) {
    GenVertexArrays(1, &gpu.vertexArray);
    GenBuffers(1, &gpu.vertexBuffer);
    GenBuffers(1, &gpu.indexBuffer);
    BindVertexArray(gpu.vertexArray);
    BindBuffer(GL_ARRAY_BUFFER, gpu.vertexBuffer);
    EnableVertexAttribArray(kPosition);
    VertexAttribPointer(kPosition, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex), ByteOffset(offsetof(Vertex, position)));
    EnableVertexAttribArray(kNormal);
    VertexAttribPointer(kNormal, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex), ByteOffset(offsetof(Vertex, normal)));
    EnableVertexAttribArray(kUv);
    VertexAttribPointer(kUv, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), ByteOffset(offsetof(Vertex, uv)));
    EnableVertexAttribArray(kColor);
    VertexAttribPointer(kColor, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(Vertex), ByteOffset(offsetof(Vertex, color)));
    // Takes the three transform rows and three normal columns as six consecutive locations, so
    // kInstanceNormal0 has to be kInstanceRow0 + 3. Their pointers are set in DrawBatch, as they
    // depend on the batch.
    for (GLuint i = 0; i < 6; ++i) {
      EnableVertexAttribArray(kInstanceRow0 + i);
      VertexAttribDivisor(kInstanceRow0 + i, 1);
    }
    gpu.instanceArrays = true;
  } else {
    // Bound before the index buffer below, or that bind would be recorded in whatever vertex array
    // was current.
    BindVertexArray(gpu.vertexArray);
  }
  gpu.owner = mesh.weak_from_this();
  gpu.revision = mesh.GetRevision();
  const auto vertices = mesh.GetVertices();
  const auto indices = mesh.GetIndices();
  BindBuffer(GL_ARRAY_BUFFER, gpu.vertexBuffer);
  BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size_bytes()), vertices.data(), GL_STATIC_DRAW);
  BindBuffer(GL_ELEMENT_ARRAY_BUFFER, gpu.indexBuffer);
  BufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size_bytes()), indices.data(),
             GL_STATIC_DRAW);
}

GpuMesh* GlRenderer::MeshFor(const Mesh& mesh) {
  GpuMesh& gpu = meshes_[mesh.GetId()];
  // Compared on each draw, so a mesh changed between frames is refreshed the next time a batch
  // uses it.
  if (gpu.revision != mesh.GetRevision()) Upload(mesh, gpu);
  return &gpu;
}

// Runs at the start of a frame, before any pointer into meshes_ is taken, because erasing an entry
// would leave such a pointer dangling. GL itself keeps deleted objects until the commands using
// them have finished.
void GlRenderer::SweepDeadResources() {
  for (auto it = meshes_.begin(); it != meshes_.end();) {
    if (!it->second.owner.expired()) {
      ++it;
      continue;
    }
    DeleteVertexArrays(1, &it->second.vertexArray);
    DeleteBuffers(1, &it->second.vertexBuffer);
    DeleteBuffers(1, &it->second.indexBuffer);
    // erase returns the next entry, so the loop does not advance the iterator itself here.
    it = meshes_.erase(it);
  }
  for (auto it = textures_.begin(); it != textures_.end();) {
    if (!it->second.owner.expired()) {
      ++it;
      continue;
    }
    DeleteTextures(1, &it->second.id);
    it = textures_.erase(it);
  }
}

void GlRenderer::EnsureShadowMap(int size) {
  // The store is rebuilt only on a change of size. shadowSize_ starts at 0, so the call from Start
  // creates the map.
  if (size == shadowSize_) return;
  shadowSize_ = size;
  if (shadowTexture_ == 0) GenTextures(1, &shadowTexture_);
  BindTexture(GL_TEXTURE_2D, shadowTexture_);
  TexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, size, size, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, nullptr);
  TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  // Makes the sampler compare a reference depth with the stored one and return the result, where
  // the reference passes if it is not farther. Linear filtering can then blend neighbouring
  // results into a softer edge.
  TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
  TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
  if (shadowFramebuffer_ == 0) GenFramebuffers(1, &shadowFramebuffer_);
  BindFramebuffer(GL_FRAMEBUFFER, shadowFramebuffer_);
  FramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowTexture_, 0);
  const GLenum none = GL_NONE;
  // The framebuffer has no colour attachment, so colour drawing and reading are switched off; both
  // settings belong to this framebuffer and leave the window's alone.
  DrawBuffers(1, &none);
  ReadBuffer(GL_NONE);
  if (CheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
    Log::WarnOnce("render:shadow-fbo", Str("shadow map of ", size, " texels cannot be drawn into; no shadows"));
  }
  BindFramebuffer(GL_FRAMEBUFFER, 0);
}

void GlRenderer::StreamBuffer(GLenum target, GLuint buffer, const void* data, std::size_t bytes) {
  BindBuffer(target, buffer);
  // A fresh store each frame: the driver never waits for the previous frame's draws.
  BufferData(target, static_cast<GLsizeiptr>(bytes), data, GL_STREAM_DRAW);
}

// [SECTION] Frame

void GlRenderer::Draw(const RenderWorld& world, const FramePlan& plan) {
  // Before any upload or streaming, so the limit on queued frames also limits the buffers they
  // hold.
  WaitForFrameSlot();
  if (++framesSinceSweep_ >= kSweepIntervalFrames) {
    framesSinceSweep_ = 0;
    SweepDeadResources();
  }
  // An index buffer bound while a mesh's vertex array is current would replace that mesh's own, so
  // none is left bound during the streaming below.
  BindVertexArray(0);
  if (!plan.instances.empty()) {
    StreamBuffer(GL_ARRAY_BUFFER, instanceBuffer_, plan.instances.data(),
                 plan.instances.size() * sizeof(InstanceData));
  }
  if (!plan.streamIndices.empty()) {
    StreamBuffer(GL_ELEMENT_ARRAY_BUFFER, streamIndexBuffer_, plan.streamIndices.data(),
                 plan.streamIndices.size() * sizeof(std::uint32_t));
  }
  // The static mesh draws with one world transform: the identity, as constant attributes.
  VertexAttrib4f(kInstanceRow0 + 0, 1, 0, 0, 0);
  // Together the rows form a 3x4 matrix with zero translation in the last column. Constant
  // attributes are context state, not vertex array state, so setting them once serves every static
  // batch of the frame.
  VertexAttrib4f(kInstanceRow0 + 1, 0, 1, 0, 0);
  VertexAttrib4f(kInstanceRow0 + 2, 0, 0, 1, 0);
  VertexAttrib3f(kInstanceNormal0 + 0, 1, 0, 0);
  VertexAttrib3f(kInstanceNormal0 + 1, 0, 1, 0);
  VertexAttrib3f(kInstanceNormal0 + 2, 0, 0, 1);

  // Runs before the views, which sample the finished map.
  if (plan.shadow.enabled) {
    EnsureShadowMap(plan.shadow.mapSize);
    RenderShadow(plan);
  }
  BindFramebuffer(GL_FRAMEBUFFER, 0);
  for (const ViewPlan& view : plan.views) RenderView(world, plan, view);
  RenderOverlay(world.GetOverlay(), plan);
  BindVertexArray(0);
  // Placed after the last draw, so it signals when the GPU has finished this frame's drawing.
  frameFences_[nextFence_] = FenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
  nextFence_ = (nextFence_ + 1) % kFramesInFlight;

  // Reads one recorded error per frame, and each code is logged once, so a fault that repeats does
  // not flood the log.
  const GLenum status = GetError();
  if (status != GL_NO_ERROR) {
    Log::WarnOnce(Str("render:gl-error:", status), Str("OpenGL error 0x", static_cast<unsigned>(status),
                                                       " during a frame"));
  }
}

// Expects the program to be bound already; the shadow pass, the pre-pass and the shading pass
// share it. MeshFor comes first since an upload changes the bound vertex array, which is then
// bound again here.
void GlRenderer::DrawBatch(const hr::DrawBatch& batch) {
  GpuMesh* gpu = MeshFor(*batch.mesh);
  if (batch.indexCount == 0) return;
  BindVertexArray(gpu->vertexArray);
  if (batch.kind == BatchKind::Static) {
    if (gpu->instanceArrays) {
      // With the arrays off, the shader reads the identity set in Draw. The instanced path does
      // not turn them back on, so a mesh drawn as Static must stay Static.
      for (GLuint i = 0; i < 6; ++i) DisableVertexAttribArray(kInstanceRow0 + i);
      gpu->instanceArrays = false;
    }
    // Static batches take their indices from the frame's stream, not from the mesh. A firstIndex
    // of 300 starts 1200 bytes in.
    BindBuffer(GL_ELEMENT_ARRAY_BUFFER, streamIndexBuffer_);
    DrawElements(GL_TRIANGLES, static_cast<GLsizei>(batch.indexCount), GL_UNSIGNED_INT,
                 ByteOffset(batch.firstIndex * sizeof(std::uint32_t)));
    return;
  }
  BindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
  // GL 3.3 and ES 3.0 have no base-instance draw, so the attribute pointers are moved to the
  // batch's first instance instead. Row 2 then lies a further 32 bytes past row 0.
  const std::size_t base = batch.firstInstance * sizeof(InstanceData);
  for (GLuint r = 0; r < 3; ++r) {
    VertexAttribPointer(kInstanceRow0 + r, 4, GL_FLOAT, GL_FALSE, sizeof(InstanceData),
                        ByteOffset(base + offsetof(InstanceData, rows) + r * sizeof(glm::vec4)));
    VertexAttribPointer(kInstanceNormal0 + r, 3, GL_FLOAT, GL_FALSE, sizeof(InstanceData),
                        ByteOffset(base + offsetof(InstanceData, normalColumns) + r * sizeof(glm::vec3)));
  }
  DrawElementsInstanced(GL_TRIANGLES, static_cast<GLsizei>(batch.indexCount), GL_UNSIGNED_INT,
                        ByteOffset(batch.firstIndex * sizeof(std::uint32_t)),
                        static_cast<GLsizei>(batch.instanceCount));
}

void GlRenderer::RenderShadow(const FramePlan& plan) {
  BindFramebuffer(GL_FRAMEBUFFER, shadowFramebuffer_);
  Viewport(0, 0, shadowSize_, shadowSize_);
  // Clear obeys the scissor and the depth mask, so both are set before it; otherwise part of the
  // old map could remain.
  Disable(GL_SCISSOR_TEST);
  Disable(GL_BLEND);
  Enable(GL_DEPTH_TEST);
  DepthFunc(GL_LEQUAL);
  DepthMask(GL_TRUE);
  Clear(GL_DEPTH_BUFFER_BIT);
  // Both faces: single-sided planes must cast too. The slope-scaled offset keeps lit faces
  // clear of their own shadow.
  Disable(GL_CULL_FACE);
  Enable(GL_POLYGON_OFFSET_FILL);
  // Pushes stored depth away from the light by twice the polygon's depth slope plus four of the
  // smallest depth steps.
  PolygonOffset(2.0f, 4.0f);
  UseProgram(depthProgram_.id);
  UniformMatrix4fv(depthProgram_.viewProjection, 1, GL_FALSE, glm::value_ptr(plan.shadow.viewProjection));
  for (const hr::DrawBatch& batch : plan.GetShadowBatches()) DrawBatch(batch);
  Disable(GL_POLYGON_OFFSET_FILL);
  BindFramebuffer(GL_FRAMEBUFFER, 0);
}

// Fills the shared block for one view and sets viewVariant_, so it has to run before the view's
// materials choose their programs.
void GlRenderer::FillFrameUniforms(const RenderWorld& world, const FramePlan& plan, const ViewPlan& view) {
  const Environment& environment = world.GetEnvironment();
  const auto lights = world.GetLights();
  FrameUniforms& u = frameUniforms_;
  u.viewProjection = view.viewProjection;
  // Maps clip coordinates from -1..1 to texture coordinates and depth in 0..1: -1 gives -0.5 + 0.5
  // = 0 and 1 gives 1. The columns are listed in turn, so the last is the offset, and it
  // multiplies from the left to act after the projection.
  const glm::mat4 toTexture(glm::vec4(0.5f, 0, 0, 0), glm::vec4(0, 0.5f, 0, 0), glm::vec4(0, 0, 0.5f, 0),
                            glm::vec4(0.5f, 0.5f, 0.5f, 1.0f));
  u.shadowMatrix = toTexture * plan.shadow.viewProjection;
  u.cameraPosition = glm::vec4(view.position, 1.0f);
  u.ambientSky = glm::vec4(environment.ambientSky, 1.0f);
  u.ambientGround = glm::vec4(environment.ambientGround, 1.0f);
  u.fogColor = glm::vec4(environment.fogColor, static_cast<float>(environment.fog));
  // The floor avoids dividing by zero or a negative span. Fog from 10 to 60 metres gives 1/50 =
  // 0.02; equal start and end give 1000, nearly a hard edge.
  const float span = std::max(environment.fogEndMetres - environment.fogStartMetres, 0.001f);
  u.fogParams = glm::vec4(environment.fogStartMetres, 1.0f / span, environment.fogDensity, 0.0f);
  u.shadowParams = glm::vec4(std::clamp(environment.shadowStrength, 0.0f, 1.0f),
                             plan.shadow.mapSize > 0 ? 1.0f / static_cast<float>(plan.shadow.mapSize) : 0.0f,
                             plan.shadow.texelMetres * 1.5f, plan.shadow.enabled ? 1.0f : 0.0f);
  for (int i = 0; i < view.directionalLightCount; ++i) {
    const LightData& light = lights[view.directionalLights[i]];
    const float length = glm::length(light.direction);
    // The block holds the unit direction towards the light, the reverse of its travel: (0, -2, 0)
    // becomes (0, 1, 0). A zero direction would divide by zero, so it counts as light from
    // straight above.
    const glm::vec3 towards = length > 0.0f ? -light.direction / length : glm::vec3(0, 1, 0);
    u.directionalDirection[i] = glm::vec4(towards, 0.0f);
    u.directionalColor[i] = glm::vec4(light.color * light.intensity, 1.0f);
  }
  // Every lit variant has all the sun slots (ProgramFor): the unused ones add nothing.
  for (int i = view.directionalLightCount; i < kMaxDirectionalLights; ++i) {
    u.directionalDirection[i] = glm::vec4(0.0f, 1.0f, 0.0f, 0.0f);
    u.directionalColor[i] = glm::vec4(0.0f);
  }
  for (int i = 0; i < view.pointLightCount; ++i) {
    const LightData& light = lights[view.pointLights[i]];
    u.pointPositionRange[i] = glm::vec4(light.position, light.rangeMetres);
    u.pointColor[i] = glm::vec4(light.color * light.intensity, 1.0f);
  }
  // The variant's extra lights up to its step add nothing.
  const int pointStep = PointLightStep(view.pointLightCount);
  for (int i = view.pointLightCount; i < pointStep; ++i) {
    // The range is 1 rather than 0, so these slots hold a usable range although their colour is
    // black.
    u.pointPositionRange[i] = glm::vec4(0.0f, 0.0f, 0.0f, 1.0f);
    u.pointColor[i] = glm::vec4(0.0f);
  }
  // A view without a shadowed sun must not read the map through slot 0.
  if (plan.shadow.enabled && (view.directionalLightCount == 0 ||
                              view.directionalLights[0] != plan.shadow.lightIndex)) {
    u.shadowParams.w = 0.0f;
  }
  // Starts from defaults so nothing from the previous view leaks in; ProgramFor adds the
  // material's part.
  viewVariant_ = SceneVariant{};
  viewVariant_.directionalLights = kMaxDirectionalLights;
  viewVariant_.pointLights = pointStep;
  viewVariant_.shadow = u.shadowParams.w > 0.5f;
  viewVariant_.fog = static_cast<int>(environment.fog);
  BindBuffer(GL_UNIFORM_BUFFER, frameBuffer_);
  // Overwriting the same buffer for each view works because GL keeps command order: draws issued
  // earlier still see the earlier contents.
  BufferSubData(GL_UNIFORM_BUFFER, 0, sizeof(FrameUniforms), &u);
}

void GlRenderer::ApplyMaterial(const Material& material, bool mirrored) {
  const int mirroredFlag = mirrored ? 1 : 0;
  // Winding is tracked apart from the material, as batches of one material may differ in
  // mirroring.
  if (boundMirrored_ != mirroredFlag) {
    FrontFace(mirrored ? GL_CW : GL_CCW);
    boundMirrored_ = mirroredFlag;
  }
  // Compares addresses, not contents, so a material has to stay unchanged while a view is being
  // drawn.
  if (boundMaterial_ == &material) return;
  boundMaterial_ = &material;
  const MaterialState& s = material.GetState();
  const SceneProgram* program = ProgramFor(s);
  // The material counts as bound although nothing was set; RenderView makes the same ProgramFor
  // check and skips its batches.
  if (program == nullptr) return;
  UseProgram(program->id);
  Uniform4f(program->color, s.color.r, s.color.g, s.color.b, s.color.a);
  Uniform4f(program->emissionColor, s.emissionColor.r, s.emissionColor.g, s.emissionColor.b, s.emissionColor.a);
  const glm::vec4& main = s.mainTexScaleOffset;
  Uniform4f(program->mainTexScaleOffset, main.x, main.y, main.z, main.w);
  const glm::vec4& detail = s.detailScaleOffset;
  Uniform4f(program->detailScaleOffset, detail.x, detail.y, detail.z, detail.w);
  Uniform1f(program->glossiness, s.glossiness);
  Uniform1f(program->bumpScale, s.bumpScale);
  Uniform1f(program->doubleSided, s.doubleSided ? 1.0f : 0.0f);
  Uniform1f(program->additive, s.blend == BlendMode::Additive ? 1.0f : 0.0f);

  // The unit is chosen before TextureFor runs, because an upload in there binds its texture to the
  // active unit. The outer BindTexture then puts the wanted texture on that same unit.
  ActiveTexture(GL_TEXTURE0 + kMainTexUnit);
  BindTexture(GL_TEXTURE_2D, TextureFor(s.mainTex, *Texture::White()));
  if (s.shaderFeatures & ShaderFeature::kDetailMulX2) {
    ActiveTexture(GL_TEXTURE0 + kDetailUnit);
    BindTexture(GL_TEXTURE_2D, TextureFor(s.detailAlbedoMap, *Texture::NeutralDetail()));
  }
  if (s.shaderFeatures & ShaderFeature::kNormalMap) {
    ActiveTexture(GL_TEXTURE0 + kBumpUnit);
    BindTexture(GL_TEXTURE_2D, TextureFor(s.bumpMap, *Texture::FlatNormal()));
  }
  ActiveTexture(GL_TEXTURE0 + kEmissionUnit);
  BindTexture(GL_TEXTURE_2D, TextureFor(s.emissionMap, *Texture::White()));

  switch (s.blend) {
    case BlendMode::Opaque:
      Disable(GL_BLEND);
      DepthMask(GL_TRUE);
      break;
    case BlendMode::Transparent:
      Enable(GL_BLEND);
      // Alpha has factors of its own so that an opaque target stays opaque: source alpha 0.25 over
      // 1 gives 0.25 + 0.75 = 1, where the colour factors would give 0.0625 + 0.75.
      BlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
      // Blended surfaces test depth but do not write it, so they do not hide others drawn after
      // them.
      DepthMask(GL_FALSE);
      break;
    case BlendMode::Additive:
      Enable(GL_BLEND);
      // Adds colour scaled by alpha and leaves the target's alpha as it was.
      BlendFuncSeparate(GL_SRC_ALPHA, GL_ONE, GL_ZERO, GL_ONE);
      DepthMask(GL_FALSE);
      break;
  }
  if (s.doubleSided) {
    Disable(GL_CULL_FACE);
  } else {
    Enable(GL_CULL_FACE);
    CullFace(GL_BACK);
  }
}

void GlRenderer::RenderView(const RenderWorld& world, const FramePlan& plan, const ViewPlan& view) {
  const PixelRect& r = view.viewport;
  Viewport(r.x, r.y, r.width, r.height);
  if (view.clear != ClearMode::Nothing) {
    // Clear ignores the viewport, so the scissor keeps it inside this view's rectangle and spares
    // the other views.
    Enable(GL_SCISSOR_TEST);
    Scissor(r.x, r.y, r.width, r.height);
    // Clear also obeys the write masks, which an earlier blended material or pass may have turned
    // off.
    DepthMask(GL_TRUE);
    ColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    GLbitfield bits = GL_DEPTH_BUFFER_BIT;
    if (view.clear == ClearMode::Color) {
      ClearColor(view.clearColor.r, view.clearColor.g, view.clearColor.b, 1.0f);
      bits |= GL_COLOR_BUFFER_BIT;
    }
    Clear(bits);
    Disable(GL_SCISSOR_TEST);
  }
  // The view's index comes from its address, so `view` has to be an element of plan.views and not
  // a copy.
  const auto batches = plan.GetViewBatches(static_cast<std::size_t>(&view - plan.views.data()));
  // A view with nothing to draw has still been cleared.
  if (batches.empty()) return;
  FillFrameUniforms(world, plan, view);
  Enable(GL_DEPTH_TEST);
  // With LEQUAL, a surface whose depth the pre-pass already stored can pass the test at equal
  // depth; LESS would reject it.
  DepthFunc(GL_LEQUAL);
  ActiveTexture(GL_TEXTURE0 + kShadowUnit);
  BindTexture(GL_TEXTURE_2D, shadowTexture_);
  // Forces full state for the first batch: the same material may need another program under this
  // view's lights.
  boundMaterial_ = nullptr;
  boundMirrored_ = -1;
  // A view that mirrors (the engine's cameras do: +X is screen right while looking along +Z)
  // turns every front face around, as a mirrored item does.
  const bool viewMirrored = glm::determinant(glm::mat3(view.view)) < 0.0f;
  // Takes the first opaqueBatchCount batches, so the plan has to list the opaque ones ahead of the
  // blended ones.
  if (view.depthPrepass) RenderDepthPrepass(view, batches.first(view.opaqueBatchCount), viewMirrored);
  for (const hr::DrawBatch& batch : batches) {
    // Two mirrorings cancel: a mirrored item in a mirrored view compares true with true and keeps
    // the usual counter-clockwise front.
    ApplyMaterial(*batch.material, batch.mirrored != viewMirrored);
    if (ProgramFor(batch.material->GetState()) == nullptr) continue;
    DrawBatch(batch);
  }
  FrontFace(GL_CCW);
  DepthMask(GL_TRUE);
  Disable(GL_BLEND);
}

void GlRenderer::RenderDepthPrepass(const ViewPlan& view, std::span<const hr::DrawBatch> opaque,
                                    bool viewMirrored) {
  // Only depth is written here; the mask is opened again at the end, or the shading pass would
  // draw nothing visible.
  ColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
  Disable(GL_BLEND);
  DepthMask(GL_TRUE);
  UseProgram(depthProgram_.id);
  UniformMatrix4fv(depthProgram_.viewProjection, 1, GL_FALSE, glm::value_ptr(view.viewProjection));
  for (const hr::DrawBatch& batch : opaque) {
    const MaterialState& material = batch.material->GetState();
    // What the shading pass will not draw must not hide what lies behind it.
    if (ProgramFor(material) == nullptr) continue;
    // Follows the same culling and winding rules as ApplyMaterial, so that both passes cover the
    // same faces.
    if (material.doubleSided) {
      Disable(GL_CULL_FACE);
    } else {
      Enable(GL_CULL_FACE);
      CullFace(GL_BACK);
    }
    FrontFace(batch.mirrored != viewMirrored ? GL_CW : GL_CCW);
    DrawBatch(batch);
  }
  ColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  // The shading pass sets its own winding and program per material.
  boundMaterial_ = nullptr;
  boundMirrored_ = -1;
}

void GlRenderer::RenderOverlay(const Batch2D& overlay, const FramePlan& plan) {
  const auto segments = overlay.GetSegments();
  if (segments.empty()) return;
  const std::uint32_t quads = overlay.GetQuadCount();
  // Bound before the index buffer is touched, since that binding is stored in the vertex array.
  BindVertexArray(overlayVertexArray_);
  if (quads > overlayIndexQuads_) {
    // Doubling keeps rebuilds rare: with room for 64 quads, 100 gives max(100, 128) = 128. The
    // index pattern is the same for any content, so it is rebuilt only when it must grow.
    overlayIndexQuads_ = std::max(quads, overlayIndexQuads_ * 2);
    overlayIndices_.clear();
    for (std::uint32_t q = 0; q < overlayIndexQuads_; ++q) {
      const std::uint32_t v = q * 4;
      // Two triangles share the diagonal between corners 0 and 2: quad 2 starts at vertex 8 and
      // gives 8, 9, 10 and 10, 11, 8. The four corners must therefore go round the quad in order.
      overlayIndices_.insert(overlayIndices_.end(), {v, v + 1, v + 2, v + 2, v + 3, v});
    }
    BindBuffer(GL_ELEMENT_ARRAY_BUFFER, overlayIndexBuffer_);
    BufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(overlayIndices_.size() * sizeof(std::uint32_t)),
               overlayIndices_.data(), GL_STATIC_DRAW);
  }
  const auto vertices = overlay.GetVertices();
  StreamBuffer(GL_ARRAY_BUFFER, overlayVertexBuffer_, vertices.data(), vertices.size_bytes());

  // The last view may have left a smaller viewport; the overlay covers the whole drawable.
  Viewport(0, 0, plan.drawableWidth, plan.drawableHeight);
  // Overlay quads cover each other in drawing order, and either winding is accepted.
  Disable(GL_DEPTH_TEST);
  DepthMask(GL_FALSE);
  Disable(GL_CULL_FACE);
  Enable(GL_BLEND);
  BlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  const OverlayProgram* bound = nullptr;
  for (const Batch2DSegment& segment : segments) {
    const OverlayProgram* program = OverlayProgramFor(segment.textureCount);
    if (program == nullptr) continue;
    // The screen size is a uniform of each program, so it is set on every switch.
    if (program != bound) {
      UseProgram(program->id);
      Uniform2f(program->screenSize, static_cast<float>(plan.drawableWidth),
                static_cast<float>(plan.drawableHeight));
      bound = program;
    }
    if (segment.clipped) {
      // Clip rectangles count rows from the top, GL's scissor from the bottom.
      const int left = static_cast<int>(std::floor(segment.clip.x));
      // Rounding goes outwards so partly covered pixels are kept: edges at 10.4 and 20.2 become 10
      // and 21.
      const int top = static_cast<int>(std::floor(segment.clip.y));
      const int right = static_cast<int>(std::ceil(segment.clip.GetRight()));
      const int bottom = static_cast<int>(std::ceil(segment.clip.GetBottom()));
      Enable(GL_SCISSOR_TEST);
      // In a drawable 720 high, a clip ending at row 100 starts at 720 - 100 = 620 from the
      // bottom. An inverted rectangle gets size 0, as GL rejects negative sizes.
      Scissor(left, plan.drawableHeight - bottom, std::max(right - left, 0), std::max(bottom - top, 0));
    } else {
      Disable(GL_SCISSOR_TEST);
    }
    for (int slot = 0; slot < segment.textureCount; ++slot) {
      ActiveTexture(GL_TEXTURE0 + slot);
      BindTexture(GL_TEXTURE_2D, TextureFor(segment.textures[slot], *Texture::White()));
    }
    // Six indices of four bytes per quad: firstQuad 10 starts at byte 240.
    DrawElements(GL_TRIANGLES, static_cast<GLsizei>(segment.quadCount * 6), GL_UNSIGNED_INT,
                 ByteOffset(segment.firstQuad * 6 * sizeof(std::uint32_t)));
  }
  // A later view that does not clear leaves the scissor test untouched, so a leftover clip would
  // cut its drawing.
  Disable(GL_SCISSOR_TEST);
  Disable(GL_BLEND);
  DepthMask(GL_TRUE);
}

// Reads the back buffer, whose contents are undefined after a swap, so it belongs between drawing
// and presenting. On failure `out` is left unchanged.
bool GlRenderer::CaptureFrame(Image& out) {
  const WindowSize size = window_.GetDrawableSize();
  if (size.width <= 0 || size.height <= 0) return false;
  BindFramebuffer(GL_FRAMEBUFFER, 0);
  ReadBuffer(GL_BACK);
  const std::size_t rowBytes = static_cast<std::size_t>(size.width) * 4;
  // RGBA rows are multiples of 4 bytes, so the pack alignment of 4 adds no padding and the size is
  // exact.
  uploadScratch_.resize(rowBytes * size.height);
  ReadPixels(0, 0, size.width, size.height, GL_RGBA, GL_UNSIGNED_BYTE, uploadScratch_.data());
  // An error still pending from an earlier call also makes the capture fail.
  if (GetError() != GL_NO_ERROR) return false;
  out.width = size.width;
  out.height = size.height;
  out.pixels.resize(uploadScratch_.size());
  // GL's rows start at the bottom; images start at the top.
  for (int y = 0; y < size.height; ++y) {
    // For a height of 3, output row 0 is copied from row 2, row 1 from row 1 and row 2 from row 0.
    const std::uint8_t* from = &uploadScratch_[static_cast<std::size_t>(size.height - 1 - y) * rowBytes];
    std::copy(from, from + rowBytes, &out.pixels[static_cast<std::size_t>(y) * rowBytes]);
  }
  // Every fourth byte from index 3 is alpha; setting it to 255 makes the picture opaque whatever
  // blending left in the window.
  for (std::size_t i = 3; i < out.pixels.size(); i += 4) out.pixels[i] = 255;
  return true;
}

}  // namespace

// Needs the window's GL context to be current, as Start calls GL at once.
std::unique_ptr<Renderer> CreateGlRenderer(Window& window, std::string& error) {
  auto renderer = std::make_unique<GlRenderer>(window);
  // Returning here destroys the half-started renderer, which releases what Start had created; the
  // reason stays in `error`.
  if (!renderer->Start(error)) return nullptr;
  return renderer;
}

}  // namespace hr

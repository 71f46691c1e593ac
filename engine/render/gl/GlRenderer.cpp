// The GL renderer's start and shutdown: GL's functions loaded through SDL, the shaders every
// frame needs compiled up front, the long-lived buffers made, and all of it released again.
#include "engine/render/gl/GlRenderer.h"

#include <SDL.h>

#include "engine/core/Log.h"
#include "engine/core/Str.h"
#include "engine/render/Batch2D.h"
#include "engine/render/Material.h"
#include "engine/render/gl/GlRendererInternal.h"

namespace hr {
namespace gl {

// Needs a current GL context. The order is fixed: functions first, then programs, then buffers,
// with one error check over all of it. On failure the reason is in error and the renderer is not
// fit for drawing.
bool GlRenderer::Start(std::string& error) {
  const std::string missing = gl::Load(reinterpret_cast<ProcLoader>(&SDL_GL_GetProcAddress));
  if (!missing.empty()) {
    error = Str("the OpenGL context lacks ", missing);
    return false;
  }
  // GetString can return null, and a std::string must not be built from that, so a question mark
  // takes its place.
  const auto text = [](GLenum name) {
    const auto* value = reinterpret_cast<const char*>(GetString(name));
    return value != nullptr ? std::string(value) : std::string("?");
  };
  // The version string of OpenGL ES begins with its own name, so the prefix is added for desktop
  // GL only.
  description_ = Str(api_ == GraphicsApi::OpenGlEs30 ? "" : "OpenGL ", text(GL_VERSION), " on ",
                     text(GL_RENDERER));
  if (!StartPrograms(error)) return false;
  CreateBuffers();
  // A one pixel map gives RenderView a texture to bind before any frame has asked for shadows.
  EnsureShadowMap(1);
  PixelStorei(GL_UNPACK_ALIGNMENT, 4);
  // CaptureFrame counts on this when it sizes its rows.
  PixelStorei(GL_PACK_ALIGNMENT, 4);
  const GLenum status = GetError();
  if (status != GL_NO_ERROR) {
    error = Str("OpenGL error 0x", static_cast<unsigned>(status), " while starting the renderer");
    return false;
  }
  // A software rasteriser spends its time shading pixels, so each one is shaded once.
  const std::string renderer = text(GL_RENDERER);
  const bool software = renderer.find("llvmpipe") != std::string::npos ||
                        renderer.find("softpipe") != std::string::npos ||
                        renderer.find("SwiftShader") != std::string::npos;
  SetDepthPrepass(software);
  Log::Info(Str("renderer: ", description_, software ? " (depth pre-pass)" : ""));
  return true;
}

// Builds the unskinned depth program and the overlay program for one texture, then asks for a lit
// scene variant. It stops at the first failure.
bool GlRenderer::StartPrograms(std::string& error) {
  if (!BuildDepthProgram(api_, false, depthProgram_, error) ||
      !BuildOverlayProgram(api_, 1, overlayPrograms_[0], error)) {
    return false;
  }
  // Compile the common variant now, so a broken driver shows at start, not in the first frame.
  SceneVariant common;
  common.features = ShaderFeature::kLit;
  // Views always ask for the full number of suns, so the variant compiled here has to do the same
  // to be of use to them.
  common.directionalLights = kMaxDirectionalLights;
  if (ProgramFor(common) == nullptr) {
    error = "the scene shader does not compile (see the log)";
    return false;
  }
  return true;
}

// Makes the buffers and the overlay's vertex array. The instance, index and skin buffers get only
// a name here, as Draw fills them when a frame has data.
void GlRenderer::CreateBuffers() {
  GenBuffers(1, &frameBuffer_);
  BindBuffer(GL_UNIFORM_BUFFER, frameBuffer_);
  // Reserves the size without contents. FillFrameUniforms later replaces the bytes in place, which
  // needs existing storage, and the slot bound below stays valid.
  BufferData(GL_UNIFORM_BUFFER, sizeof(FrameUniforms), nullptr, GL_DYNAMIC_DRAW);
  BindBufferBase(GL_UNIFORM_BUFFER, kFrameBlockBinding, frameBuffer_);
  GenBuffers(1, &instanceBuffer_);
  GenBuffers(1, &streamIndexBuffer_);
  GenBuffers(1, &skinBuffer_);
  // The starting value remains if the query fails, since GL then leaves the variable alone.
  GLint alignment = 256;
  GetIntegerv(GL_UNIFORM_BUFFER_OFFSET_ALIGNMENT, &alignment);
  skinPaletteBytes_ = kSkinPaletteRows * sizeof(glm::vec4);
  // Palettes lie back to back in the world's rows; a driver whose alignment does not divide a
  // palette's size (none known) draws skinned meshes in their bind pose.
  skinAligned_ = alignment > 0 && skinPaletteBytes_ % static_cast<std::size_t>(alignment) == 0;

  GenVertexArrays(1, &overlayVertexArray_);
  GenBuffers(1, &overlayVertexBuffer_);
  GenBuffers(1, &overlayIndexBuffer_);
  // All the attribute settings below are recorded in this array, so RenderOverlay only has to bind
  // it.
  BindVertexArray(overlayVertexArray_);
  BindBuffer(GL_ARRAY_BUFFER, overlayVertexBuffer_);
  EnableVertexAttribArray(kOverlayPosition);
  VertexAttribPointer(kOverlayPosition, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex2D),
                      ByteOffset(offsetof(Vertex2D, position)));
  EnableVertexAttribArray(kOverlayUv);
  VertexAttribPointer(kOverlayUv, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex2D), ByteOffset(offsetof(Vertex2D, uv)));
  EnableVertexAttribArray(kOverlayColor);
  // Colour bytes are scaled so that 255 arrives as 1.0. The texture slot further down is not
  // scaled: 3 arrives as 3.0.
  VertexAttribPointer(kOverlayColor, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(Vertex2D),
                      ByteOffset(offsetof(Vertex2D, color)));
  EnableVertexAttribArray(kOverlayTextureSlot);
  VertexAttribPointer(kOverlayTextureSlot, 1, GL_UNSIGNED_BYTE, GL_FALSE, sizeof(Vertex2D),
                      ByteOffset(offsetof(Vertex2D, textureSlot)));
  BindBuffer(GL_ELEMENT_ARRAY_BUFFER, overlayIndexBuffer_);
  // Later element buffer binds would otherwise alter the overlay's array.
  BindVertexArray(0);
}

// The context must still be current. This also runs after a failed Start, when a function pointer
// may be null, so the tests for zero also avoid calls through it.
GlRenderer::~GlRenderer() {
  for (auto& [id, mesh] : meshes_) {
    DeleteVertexArrays(1, &mesh.vertexArray);
    DeleteBuffers(1, &mesh.vertexBuffer);
    DeleteBuffers(1, &mesh.indexBuffer);
    if (mesh.skinBuffer != 0) DeleteBuffers(1, &mesh.skinBuffer);
  }
  for (auto& [id, texture] : textures_) DeleteTextures(1, &texture.id);
  for (auto& [key, slot] : scenePrograms_) {
    // A slot can exist without a program, so its id is tested before the delete.
    if (slot.program.id != 0) DeleteProgram(slot.program.id);
  }
  if (depthProgram_.id != 0) DeleteProgram(depthProgram_.id);
  if (depthSkinnedProgram_.id != 0) DeleteProgram(depthSkinnedProgram_.id);
  for (const OverlayProgram& program : overlayPrograms_) {
    if (program.id != 0) DeleteProgram(program.id);
  }
  for (const GLsync fence : frameFences_) {
    if (fence != nullptr) DeleteSync(fence);
  }
  const GLuint buffers[] = {frameBuffer_, instanceBuffer_, streamIndexBuffer_, skinBuffer_,
                            overlayVertexBuffer_, overlayIndexBuffer_};
  for (GLuint buffer : buffers) {
    if (buffer != 0) DeleteBuffers(1, &buffer);
  }
  if (overlayVertexArray_ != 0) DeleteVertexArrays(1, &overlayVertexArray_);
  ReleaseSceneTarget();
  if (shadowFramebuffer_ != 0) DeleteFramebuffers(1, &shadowFramebuffer_);
  if (shadowTexture_ != 0) DeleteTextures(1, &shadowTexture_);
}

}  // namespace gl

// Returns null when the start fails, with the reason in error. The half-started renderer is
// destroyed on the way out, which releases what it had made.
std::unique_ptr<Renderer> CreateGlRenderer(Window& window, std::string& error) {
  auto renderer = std::make_unique<gl::GlRenderer>(window);
  if (!renderer->Start(error)) return nullptr;
  return renderer;
}

}  // namespace hr

// The GL renderer's resources on the GPU: meshes and textures copied on first use and again when
// they change, swept once their owners are gone; scene shader variants and 2D shaders compiled
// when first asked for; the shadow map and the buffers streamed every frame.
#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/Str.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/Texture.h"
#include "engine/render/gl/GlRendererInternal.h"

namespace hr::gl {

const SceneProgram* GlRenderer::ProgramFor(const MaterialState& material) { return ProgramFor(material, false); }

// Builds the variant from three sources: the material, the view's lighting held in viewVariant_,
// and whether the batch is skinned. viewVariant_ has to be filled for the current view first, or
// the shader is picked for the lights of another one.
const SceneProgram* GlRenderer::ProgramFor(const MaterialState& material, bool skinned) {
  // Each variant costs the software rasteriser about 1.5 MB of compiled code and compiler state,
  // so choices that cost a draw next to nothing are not variants: the emission colour is always
  // added (black adds nothing), every sun slot is always lit (an unused one is black, see
  // FillFrameUniforms), and world-space coordinates only matter to a material that samples a map.
  SceneVariant variant;
  variant.features = material.shaderFeatures;
  variant.mainTex = material.mainTex != nullptr;
  // A map multiplied by a black colour stays black, so it is left out and not sampled.
  variant.emissionMap = material.emissionMap != nullptr && glm::vec3(material.emissionColor) != glm::vec3(0.0f);
  const bool samplesMaps = variant.mainTex || variant.emissionMap ||
                           (material.shaderFeatures & (ShaderFeature::kDetailMulX2 | ShaderFeature::kNormalMap)) != 0;
  if (!samplesMaps) variant.features &= ~ShaderFeature::kWorldUv;
  variant.fog = viewVariant_.fog;
  // Fog also applies to unlit materials, but lights do not. Leaving these fields alone keeps an
  // unlit material on one shader however many lights the view has.
  if (material.shaderFeatures & ShaderFeature::kLit) {
    // The shader multiplies its highlight by the glossiness, so at 0 the whole term can go.
    variant.specular = material.glossiness > 0.0f;
    variant.directionalLights = viewVariant_.directionalLights;
    variant.pointLights = viewVariant_.pointLights;
    variant.shadow = viewVariant_.shadow;
  }
  variant.skinned = skinned;
  return ProgramFor(variant);
}

// Looks the variant up by its key and compiles it on first use; a failure is remembered, so it is
// logged once. The returned pointer stays valid while other variants are added, because an
// unordered_map does not move its elements when it grows.
const SceneProgram* GlRenderer::ProgramFor(const SceneVariant& variant) {
  SceneProgramSlot& slot = scenePrograms_[variant.Key()];
  if (slot.program.id != 0) return &slot.program;
  if (slot.failed) return nullptr;
  std::string error;
  if (!BuildSceneProgram(api_, variant, slot.program, error)) {
    slot.failed = true;
    Log::Error(Str("scene shader variant ", variant.Key(), " does not compile; its materials are not drawn: ",
                   error));
    return nullptr;
  }
  return &slot.program;
}

const DepthProgram* GlRenderer::DepthProgramFor(bool skinned) {
  // Returned without a look at its id, so the unskinned program must have been built before the
  // first call.
  if (!skinned) return &depthProgram_;
  if (depthSkinnedProgram_.id != 0) return &depthSkinnedProgram_;
  if (depthSkinnedFailed_) return nullptr;
  std::string error;
  if (!BuildDepthProgram(api_, true, depthSkinnedProgram_, error)) {
    depthSkinnedFailed_ = true;
    Log::Error(Str("the skinned depth shader does not compile; skinned meshes cast no shadow: ", error));
    return nullptr;
  }
  return &depthSkinnedProgram_;
}

const OverlayProgram* GlRenderer::OverlayProgramFor(int textureCount) {
  // Counts outside the range are pulled in, so the index stays within the arrays: 3 textures use
  // entry 2, and 0 is treated as 1 and uses entry 0.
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

// Fills the GL texture from the CPU copy and notes the revision it was made from. The id is kept
// across uploads, so a changed texture replaces its storage in place. The texture is left bound to
// the active unit, whatever was bound there before.
void GlRenderer::Upload(const Texture& texture, GpuTexture& gpu) {
  if (gpu.id == 0) GenTextures(1, &gpu.id);
  // A weak pointer lets the sweep notice when the texture is gone without keeping it alive. It
  // needs a texture owned by a shared_ptr; otherwise it is expired from the start.
  gpu.owner = texture.weak_from_this();
  gpu.revision = texture.GetRevision();
  BindTexture(GL_TEXTURE_2D, gpu.id);
  if (texture.GetFormat() == TextureFormat::Coverage8) {
    // One channel, read as white with the coverage in alpha: the 2D shader samples it like RGBA.
    PixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // With GL's default alignment of 4, each row of a 5-pixel-wide mask would be read as 8 bytes
    // and the image would shear.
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
    texture.ReleasePixels();  // the driver has its copy; a file's pixels decode again if read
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
      // Builds the smaller levels from level 0, so it has to follow TexImage2D. Without them a
      // mipmap filter leaves the texture incomplete and it samples as black.
      GenerateMipmap(GL_TEXTURE_2D);
      break;
  }
}

GLuint GlRenderer::TextureFor(const Texture* texture, const Texture& fallback) {
  const Texture& chosen = texture != nullptr ? *texture : fallback;
  GpuTexture& gpu = textures_[chosen.GetId()];
  // A new entry starts at revision 0, so the first use uploads as long as real revisions are not
  // 0; after that only a changed revision does.
  if (gpu.revision != chosen.GetRevision()) Upload(chosen, gpu);
  return gpu.id;
}

// The attribute layout is recorded once in the vertex array; later uploads refill the same
// buffers, so the recorded pointers still hold. The vertex array is left bound on return.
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
    // Three transform rows and three normal-matrix columns, advancing once per instance. No
    // pointer is set here, because the instance data is not in this mesh's buffers; one must be
    // set, or the arrays turned off, before a draw.
    for (GLuint i = 0; i < 6; ++i) {
      EnableVertexAttribArray(kInstanceRow0 + i);
      VertexAttribDivisor(kInstanceRow0 + i, 1);
    }
    gpu.instanceArrays = true;
  } else {
    BindVertexArray(gpu.vertexArray);
  }
  gpu.owner = mesh.weak_from_this();
  gpu.revision = mesh.GetRevision();
  const auto vertices = mesh.GetVertices();
  const auto indices = mesh.GetIndices();
  BindBuffer(GL_ARRAY_BUFFER, gpu.vertexBuffer);
  BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size_bytes()), vertices.data(), GL_STATIC_DRAW);
  // The index buffer binding is stored in the bound vertex array, so this line must run with this
  // mesh's array bound.
  BindBuffer(GL_ELEMENT_ARRAY_BUFFER, gpu.indexBuffer);
  BufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size_bytes()), indices.data(),
             GL_STATIC_DRAW);
  const auto skin = mesh.GetSkin();
  // A mesh that lost its skin in a new revision must stop reading the old skin buffer, which stays
  // allocated until the sweep or a later skin.
  if (skin.empty()) {
    DisableVertexAttribArray(kSkinJoints);
    DisableVertexAttribArray(kSkinWeights);
    return;
  }
  if (gpu.skinBuffer == 0) GenBuffers(1, &gpu.skinBuffer);
  BindBuffer(GL_ARRAY_BUFFER, gpu.skinBuffer);
  BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(skin.size_bytes()), skin.data(), GL_STATIC_DRAW);
  EnableVertexAttribArray(kSkinJoints);
  // Joints stay whole numbers, since they index the palette, while weights are scaled: a byte of
  // 51 arrives as 0.2.
  VertexAttribPointer(kSkinJoints, 4, GL_UNSIGNED_BYTE, GL_FALSE, sizeof(SkinWeights),
                      ByteOffset(offsetof(SkinWeights, joints)));
  EnableVertexAttribArray(kSkinWeights);
  VertexAttribPointer(kSkinWeights, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(SkinWeights),
                      ByteOffset(offsetof(SkinWeights, weights)));
}

GpuMesh* GlRenderer::MeshFor(const Mesh& mesh) {
  GpuMesh& gpu = meshes_[mesh.GetId()];
  if (gpu.revision != mesh.GetRevision()) Upload(mesh, gpu);
  return &gpu;
}

// GpuMesh and GpuTexture hold plain GL names with no destructor, so the GL objects have to be
// deleted before the entry is erased. A live owner's copy is kept however long it has gone
// undrawn.
void GlRenderer::SweepDeadResources() {
  for (auto it = meshes_.begin(); it != meshes_.end();) {
    if (!it->second.owner.expired()) {
      ++it;
      continue;
    }
    DeleteVertexArrays(1, &it->second.vertexArray);
    DeleteBuffers(1, &it->second.vertexBuffer);
    DeleteBuffers(1, &it->second.indexBuffer);
    if (it->second.skinBuffer != 0) DeleteBuffers(1, &it->second.skinBuffer);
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
  if (size == shadowSize_) return;
  shadowSize_ = size;
  if (shadowTexture_ == 0) GenTextures(1, &shadowTexture_);
  BindTexture(GL_TEXTURE_2D, shadowTexture_);
  // A null pointer only reserves storage; the depths are undefined until a pass clears or draws
  // them.
  TexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, size, size, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, nullptr);
  TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  // Turns a lookup into a depth test, as the shader's sampler2DShadow needs: 1 where the given
  // depth is at most the stored one, meaning lit. Linear filtering then blends the results of
  // neighbouring texels.
  TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
  TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
  if (shadowFramebuffer_ == 0) GenFramebuffers(1, &shadowFramebuffer_);
  BindFramebuffer(GL_FRAMEBUFFER, shadowFramebuffer_);
  FramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowTexture_, 0);
  // There is no colour attachment, and desktop GL 3.3 calls a framebuffer incomplete when its draw
  // or read buffer names a missing one.
  const GLenum none = GL_NONE;
  DrawBuffers(1, &none);
  ReadBuffer(GL_NONE);
  if (CheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
    Log::WarnOnce("render:shadow-fbo", Str("shadow map of ", size, " texels cannot be drawn into; no shadows"));
  }
  BindFramebuffer(GL_FRAMEBUFFER, 0);
}

bool GlRenderer::EnsureSceneTarget(glm::ivec2 size) {
  if (sceneFramebuffer_ != 0 && size == sceneSize_) return true;
  if (sceneFramebuffer_ == 0) {
    GenFramebuffers(1, &sceneFramebuffer_);
    GenTextures(1, &sceneColor_);
    GenTextures(1, &sceneDepth_);
  }
  sceneSize_ = size;
  const auto storage = [&](GLuint texture, GLint format, GLenum layout, GLenum type) {
    BindTexture(GL_TEXTURE_2D, texture);
    TexImage2D(GL_TEXTURE_2D, 0, format, size.x, size.y, 0, layout, type, nullptr);
    TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  };
  storage(sceneColor_, GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE);
  storage(sceneDepth_, GL_DEPTH_COMPONENT24, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT);
  BindTexture(GL_TEXTURE_2D, 0);
  BindFramebuffer(GL_FRAMEBUFFER, sceneFramebuffer_);
  FramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, sceneColor_, 0);
  FramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, sceneDepth_, 0);
  const bool complete = CheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
  if (complete) {
    // Views that leave parts of the window alone show black there, not old memory.
    Disable(GL_SCISSOR_TEST);
    // Clear obeys the scissor box and the write masks, so state left by an earlier pass could keep
    // part of the target from being cleared. These settings are left changed.
    ColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    DepthMask(GL_TRUE);
    ClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  }
  BindFramebuffer(GL_FRAMEBUFFER, 0);
  if (!complete) {
    Log::WarnOnce("render:scene-fbo", Str("the scene cannot be drawn into ", size.x, "x", size.y,
                                          " pixels; it is drawn at full resolution"));
    ReleaseSceneTarget();
    return false;
  }
  return true;
}

void GlRenderer::ReleaseSceneTarget() {
  if (sceneFramebuffer_ == 0) return;
  DeleteFramebuffers(1, &sceneFramebuffer_);
  DeleteTextures(1, &sceneColor_);
  DeleteTextures(1, &sceneDepth_);
  sceneFramebuffer_ = sceneColor_ = sceneDepth_ = 0;
  sceneSize_ = {0, 0};
}

void GlRenderer::StreamBuffer(GLenum target, GLuint buffer, const void* data, std::size_t bytes) {
  // For an index buffer this also changes the vertex array bound at that moment, so the right one
  // must be bound first.
  BindBuffer(target, buffer);
  // A fresh store each frame: the driver never waits for the previous frame's draws.
  BufferData(target, static_cast<GLsizeiptr>(bytes), data, GL_STREAM_DRAW);
}
}  // namespace hr::gl

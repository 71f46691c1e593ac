// One frame on GL: the shadow map, each view (its depth pre-pass on a software rasteriser, then
// its batches material by material), and the 2D layer on top; and the frame read back. Below
// full resolution the views draw into an offscreen target that is stretched over the window
// before the 2D layer, so text stays sharp.
//
// [SECTION] The frame
// [SECTION] The scaled scene
// [SECTION] Views and materials
// [SECTION] The 2D layer and the read-back
#include <algorithm>
#include <cmath>

#include <glm/gtc/type_ptr.hpp>

#include "engine/core/Log.h"
#include "engine/core/Str.h"
#include "engine/render/Material.h"
#include "engine/render/Sky.h"
#include "engine/render/Texture.h"
#include "engine/render/Window.h"
#include "engine/render/gl/GlRendererInternal.h"

namespace hr::gl {
namespace {

// Draw counts up to this number, sweeps and starts again from zero, so the sweep runs once in 120
// frames.
constexpr int kSweepIntervalFrames = 120;

// A negative palette index marks a batch without a skin, so palette 0 is a valid one.
bool IsSkinned(const DrawBatch& batch) { return batch.skinPalette >= 0; }
// Two seconds, in the nanoseconds that ClientWaitSync expects.
constexpr GLuint64 kFrameWaitNanoseconds = 2'000'000'000;

// Which side counts as the back depends on FrontFace, which the callers set separately for
// mirrored batches.
void SetCulling(bool doubleSided) {
  if (doubleSided) {
    Disable(GL_CULL_FACE);
  } else {
    Enable(GL_CULL_FACE);
    CullFace(GL_BACK);
  }
}

// The program must already be in use, because the uniform calls write to the current one. The two
// flags go over as floats, 1 for true and 0 for false.
void SetMaterialUniforms(const SceneProgram& program, const MaterialState& s) {
  Uniform4f(program.color, s.color.r, s.color.g, s.color.b, s.color.a);
  Uniform4f(program.emissionColor, s.emissionColor.r, s.emissionColor.g, s.emissionColor.b, s.emissionColor.a);
  const glm::vec4& main = s.mainTexScaleOffset;
  Uniform4f(program.mainTexScaleOffset, main.x, main.y, main.z, main.w);
  const glm::vec4& detail = s.detailScaleOffset;
  Uniform4f(program.detailScaleOffset, detail.x, detail.y, detail.z, detail.w);
  Uniform1f(program.glossiness, s.glossiness);
  Uniform1f(program.bumpScale, s.bumpScale);
  Uniform1f(program.doubleSided, s.doubleSided ? 1.0f : 0.0f);
  Uniform1f(program.additive, s.blend == BlendMode::Additive ? 1.0f : 0.0f);
}

// Sets the blend function and depth writing together. Blended surfaces are still depth tested but
// write no depth, so they do not hide what is drawn after them.
void SetBlend(BlendMode blend) {
  switch (blend) {
    case BlendMode::Opaque:
      Disable(GL_BLEND);
      DepthMask(GL_TRUE);
      break;
    case BlendMode::Transparent:
      Enable(GL_BLEND);
      // Colour is mixed by source alpha, while alpha itself accumulates as coverage. A source
      // alpha of 0.5 over a stored 0.5 gives 0.5 + 0.5 * 0.5 = 0.75, where the colour factors
      // would give 0.5.
      BlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
      DepthMask(GL_FALSE);
      break;
    case BlendMode::Additive:
      Enable(GL_BLEND);
      // Light is added on top of what is there: 0.8 at alpha 0.5 over 0.3 gives 0.4 + 0.3 = 0.7.
      // The stored alpha is kept as it was.
      BlendFuncSeparate(GL_SRC_ALPHA, GL_ONE, GL_ZERO, GL_ONE);
      DepthMask(GL_FALSE);
      break;
  }
}

}  // namespace

// [SECTION] The frame

void GlRenderer::Draw(const RenderWorld& world, const FramePlan& plan) {
  // Comes before any buffer is streamed, so that the CPU does not run more than the ring of fences
  // ahead of the GPU.
  WaitForFrameSlot();
  if (++framesSinceSweep_ >= kSweepIntervalFrames) {
    framesSinceSweep_ = 0;
    SweepDeadResources();
  }
  // Unbinding first matters for the index upload below: an element buffer bound while a mesh's
  // vertex array is current would replace that mesh's own index buffer.
  BindVertexArray(0);
  if (!plan.instances.empty()) {
    StreamBuffer(GL_ARRAY_BUFFER, instanceBuffer_, plan.instances.data(),
                 plan.instances.size() * sizeof(InstanceData));
  }
  // The rows of all palettes go up in one piece. DrawBatch later binds the slice that belongs to
  // its batch.
  const auto skinRows = world.GetSkinRows();
  if (!skinRows.empty()) StreamBuffer(GL_UNIFORM_BUFFER, skinBuffer_, skinRows.data(), skinRows.size_bytes());
  if (!plan.streamIndices.empty()) {
    StreamBuffer(GL_ELEMENT_ARRAY_BUFFER, streamIndexBuffer_, plan.streamIndices.data(),
                 plan.streamIndices.size() * sizeof(std::uint32_t));
  }
  // The static mesh draws with one world transform: the identity, as constant attributes.
  VertexAttrib4f(kInstanceRow0 + 0, 1, 0, 0, 0);
  // These constants only reach the shader while the instance arrays are disabled, which DrawBatch
  // sees to for static batches.
  VertexAttrib4f(kInstanceRow0 + 1, 0, 1, 0, 0);
  VertexAttrib4f(kInstanceRow0 + 2, 0, 0, 1, 0);
  VertexAttrib3f(kInstanceNormal0 + 0, 1, 0, 0);
  VertexAttrib3f(kInstanceNormal0 + 1, 0, 1, 0);
  VertexAttrib3f(kInstanceNormal0 + 2, 0, 0, 1);

  // The shadow map has to be complete before the views, which sample it. BeginScene comes after it
  // because RenderShadow changes the bound framebuffer and leaves the window bound.
  if (plan.shadow.enabled) {
    EnsureShadowMap(plan.shadow.mapSize);
    RenderShadow(plan);
  }
  BeginScene(plan);
  for (const ViewPlan& view : plan.views) RenderView(world, plan, view);
  // The scene is stretched before the overlay is drawn, and target_ is the window again by then,
  // so the 2D layer gets the full resolution.
  EndScene(plan);
  RenderOverlay(world.GetOverlay(), plan);
  BindVertexArray(0);
  // The fence follows all drawing of this frame, so once it is signalled the GPU has finished the
  // frame. It is stored in the slot that WaitForFrameSlot emptied at the start.
  frameFences_[nextFence_] = FenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
  nextFence_ = (nextFence_ + 1) % kFramesInFlight;

  // One check covers the whole frame. The code is part of the warning's key, so a different error
  // gets a warning of its own.
  const GLenum status = GetError();
  if (status != GL_NO_ERROR) {
    Log::WarnOnce(Str("render:gl-error:", status), Str("OpenGL error 0x", static_cast<unsigned>(status),
                                                       " during a frame"));
  }
}

// The slot about to be reused holds the fence from kFramesInFlight frames ago, so waiting on it
// limits how many frames are queued. The slot is null until the ring has gone round once, and then
// there is nothing to wait for.
void GlRenderer::WaitForFrameSlot() {
  GLsync& fence = frameFences_[nextFence_];
  if (fence == nullptr) return;
  // A wait that times out goes on drawing: a slow frame must not stop the game.
  ClientWaitSync(fence, GL_SYNC_FLUSH_COMMANDS_BIT, kFrameWaitNanoseconds);
  // The fence is released after a timeout too, since Draw overwrites the slot at the end of the
  // frame and the handle would be lost.
  DeleteSync(fence);
  fence = nullptr;
}

// Draws one batch with whatever program and state the caller has set, so the shadow, depth and
// shading passes can share it. Static batches take their indices from the stream uploaded this
// frame and have no instance data. The others draw the mesh once per instance, reading transforms
// from the instance buffer.
void GlRenderer::DrawBatch(const hr::DrawBatch& batch) {
  GpuMesh* gpu = MeshFor(*batch.mesh);
  if (batch.indexCount == 0) return;
  BindVertexArray(gpu->vertexArray);
  if (batch.kind == BatchKind::Static) {
    // Enabled arrays are remembered in the mesh's vertex array, so they only need switching off
    // once. The flag spares the six calls on later draws. The loop counts six attributes from the
    // first row, three rows and three normal columns.
    if (gpu->instanceArrays) {
      for (GLuint i = 0; i < 6; ++i) DisableVertexAttribArray(kInstanceRow0 + i);
      gpu->instanceArrays = false;
    }
    // Must follow the vertex array bind above, because the element buffer binding is stored in
    // that array.
    BindBuffer(GL_ELEMENT_ARRAY_BUFFER, streamIndexBuffer_);
    // The offset is in bytes while firstIndex counts indices: index 300 starts at byte 1200.
    DrawElements(GL_TRIANGLES, static_cast<GLsizei>(batch.indexCount), GL_UNSIGNED_INT,
                 ByteOffset(batch.firstIndex * sizeof(std::uint32_t)));
    return;
  }
  // GL rejects a range whose offset is not a multiple of the driver's alignment, so the slice is
  // only bound when CreateBuffers found that palettes fit it.
  if (batch.skinPalette >= 0 && skinAligned_) {
    BindBufferRange(GL_UNIFORM_BUFFER, kSkinBlockBinding, skinBuffer_,
                    static_cast<GLintptr>(static_cast<std::size_t>(batch.skinPalette) * skinPaletteBytes_),
                    static_cast<GLsizeiptr>(skinPaletteBytes_));
  }
  // Each attribute pointer remembers the buffer bound here at the time of the call, so this has to
  // come before the loop.
  BindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
  // OpenGL ES 3.0 has no draw call with a first instance, so the pointers are moved instead. For
  // firstInstance 10 they start ten InstanceData records into the buffer, and instance 0 of the
  // draw reads that record.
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

// Draws depth only, from the light's point of view, into the shadow map. EnsureShadowMap must have
// run first, since its framebuffer and size are used here. It sets all the state it needs, because
// the previous frame ended with the overlay's.
void GlRenderer::RenderShadow(const FramePlan& plan) {
  BindFramebuffer(GL_FRAMEBUFFER, shadowFramebuffer_);
  Viewport(0, 0, shadowSize_, shadowSize_);
  Disable(GL_SCISSOR_TEST);
  Disable(GL_BLEND);
  Enable(GL_DEPTH_TEST);
  DepthFunc(GL_LEQUAL);
  // Has to come before the clear, as a clear leaves depth untouched while depth writing is off.
  DepthMask(GL_TRUE);
  Clear(GL_DEPTH_BUFFER_BIT);
  // Both faces: single-sided planes must cast too. The slope-scaled offset keeps lit faces
  // clear of their own shadow.
  Disable(GL_CULL_FACE);
  Enable(GL_POLYGON_OFFSET_FILL);
  PolygonOffset(2.0f, 4.0f);
  // Forgetting the program makes UseDepthProgram upload the light's matrix. A program kept from an
  // earlier pass would still hold the matrix of a view.
  boundDepth_ = nullptr;
  for (const hr::DrawBatch& batch : plan.GetShadowBatches()) {
    if (UseDepthProgram(batch, plan.shadow.viewProjection)) DrawBatch(batch);
  }
  // Left on, the offset would shift the depth of the views as well.
  Disable(GL_POLYGON_OFFSET_FILL);
  BindFramebuffer(GL_FRAMEBUFFER, 0);
}

// [SECTION] The scaled scene

void GlRenderer::BeginScene(const FramePlan& plan) {
  const glm::ivec2 window(plan.drawableWidth, plan.drawableHeight);
  const float scale = GetResolutionScale();
  glm::ivec2 scene = window;
  if (scale < 1.0f) {
    // A 1920 by 1080 window at scale 0.75 gives 1440 by 810. The lower limit of 1 keeps a tiny
    // window from rounding down to an empty target.
    scene = glm::max(glm::ivec2(glm::round(glm::vec2(window) * scale)), glm::ivec2(1));
  }
  // At full size (or a window too small to shrink) the scene draws straight into the window.
  if (scene == window || sceneTargetFailed_ || window.x <= 0 || window.y <= 0) {
    ReleaseSceneTarget();
    BindFramebuffer(GL_FRAMEBUFFER, 0);
    target_ = window;
    return;
  }
  if (!EnsureSceneTarget(scene)) {
    // While this flag is set, later frames take the direct path above and do not try to make the
    // target again.
    sceneTargetFailed_ = true;
    BindFramebuffer(GL_FRAMEBUFFER, 0);
    target_ = window;
    return;
  }
  BindFramebuffer(GL_FRAMEBUFFER, sceneFramebuffer_);
  target_ = scene;
}

void GlRenderer::EndScene(const FramePlan& plan) {
  const glm::ivec2 window(plan.drawableWidth, plan.drawableHeight);
  // Equal sizes mean BeginScene chose the window itself, so there is nothing to copy.
  if (target_ == window) return;
  BindFramebuffer(GL_READ_FRAMEBUFFER, sceneFramebuffer_);
  BindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
  // The scissor test also cuts off a blit, so it must be off for the picture to fill the window.
  Disable(GL_SCISSOR_TEST);
  ColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  // Linear filtering is allowed because only colour is copied; GL demands nearest filtering for
  // depth.
  BlitFramebuffer(0, 0, target_.x, target_.y, 0, 0, window.x, window.y, GL_COLOR_BUFFER_BIT, GL_LINEAR);
  BindFramebuffer(GL_FRAMEBUFFER, 0);
  // From here on ToTarget returns rectangles unchanged and the overlay's viewport covers the
  // window.
  target_ = window;
}

// Converts a rectangle from window pixels to pixels of the current target. With a 1000 pixel
// window and a 750 pixel target, x 333 and width 334 give edges 250 and 500, so width 250.
// Rounding the width alone would give 251 and overlap the next view by one pixel.
PixelRect GlRenderer::ToTarget(int x, int y, int width, int height, const FramePlan& plan) const {
  if (target_.x == plan.drawableWidth && target_.y == plan.drawableHeight) return {x, y, width, height};
  // Edges map on their own, so views that share an edge in the window share it here too.
  const double sx = static_cast<double>(target_.x) / plan.drawableWidth;
  const double sy = static_cast<double>(target_.y) / plan.drawableHeight;
  const int left = static_cast<int>(std::lround(x * sx));
  const int bottom = static_cast<int>(std::lround(y * sy));
  const int right = static_cast<int>(std::lround((x + width) * sx));
  const int top = static_cast<int>(std::lround((y + height) * sy));
  return {left, bottom, right - left, top - bottom};
}

// [SECTION] Views and materials

void GlRenderer::FillFrameUniforms(const RenderWorld& world, const FramePlan& plan, const ViewPlan& view) {
  const Environment& environment = world.GetEnvironment();
  const auto lights = world.GetLights();
  FrameUniforms& u = frameUniforms_;
  u.viewProjection = view.viewProjection;
  // Clip space runs from -1 to 1 and texture space from 0 to 1, so each axis is halved and moved
  // by a half: -1 becomes 0 and 1 becomes 1.
  const glm::mat4 toTexture(glm::vec4(0.5f, 0, 0, 0), glm::vec4(0, 0.5f, 0, 0), glm::vec4(0, 0, 0.5f, 0),
                            glm::vec4(0.5f, 0.5f, 0.5f, 1.0f));
  u.shadowMatrix = toTexture * plan.shadow.viewProjection;
  u.cameraPosition = glm::vec4(view.position, 1.0f);
  u.ambientSky = glm::vec4(environment.ambientSky, 1.0f);
  u.ambientGround = glm::vec4(environment.ambientGround, 1.0f);
  u.fogColor = glm::vec4(environment.fogColor, static_cast<float>(environment.fog));
  // The lower limit prevents a division by zero when fog starts and ends at the same distance.
  // With start 10 and end 60 the stored factor is 1 / 50 = 0.02.
  const float span = std::max(environment.fogEndMetres - environment.fogStartMetres, 0.001f);
  u.fogParams = glm::vec4(environment.fogStartMetres, 1.0f / span, environment.fogDensity, 0.0f);
  u.shadowParams = glm::vec4(std::clamp(environment.shadowStrength, 0.0f, 1.0f),
                             plan.shadow.mapSize > 0 ? 1.0f / static_cast<float>(plan.shadow.mapSize) : 0.0f,
                             plan.shadow.texelMetres * 1.5f, plan.shadow.enabled ? 1.0f : 0.0f);
  for (int i = 0; i < view.directionalLightCount; ++i) {
    const LightData& light = lights[view.directionalLights[i]];
    const float length = glm::length(light.direction);
    // Lights store the way the light travels, while the uniform holds the direction towards the
    // light, hence the minus. A zero vector cannot be normalised, so straight up is used for it.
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
    // The range is 1 and not 0, so a shader that divides by it does not divide by zero.
    u.pointPositionRange[i] = glm::vec4(0.0f, 0.0f, 0.0f, 1.0f);
    u.pointColor[i] = glm::vec4(0.0f);
  }
  // A view without a shadowed sun must not read the map through slot 0.
  if (plan.shadow.enabled && (view.directionalLightCount == 0 ||
                              view.directionalLights[0] != plan.shadow.lightIndex)) {
    u.shadowParams.w = 0.0f;
  }
  viewVariant_ = SceneVariant{};
  viewVariant_.directionalLights = kMaxDirectionalLights;
  viewVariant_.pointLights = pointStep;
  // Read after the test above may have cleared w, so a view whose first sun is not the shadowed
  // one gets a variant without shadows.
  viewVariant_.shadow = u.shadowParams.w > 0.5f;
  viewVariant_.fog = static_cast<int>(environment.fog);
  BindBuffer(GL_UNIFORM_BUFFER, frameBuffer_);
  BufferSubData(GL_UNIFORM_BUFFER, 0, sizeof(FrameUniforms), &u);
}

// Sets program, uniforms, textures, blending and culling for a material, and skips all of it when
// the previous batch used the same material and skinning. The winding is tested separately,
// because batches that share a material can differ in mirroring.
void GlRenderer::ApplyMaterial(const Material& material, bool mirrored, bool skinned) {
  const int mirroredFlag = mirrored ? 1 : 0;
  if (boundMirrored_ != mirroredFlag) {
    FrontFace(mirrored ? GL_CW : GL_CCW);
    boundMirrored_ = mirroredFlag;
  }
  const int skinnedFlag = skinned ? 1 : 0;
  if (boundMaterial_ == &material && boundSkinned_ == skinnedFlag) return;
  boundMaterial_ = &material;
  boundSkinned_ = skinnedFlag;
  const MaterialState& s = material.GetState();
  const SceneProgram* program = ProgramFor(s, skinned);
  // The caller must ask ProgramFor again and skip the batch, since the previous program and state
  // are still in force here.
  if (program == nullptr) return;
  UseProgram(program->id);
  SetMaterialUniforms(*program, s);
  BindMaterialTextures(s);
  SetBlend(s.blend);
  SetCulling(s.doubleSided);
}

// The main and emission units are bound for each material, with a fallback for an absent texture.
// The detail and normal units are touched only when the material has that feature, and otherwise
// keep what they had.
void GlRenderer::BindMaterialTextures(const MaterialState& s) {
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
}

// Draws one view in a fixed order: clear, sky, optional depth pre-pass, then the batches as the
// plan sorted them. The view must be an element of plan.views itself, because its batches are
// found by its position there.
void GlRenderer::RenderView(const RenderWorld& world, const FramePlan& plan, const ViewPlan& view) {
  const PixelRect& v = view.viewport;
  const PixelRect r = ToTarget(v.x, v.y, v.width, v.height, plan);
  Viewport(r.x, r.y, r.width, r.height);
  if (view.clear != ClearMode::Nothing) {
    // A clear ignores the viewport, so the scissor confines it to this view and spares the others
    // on the same target.
    Enable(GL_SCISSOR_TEST);
    Scissor(r.x, r.y, r.width, r.height);
    DepthMask(GL_TRUE);
    ColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    GLbitfield bits = GL_DEPTH_BUFFER_BIT;
    // The sky covers the whole view: clearing its colour first would fill every pixel twice.
    if (view.clear == ClearMode::Color) {
      ClearColor(view.clearColor.r, view.clearColor.g, view.clearColor.b, 1.0f);
      bits |= GL_COLOR_BUFFER_BIT;
    }
    Clear(bits);
    Disable(GL_SCISSOR_TEST);
  }
  if (view.clear == ClearMode::Sky) {
    sky_.Clear();
    // An orthographic projection keeps w at 1.
    BuildSky(view, plan.drawableHeight, view.projection[3][3] == 1.0f, sky_);
    RenderOverlay(sky_, plan, false);
    // RenderOverlay set the viewport to the whole target while drawing the sky, so the view's own
    // is put back.
    Viewport(r.x, r.y, r.width, r.height);
  }
  // The index comes from the address of the view, so a copy of it would give a meaningless number.
  const auto batches = plan.GetViewBatches(static_cast<std::size_t>(&view - plan.views.data()));
  if (batches.empty()) return;
  FillFrameUniforms(world, plan, view);
  Enable(GL_DEPTH_TEST);
  // Equal depth has to pass: after the pre-pass the visible surface meets its own depth value in
  // the shading pass.
  DepthFunc(GL_LEQUAL);
  ActiveTexture(GL_TEXTURE0 + kShadowUnit);
  // Bound even when shadows are off. Start made a small map, so there is a texture to bind from
  // the first frame.
  BindTexture(GL_TEXTURE_2D, shadowTexture_);
  // The sky and earlier passes changed programs and state, so nothing may be assumed bound. The
  // value -1 equals neither 0 nor 1 and forces the first batch to set its winding and skinning.
  boundMaterial_ = nullptr;
  boundMirrored_ = -1;
  boundSkinned_ = -1;
  // A view that mirrors (the engine's cameras do: +X is screen right while looking along +Z)
  // turns every front face around, as a mirrored item does.
  const bool viewMirrored = glm::determinant(glm::mat3(view.view)) < 0.0f;
  if (view.depthPrepass) RenderDepthPrepass(view, batches.first(view.opaqueBatchCount), viewMirrored);
  for (const hr::DrawBatch& batch : batches) {
    const bool skinned = IsSkinned(batch);
    // Two mirrorings cancel out: a mirrored item in a mirrored view keeps the normal winding, and
    // only one of the two reverses it.
    ApplyMaterial(*batch.material, batch.mirrored != viewMirrored, skinned);
    if (ProgramFor(batch.material->GetState(), skinned) == nullptr) continue;
    DrawBatch(batch);
  }
  // The last batch may have been mirrored or blended, so winding, depth writing and blending go
  // back to what later drawing expects.
  FrontFace(GL_CCW);
  DepthMask(GL_TRUE);
  Disable(GL_BLEND);
}

// Lays down the depth of the opaque batches with colour writing off, so that in the shading pass
// hidden pixels fail the depth test before they are shaded. Culling and winding must match that
// pass, or faces it leaves out could hide something.
void GlRenderer::RenderDepthPrepass(const ViewPlan& view, std::span<const hr::DrawBatch> opaque,
                                    bool viewMirrored) {
  ColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
  Disable(GL_BLEND);
  DepthMask(GL_TRUE);
  boundDepth_ = nullptr;
  for (const hr::DrawBatch& batch : opaque) {
    const MaterialState& material = batch.material->GetState();
    // What the shading pass will not draw must not hide what lies behind it.
    if (ProgramFor(material, IsSkinned(batch)) == nullptr) continue;
    if (!UseDepthProgram(batch, view.viewProjection)) continue;
    SetCulling(material.doubleSided);
    FrontFace(batch.mirrored != viewMirrored ? GL_CW : GL_CCW);
    DrawBatch(batch);
  }
  ColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  // The shading pass sets its own winding and program per material.
  boundMaterial_ = nullptr;
  boundMirrored_ = -1;
  boundSkinned_ = -1;
}

// Selects the plain or skinned depth program and uploads the matrix only when the program changes.
// Callers therefore have to clear boundDepth_ before a pass with another matrix. False means the
// batch cannot be drawn.
bool GlRenderer::UseDepthProgram(const hr::DrawBatch& batch, const glm::mat4& viewProjection) {
  const DepthProgram* program = DepthProgramFor(IsSkinned(batch));
  if (program == nullptr) return false;
  if (program != boundDepth_) {
    UseProgram(program->id);
    UniformMatrix4fv(program->viewProjection, 1, GL_FALSE, glm::value_ptr(viewProjection));
    boundDepth_ = program;
  }
  return true;
}

// [SECTION] The 2D layer and the read-back

void GlRenderer::RenderOverlay(const Batch2D& overlay, const FramePlan& plan, bool blend) {
  const auto segments = overlay.GetSegments();
  if (segments.empty()) return;
  const std::uint32_t quads = overlay.GetQuadCount();
  BindVertexArray(overlayVertexArray_);
  // The index pattern is the same for all overlays, so it is rebuilt only when more quads are
  // needed than before. Growth at least doubles it: with 100 held and 101 needed, 200 are made.
  if (quads > overlayIndexQuads_) {
    overlayIndexQuads_ = std::max(quads, overlayIndexQuads_ * 2);
    overlayIndices_.clear();
    for (std::uint32_t q = 0; q < overlayIndexQuads_; ++q) {
      const std::uint32_t v = q * 4;
      // Two triangles share the diagonal of each quad. Quad 1 starts at vertex 4 and gets 4, 5, 6,
      // 6, 7, 4.
      overlayIndices_.insert(overlayIndices_.end(), {v, v + 1, v + 2, v + 2, v + 3, v});
    }
    BindBuffer(GL_ELEMENT_ARRAY_BUFFER, overlayIndexBuffer_);
    BufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(overlayIndices_.size() * sizeof(std::uint32_t)),
               overlayIndices_.data(), GL_STATIC_DRAW);
  }
  const auto vertices = overlay.GetVertices();
  StreamBuffer(GL_ARRAY_BUFFER, overlayVertexBuffer_, vertices.data(), vertices.size_bytes());

  // Positions stay in window pixels (the screen size below); the viewport fits them to the target.
  Viewport(0, 0, target_.x, target_.y);
  Disable(GL_DEPTH_TEST);
  DepthMask(GL_FALSE);
  Disable(GL_CULL_FACE);
  if (blend) Enable(GL_BLEND);
  else Disable(GL_BLEND);
  BlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  // Starts as null because another pass may have changed the program since the last overlay. It
  // also ensures that the screen size is uploaded.
  const OverlayProgram* bound = nullptr;
  for (const Batch2DSegment& segment : segments) {
    const OverlayProgram* program = OverlayProgramFor(segment.textureCount);
    if (program == nullptr) continue;
    if (program != bound) {
      UseProgram(program->id);
      Uniform2f(program->screenSize, static_cast<float>(plan.drawableWidth),
                static_cast<float>(plan.drawableHeight));
      bound = program;
    }
    if (segment.clipped) {
      // Clip rectangles count rows from the top, GL's scissor from the bottom.
      const int left = static_cast<int>(std::floor(segment.clip.x));
      // The left and top edges round down and the right and bottom edges round up, so partly
      // covered pixels stay visible: 10.4 to 20.2 becomes 10 to 21.
      const int top = static_cast<int>(std::floor(segment.clip.y));
      const int right = static_cast<int>(std::ceil(segment.clip.GetRight()));
      const int bottom = static_cast<int>(std::ceil(segment.clip.GetBottom()));
      // In a window 1080 high, a clip bottom of 200 becomes a scissor start of 880. An inverted
      // rectangle is held at size 0, since GL refuses negative sizes.
      const PixelRect clip = ToTarget(left, plan.drawableHeight - bottom, std::max(right - left, 0),
                                      std::max(bottom - top, 0), plan);
      Enable(GL_SCISSOR_TEST);
      Scissor(clip.x, clip.y, clip.width, clip.height);
    } else {
      Disable(GL_SCISSOR_TEST);
    }
    for (int slot = 0; slot < segment.textureCount; ++slot) {
      ActiveTexture(GL_TEXTURE0 + slot);
      BindTexture(GL_TEXTURE_2D, TextureFor(segment.textures[slot], *Texture::White()));
    }
    // Six indices of four bytes make up a quad, so a segment that starts at quad 10 begins at byte
    // 240.
    DrawElements(GL_TRIANGLES, static_cast<GLsizei>(segment.quadCount * 6), GL_UNSIGNED_INT,
                 ByteOffset(segment.firstQuad * 6 * sizeof(std::uint32_t)));
  }
  // Clears depend on the scissor and the depth mask, so both are put back before the next view or
  // frame.
  Disable(GL_SCISSOR_TEST);
  Disable(GL_BLEND);
  DepthMask(GL_TRUE);
}

// Copies the window's back buffer into an image with the top row first. It has to run before the
// buffers are swapped, as the back buffer is undefined afterwards. On failure it returns false and
// leaves the image untouched.
bool GlRenderer::CaptureFrame(Image& out) {
  const WindowSize size = window_.GetDrawableSize();
  if (size.width <= 0 || size.height <= 0) return false;
  BindFramebuffer(GL_FRAMEBUFFER, 0);
  ReadBuffer(GL_BACK);
  // Four bytes per pixel make each row a multiple of 4, so the pack alignment of 4 set in Start
  // adds no padding.
  const std::size_t rowBytes = static_cast<std::size_t>(size.width) * 4;
  uploadScratch_.resize(rowBytes * size.height);
  ReadPixels(0, 0, size.width, size.height, GL_RGBA, GL_UNSIGNED_BYTE, uploadScratch_.data());
  // Errors left over from earlier calls count here as well, because GL keeps them until they are
  // read.
  if (GetError() != GL_NO_ERROR) return false;
  out.width = size.width;
  out.height = size.height;
  out.pixels.resize(uploadScratch_.size());
  // GL's rows start at the bottom; images start at the top.
  for (int y = 0; y < size.height; ++y) {
    // With a height of 4, image row 0 comes from GL row 3 and image row 3 from GL row 0.
    const std::uint8_t* from = &uploadScratch_[static_cast<std::size_t>(size.height - 1 - y) * rowBytes];
    std::copy(from, from + rowBytes, &out.pixels[static_cast<std::size_t>(y) * rowBytes]);
  }
  // The alpha left by blending has no meaning for a picture of the window, so each fourth byte is
  // set to opaque.
  for (std::size_t i = 3; i < out.pixels.size(); i += 4) out.pixels[i] = 255;
  return true;
}

}  // namespace hr::gl

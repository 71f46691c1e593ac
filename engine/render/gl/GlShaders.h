// The renderer's shaders: written once in the common subset of GLSL 3.30 and GLSL ES 3.00, so
// only the version header differs between desktop and phone builds.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "engine/render/FramePlan.h"
#include "engine/render/Window.h"
#include "engine/render/gl/GlApi.h"

namespace hr::gl {

// Vertex attribute locations shared by the shaders and the vertex array setup.
enum AttributeLocation : GLuint {
  kPosition = 0,
  kNormal = 1,
  kUv = 2,
  kColor = 3,
  kInstanceRow0 = 4,  // three rows of the object-to-world matrix
  kInstanceNormal0 = 7,  // three columns of the normal matrix
  kSkinJoints = 10,      // four joints of a skinned vertex (bytes read as floats)
  kSkinWeights = 11,     // and their shares (normalised bytes)
  kOverlayPosition = 0,
  kOverlayUv = 1,
  kOverlayColor = 2,
  kOverlayTextureSlot = 3,
};

// Texture units of the scene shader.
enum TextureUnit : GLint { kMainTexUnit = 0, kDetailUnit = 1, kBumpUnit = 2, kEmissionUnit = 3, kShadowUnit = 4 };

// The per-camera uniform block ("Frame", std140, binding 0).
inline constexpr GLuint kFrameBlockBinding = 0;
// A skinned draw's joint palette ("Skin", std140, binding 1), kSkinPaletteRows rows.
inline constexpr GLuint kSkinBlockBinding = 1;

struct SceneProgram {
  GLuint id = 0;
  GLint color = -1;
  GLint emissionColor = -1;
  GLint mainTexScaleOffset = -1;
  GLint detailScaleOffset = -1;
  GLint glossiness = -1;
  GLint bumpScale = -1;
  GLint doubleSided = -1;
  GLint additive = -1;
};

struct DepthProgram {
  GLuint id = 0;
  GLint viewProjection = -1;
};

struct OverlayProgram {
  GLuint id = 0;
  GLint screenSize = -1;
};

// What one compiled scene shader does, all of it constant in the shader: the material's features
// and what the view lights it with. Branches on uniforms cost the software rasteriser both sides
// and loops with run-time bounds cost it dearly, so choices that hold for a whole draw are made
// here instead.
struct SceneVariant {
  std::uint32_t features = 0;  // ShaderFeature bits of the material
  bool mainTex = false;        // samples "_MainTex" (else it reads as white)
  bool emissionMap = false;    // "_EmissionColor" times "_EmissionMap" (else the colour alone)
  bool specular = false;       // "_Glossiness" above 0
  int directionalLights = 0;   // 0 .. kMaxDirectionalLights
  int pointLights = 0;         // one of kPointLightSteps
  bool shadow = false;         // the first directional light reads the shadow map
  int fog = 0;                 // FogMode: 0 none, 1 linear, 2 exponential
  bool skinned = false;        // moves vertices by the draw's joint palette

  // A different number for every variant that compiles differently.
  std::uint32_t Key() const;
};

// Point-light counts the scene shader is built for; a view's count is rounded up to the next
// step and the extra lights are black. On the software rasteriser every step costs each material
// kind another compiled shader (about 1.5 MB), while the spare lights cost a frame well under a
// millisecond: so a view has no point lights or all the slots.
inline constexpr int kPointLightSteps[] = {0, kMaxPointLights};

// The smallest step that holds `count` point lights.
int PointLightStep(int count);

// Compiles and links one scene shader variant. False with the compiler's log in `error`.
bool BuildSceneProgram(GraphicsApi api, const SceneVariant& variant, SceneProgram& out, std::string& error);
// The depth-only shader of the shadow map and the depth pre-pass, skinned or not.
bool BuildDepthProgram(GraphicsApi api, bool skinned, DepthProgram& out, std::string& error);

// Texture slots of one 2D draw (Batch2DSegment::kMaxTextures).
inline constexpr int kOverlayTextureSlots = 8;

// Compiles the 2D shader for draws that bind `textureCount` textures (1 .. kOverlayTextureSlots).
bool BuildOverlayProgram(GraphicsApi api, int textureCount, OverlayProgram& out, std::string& error);

}  // namespace hr::gl

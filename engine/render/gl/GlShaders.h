// The renderer's shaders: written once in the common subset of GLSL 3.30 and GLSL ES 3.00, so
// only the version header differs between desktop and phone builds.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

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
  kOverlayPosition = 0,
  kOverlayUv = 1,
  kOverlayColor = 2,
  kOverlayTextureSlot = 3,
};

// Texture units of the scene shader.
enum TextureUnit : GLint { kMainTexUnit = 0, kDetailUnit = 1, kBumpUnit = 2, kEmissionUnit = 3, kShadowUnit = 4 };

// The per-camera uniform block ("Frame", std140, binding 0).
inline constexpr GLuint kFrameBlockBinding = 0;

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

// Compiles and links the scene shader for a set of ShaderFeature bits. False with the compiler's
// log in `error`.
bool BuildSceneProgram(GraphicsApi api, std::uint32_t features, SceneProgram& out, std::string& error);
bool BuildDepthProgram(GraphicsApi api, DepthProgram& out, std::string& error);
bool BuildOverlayProgram(GraphicsApi api, OverlayProgram& out, std::string& error);

}  // namespace hr::gl

/*
 * Assembles GLSL programs from pieces of text: a version header for the API, a set of #defines, an
 * optional skinning block and a stage's body. The scene shader is one source that the defines of a
 * SceneVariant cut down to what a material and view need, and Key() packs the same choices into
 * one number. Scene, depth and 2D programs go through the same link step, which gives 0 with the
 * reason in `error`; an output struct is written only after a successful link.
 */
#include "engine/render/gl/GlShaders.h"

#include <algorithm>
#include <vector>

#include "engine/core/Str.h"
#include "engine/render/FramePlan.h"
#include "engine/render/Material.h"

namespace hr::gl {
namespace {

// [SECTION] Sources

constexpr std::string_view kFrameBlock = R"(
layout(std140) uniform Frame {
  mat4 uViewProjection;
  mat4 uShadowMatrix;         // world to shadow-map coordinates 0..1
  vec4 uCameraPosition;
  vec4 uAmbientSky;
  vec4 uAmbientGround;
  vec4 uFogColor;             // w: 0 none, 1 linear, 2 exponential
  vec4 uFogParams;            // x start, y 1 / (end - start), z density
  vec4 uShadowParams;         // x strength, y texel size in map units, z normal offset (m), w on
  vec4 uDirectionalDirection[MAX_DIRECTIONAL];  // towards the light
  vec4 uDirectionalColor[MAX_DIRECTIONAL];      // colour times intensity
  vec4 uPointPositionRange[MAX_POINT];
  vec4 uPointColor[MAX_POINT];
};
)";

// Skinned meshes move each vertex by up to four joints of the draw's palette (three rows of a
// matrix per joint, in the model's space) before the instance's transform.
constexpr std::string_view kSkinBlock = R"(
#ifdef SKINNED
layout(std140) uniform Skin {
  vec4 uSkinRows[SKIN_ROWS];
};
layout(location = 10) in vec4 aJoints;
layout(location = 11) in vec4 aWeights;

vec3 SkinRow(int joint, vec4 p) {
  return vec3(dot(uSkinRows[joint], p), dot(uSkinRows[joint + 1], p), dot(uSkinRows[joint + 2], p));
}

vec3 SkinPoint(vec4 p) {
  ivec4 j = ivec4(aJoints + 0.5) * 3;
  return SkinRow(j.x, p) * aWeights.x + SkinRow(j.y, p) * aWeights.y + SkinRow(j.z, p) * aWeights.z +
         SkinRow(j.w, p) * aWeights.w;
}
#endif
)";

// Each world coordinate is the dot product of one instance row with the position: a row (1, 0, 0,
// 5) and a position (2, 0, 0, 1) give x = 7. Skinning passes points with w = 1, which take the
// translation, and normals with w = 0, which do not. The three normal attributes are columns of
// their matrix, not rows. kDepthVertex repeats the position arithmetic, so a change has to be made
// in both.
constexpr std::string_view kSceneVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 aColor;
layout(location = 4) in vec4 aRow0;
layout(location = 5) in vec4 aRow1;
layout(location = 6) in vec4 aRow2;
layout(location = 7) in vec3 aNormal0;
layout(location = 8) in vec3 aNormal1;
layout(location = 9) in vec3 aNormal2;

out vec3 vWorldPosition;
out vec3 vNormal;
out vec2 vUv;
out vec4 vColor;
// The depth pre-pass computes the same position: both must give the same depth to the bit.
invariant gl_Position;

void main() {
#ifdef SKINNED
  vec4 p = vec4(SkinPoint(vec4(aPosition, 1.0)), 1.0);
  vec3 normal = SkinPoint(vec4(aNormal, 0.0));
#else
  vec4 p = vec4(aPosition, 1.0);
  vec3 normal = aNormal;
#endif
  vWorldPosition = vec3(dot(aRow0, p), dot(aRow1, p), dot(aRow2, p));
  vNormal = mat3(aNormal0, aNormal1, aNormal2) * normal;
  vUv = aUv;
  vColor = aColor;
  gl_Position = uViewProjection * vec4(vWorldPosition, 1.0);
}
)";

// main() works out the UV, albedo and emission, lights the albedo if LIT is set, then adds
// emission and fog. Point lights fade with the square of 1 - d*d / (r*r): at half the range that
// is 0.75 * 0.75 = 0.5625, and it reaches 0 at the range. Glossiness 0.5 gives an exponent of
// exp2(6) = 64. A detail texel of 0.5 leaves the albedo unchanged. Shadow() dims the first
// directional light alone; it pushes the point along the normal, more at grazing angles, and
// averages four lookups.
constexpr std::string_view kSceneFragment = R"(
in vec3 vWorldPosition;
in vec3 vNormal;
in vec2 vUv;
in vec4 vColor;
layout(location = 0) out vec4 fragColor;

uniform sampler2D uMainTex;
uniform sampler2D uDetailAlbedoMap;
uniform sampler2D uBumpMap;
uniform sampler2D uEmissionMap;
uniform sampler2DShadow uShadowMap;
uniform vec4 uColor;
uniform vec4 uEmissionColor;
uniform vec4 uMainTexScaleOffset;
uniform vec4 uDetailScaleOffset;
uniform float uGlossiness;
uniform float uBumpScale;
uniform float uDoubleSided;
uniform float uAdditive;

// Planar mapping along the face's main axis, image top towards +Y on walls.
vec2 WorldUv(vec3 p, vec3 n) {
  vec3 a = abs(n);
  if (a.y >= a.x && a.y >= a.z) return vec2(p.x, -p.z * sign(n.y + 0.0001));
  if (a.x >= a.z) return vec2(-p.z * sign(n.x), -p.y);
  return vec2(p.x * sign(n.z), -p.y);
}

// Tangent frame from screen-space derivatives: no tangents in the vertex data.
vec3 PerturbNormal(vec3 n, vec2 uv) {
  vec3 t = texture(uBumpMap, uv).xyz * 2.0 - 1.0;
  t.xy *= uBumpScale;
  vec3 dp1 = dFdx(vWorldPosition);
  vec3 dp2 = dFdy(vWorldPosition);
  vec2 duv1 = dFdx(uv);
  vec2 duv2 = dFdy(uv);
  vec3 dp2perp = cross(dp2, n);
  vec3 dp1perp = cross(n, dp1);
  vec3 tangent = dp2perp * duv1.x + dp1perp * duv2.x;
  vec3 bitangent = dp2perp * duv1.y + dp1perp * duv2.y;
  float scale = inversesqrt(max(max(dot(tangent, tangent), dot(bitangent, bitangent)), 1e-12));
  // Texture rows run downwards, so the map's up is against the V direction.
  return normalize(mat3(tangent * scale, -bitangent * scale, n) * t);
}

#ifdef SHADOW
float Shadow(vec3 n, vec3 l) {
  float slope = 1.0 - max(dot(n, l), 0.0);
  vec3 p = (uShadowMatrix * vec4(vWorldPosition + n * uShadowParams.z * (0.5 + slope), 1.0)).xyz;
  if (p.x <= 0.0 || p.x >= 1.0 || p.y <= 0.0 || p.y >= 1.0 || p.z >= 1.0) return 1.0;
  float o = uShadowParams.y * 0.5;
  float lit = texture(uShadowMap, vec3(p.xy + vec2(-o, -o), p.z)) +
              texture(uShadowMap, vec3(p.xy + vec2(o, -o), p.z)) +
              texture(uShadowMap, vec3(p.xy + vec2(-o, o), p.z)) +
              texture(uShadowMap, vec3(p.xy + vec2(o, o), p.z));
  return mix(1.0, lit * 0.25, uShadowParams.x);
}
#endif

// Light counts are constants of the variant: the loops unroll, and the lights' uniforms are read
// at fixed places. A light with nothing to add (facing away, out of range) adds zero.
vec3 Light(vec3 n, vec3 albedo) {
  vec3 diffuse = mix(uAmbientGround.rgb, uAmbientSky.rgb, n.y * 0.5 + 0.5);
#ifdef SPECULAR
  vec3 toCamera = normalize(uCameraPosition.xyz - vWorldPosition);
  vec3 specular = vec3(0.0);
  float power = exp2(uGlossiness * 10.0 + 1.0);
#endif
  for (int i = 0; i < DIRECTIONAL_LIGHTS; ++i) {
    vec3 l = uDirectionalDirection[i].xyz;
    float ndl = max(dot(n, l), 0.0);
    vec3 light = uDirectionalColor[i].rgb;
#ifdef SHADOW
    if (i == 0) light *= Shadow(n, l);
#endif
    diffuse += light * ndl;
#ifdef SPECULAR
    specular += light * pow(max(dot(n, normalize(l + toCamera)), 0.0), power) * ndl;
#endif
  }
  for (int i = 0; i < POINT_LIGHTS; ++i) {
    vec3 d = uPointPositionRange[i].xyz - vWorldPosition;
    float distance2 = dot(d, d);
    float range = uPointPositionRange[i].w;
    float falloff = clamp(1.0 - distance2 / (range * range), 0.0, 1.0);
    vec3 l = d * inversesqrt(max(distance2, 1e-6));
    float ndl = max(dot(n, l), 0.0);
    vec3 light = uPointColor[i].rgb * (falloff * falloff);
    diffuse += light * ndl;
#ifdef SPECULAR
    specular += light * pow(max(dot(n, normalize(l + toCamera)), 0.0), power) * ndl;
#endif
  }
#ifdef SPECULAR
  return albedo * diffuse + specular * uGlossiness;
#else
  return albedo * diffuse;
#endif
}

void main() {
  vec3 geometric = normalize(vNormal);
  if (uDoubleSided > 0.5 && !gl_FrontFacing) geometric = -geometric;
#ifdef WORLD_UV
  vec2 baseUv = WorldUv(vWorldPosition, geometric);
#else
  vec2 baseUv = vUv;
#endif
  vec2 uv = baseUv * uMainTexScaleOffset.xy + uMainTexScaleOffset.zw;
#ifdef MAIN_TEX
  vec4 albedo = texture(uMainTex, uv) * uColor * vColor;
#else
  vec4 albedo = uColor * vColor;
#endif
#ifdef DETAIL_MULX2
  albedo.rgb *= texture(uDetailAlbedoMap, baseUv * uDetailScaleOffset.xy + uDetailScaleOffset.zw).rgb * 2.0;
#endif
#ifdef EMISSION_MAP
  vec3 emission = uEmissionColor.rgb * texture(uEmissionMap, uv).rgb;
#else
  vec3 emission = uEmissionColor.rgb;
#endif
#ifdef LIT
#ifdef NORMAL_MAP
  vec3 n = PerturbNormal(geometric, uv);
#else
  vec3 n = geometric;
#endif
  vec3 color = Light(n, albedo.rgb);
#else
  vec3 color = albedo.rgb;
#endif
  color += emission;
#if FOG > 0
  float distance = length(uCameraPosition.xyz - vWorldPosition);
#if FOG == 1
  float f = clamp(1.0 - (distance - uFogParams.x) * uFogParams.y, 0.0, 1.0);
#else
  float f = exp(-(uFogParams.z * distance) * (uFogParams.z * distance));
#endif
  // Additive glows fade out in fog instead of turning fog-coloured.
  color = uAdditive > 0.5 ? color * f : mix(uFogColor.rgb, color, f);
#endif
  fragColor = vec4(color, albedo.a);
}
)";

// The matrix is a plain uniform instead of the Frame block's, so one program serves both the
// light's view and the camera's. The skinned branch has to stay the same as the scene shader's, or
// a skinned mesh could fail the test against its own pre-pass depth.
constexpr std::string_view kDepthVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 4) in vec4 aRow0;
layout(location = 5) in vec4 aRow1;
layout(location = 6) in vec4 aRow2;
uniform mat4 uLightViewProjection;  // or the camera's, in the depth pre-pass
invariant gl_Position;

void main() {
#ifdef SKINNED
  vec4 p = vec4(SkinPoint(vec4(aPosition, 1.0)), 1.0);
#else
  vec4 p = vec4(aPosition, 1.0);
#endif
  vec3 world = vec3(dot(aRow0, p), dot(aRow1, p), dot(aRow2, p));
  gl_Position = uLightViewProjection * vec4(world, 1.0);
}
)";

// Depth is written without any fragment output, but ES 3.0 does not link a program that lacks this
// stage.
constexpr std::string_view kDepthFragment = R"(
void main() {}
)";

// Turns window pixels with y downwards into clip space with y upwards: on a 1280x720 screen, pixel
// (320, 180) becomes (-0.5, 0.5). The slot arrives as a float, so 0.5 is added before the cut to
// int, and it is passed flat because a value blended between slots would name the wrong texture.
constexpr std::string_view kOverlayVertex = R"(
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
layout(location = 3) in float aTextureSlot;
uniform vec2 uScreenSize;
out vec2 vUv;
out vec4 vColor;
flat out int vTextureSlot;

void main() {
  vUv = aUv;
  vColor = aColor;
  vTextureSlot = int(aTextureSlot + 0.5);
  gl_Position = vec4(aPosition.x / uScreenSize.x * 2.0 - 1.0, 1.0 - aPosition.y / uScreenSize.y * 2.0, 0.0, 1.0);
}
)";

// The 2D layer's fragment shader around its Sample(), which OverlaySample() writes per variant.
constexpr std::string_view kOverlayFragmentHead = R"(
in vec2 vUv;
in vec4 vColor;
flat in int vTextureSlot;
layout(location = 0) out vec4 fragColor;
uniform sampler2D uTexture0;
uniform sampler2D uTexture1;
uniform sampler2D uTexture2;
uniform sampler2D uTexture3;
uniform sampler2D uTexture4;
uniform sampler2D uTexture5;
uniform sampler2D uTexture6;
uniform sampler2D uTexture7;
)";

// Goes after OverlaySample()'s text, since GLSL needs Sample() declared before the call.
constexpr std::string_view kOverlayFragmentMain = R"(
void main() {
  fragColor = Sample() * vColor;
}
)";

// Each quad samples the texture of its slot, through a chain of the variant's slots only: GLSL
// ES 3.00 indexes sampler arrays only with constants, and the software rasteriser fetches from
// every texture of the chain for every pixel, so a draw pays for the textures it binds.
std::string OverlaySample(int textureCount) {
  std::string text = "vec4 Sample() {\n";
  // The last slot has no test: 3 textures test slots 0 and 1 and fall through to uTexture2, and 1
  // texture yields a single plain return. A slot number past the count thus reads the last
  // texture.
  for (int slot = 0; slot + 1 < textureCount; ++slot) {
    text += Str("  if (vTextureSlot == ", slot, ") return texture(uTexture", slot, ", vUv);\n");
  }
  return text + Str("  return texture(uTexture", textureCount - 1, ", vUv);\n}\n");
}

// [SECTION] Compilation

std::string Header(GraphicsApi api) {
  // ES gives fragment shaders no default float precision, and sampler2DShadow has none in either
  // stage, so without these lines the shared sources do not compile there.
  if (api == GraphicsApi::OpenGlEs30) {
    return "#version 300 es\nprecision highp float;\nprecision highp int;\n"
           "precision highp sampler2D;\nprecision highp sampler2DShadow;\n";
  }
  return "#version 330 core\n";
}

GLuint Compile(GLenum stage, const std::string& source, std::string& error) {
  const GLuint shader = CreateShader(stage);
  const char* text = source.c_str();
  ShaderSource(shader, 1, &text, nullptr);
  CompileShader(shader);
  GLint ok = GL_FALSE;
  GetShaderiv(shader, GL_COMPILE_STATUS, &ok);
  if (ok == GL_TRUE) return shader;
  GLint length = 0;
  GetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
  // The reported length counts the closing zero, and is 0 when there is no log. At least one
  // zeroed byte keeps log.data() a valid empty string.
  std::vector<char> log(static_cast<std::size_t>(std::max(length, 1)));
  GetShaderInfoLog(shader, static_cast<GLsizei>(log.size()), nullptr, log.data());
  error = Str(stage == GL_VERTEX_SHADER ? "vertex" : "fragment", " shader: ", log.data());
  DeleteShader(shader);
  return 0;
}

GLuint Link(GraphicsApi api, const std::string& defines, std::string_view vertex,
            std::string_view fragment, std::string& error) {
  // The #version line has to come before everything but blanks and comments, so the defines follow
  // it. Both stages get the same prefix, so they see the same block and switches.
  const std::string prefix = Header(api) + defines;
  const GLuint vs = Compile(GL_VERTEX_SHADER, prefix + std::string(vertex), error);
  if (vs == 0) return 0;
  const GLuint fs = Compile(GL_FRAGMENT_SHADER, prefix + std::string(fragment), error);
  if (fs == 0) {
    DeleteShader(vs);
    return 0;
  }
  const GLuint program = CreateProgram();
  AttachShader(program, vs);
  AttachShader(program, fs);
  LinkProgram(program);
  // An attached shader is only marked for deletion and goes when the program does, so neither path
  // below has to delete it.
  DeleteShader(vs);
  DeleteShader(fs);
  GLint ok = GL_FALSE;
  GetProgramiv(program, GL_LINK_STATUS, &ok);
  if (ok == GL_TRUE) return program;
  GLint length = 0;
  GetProgramiv(program, GL_INFO_LOG_LENGTH, &length);
  std::vector<char> log(static_cast<std::size_t>(std::max(length, 1)));
  GetProgramInfoLog(program, static_cast<GLsizei>(log.size()), nullptr, log.data());
  error = Str("link: ", log.data());
  DeleteProgram(program);
  return 0;
}

// A vertex shader with the skinning code in front, switched on or off.
std::string SkinnedVertex(bool skinned, std::string_view vertex) {
  // The skinning text is put in either way; without SKINNED the preprocessor drops it. Each joint
  // takes three rows, so joint 2 reads rows 6 to 8 of the SKIN_ROWS in the palette.
  std::string text = skinned ? Str("#define SKINNED\n#define SKIN_ROWS ", kSkinPaletteRows, "\n") : std::string();
  return text + std::string(kSkinBlock) + std::string(vertex);
}

void BindSkinBlock(GLuint program) {
  // GLSL 3.30 and ES 3.00 cannot set a block's binding in the shader text, so it is set here. A
  // program built without skinning has no such block and is skipped.
  const GLuint block = GetUniformBlockIndex(program, "Skin");
  if (block != GL_INVALID_INDEX) UniformBlockBinding(program, block, kSkinBlockBinding);
}

void BindSampler(GLuint program, const char* name, GLint unit) {
  // A sampler that the variant does not use has location -1. Uniform1i writes to the program in
  // use, so the caller must call UseProgram first.
  const GLint location = GetUniformLocation(program, name);
  if (location >= 0) Uniform1i(location, unit);
}

}  // namespace

// Gives each choice its own bits. With no material features, a main texture, 1 directional light,
// 2 point lights, shadow and fog 1, the key is 256 + 4096 + 32768 + 262144 + 524288 = 823552. Fog
// has two bits, so a value above 3 would spill into the skinned flag and make different variants
// share a program.
std::uint32_t SceneVariant::Key() const {
  static_assert(ShaderFeature::kCount <= 8, "the key keeps eight bits for material features");
  static_assert(kMaxDirectionalLights < 4 && kMaxPointLights < 16, "the key keeps 2 and 4 bits for lights");
  return features | (mainTex ? 1u : 0u) << 8 | (emissionMap ? 1u : 0u) << 10 |
         (specular ? 1u : 0u) << 11 | static_cast<std::uint32_t>(directionalLights) << 12 |
         static_cast<std::uint32_t>(pointLights) << 14 | (shadow ? 1u : 0u) << 18 |
         static_cast<std::uint32_t>(fog) << 19 | (skinned ? 1u : 0u) << 21;
}

// Rounds the count up to a step, so nearby counts share a shader variant: if the steps held 2 and
// 4, 3 lights would use 4. The first step that fits is taken, so the table has to be ascending.
// The shader loops over the whole step, so slots past the real count are read too.
int PointLightStep(int count) {
  for (const int step : kPointLightSteps) {
    if (count <= step) return step;
  }
  return kMaxPointLights;
}

bool BuildSceneProgram(GraphicsApi api, const SceneVariant& variant, SceneProgram& out, std::string& error) {
  const std::uint32_t features = variant.features;
  // The MAX_ values size the arrays of the Frame block and must match FrameUniforms in every
  // variant, while the _LIGHTS values only set how far the loops run.
  std::string defines = Str("#define MAX_DIRECTIONAL ", kMaxDirectionalLights, "\n#define MAX_POINT ",
                            kMaxPointLights, "\n#define DIRECTIONAL_LIGHTS ", variant.directionalLights,
                            "\n#define POINT_LIGHTS ", variant.pointLights, "\n#define FOG ", variant.fog, "\n");
  if (features & ShaderFeature::kLit) defines += "#define LIT\n";
  if (features & ShaderFeature::kDetailMulX2) defines += "#define DETAIL_MULX2\n";
  if (features & ShaderFeature::kNormalMap) defines += "#define NORMAL_MAP\n";
  if (features & ShaderFeature::kWorldUv) defines += "#define WORLD_UV\n";
  if (variant.mainTex) defines += "#define MAIN_TEX\n";
  if (variant.emissionMap) defines += "#define EMISSION_MAP\n";
  if (variant.specular) defines += "#define SPECULAR\n";
  if (variant.shadow && variant.directionalLights > 0) defines += "#define SHADOW\n";
  defines += kFrameBlock;
  const GLuint program = Link(api, defines, SkinnedVertex(variant.skinned, kSceneVertex), kSceneFragment, error);
  if (program == 0) return false;
  out.id = program;
  // Needed before the samplers can be set. The new program stays in use after the return, so a
  // caller that tracks the current program has to bind its own again.
  UseProgram(program);
  BindSampler(program, "uMainTex", kMainTexUnit);
  BindSampler(program, "uDetailAlbedoMap", kDetailUnit);
  BindSampler(program, "uBumpMap", kBumpUnit);
  BindSampler(program, "uEmissionMap", kEmissionUnit);
  BindSampler(program, "uShadowMap", kShadowUnit);
  const GLuint block = GetUniformBlockIndex(program, "Frame");
  if (block != GL_INVALID_INDEX) UniformBlockBinding(program, block, kFrameBlockBinding);
  BindSkinBlock(program);
  // A uniform the variant does not use gives -1, and GL ignores writes to -1, so a material's
  // values can be set without asking which variant is bound.
  out.color = GetUniformLocation(program, "uColor");
  out.emissionColor = GetUniformLocation(program, "uEmissionColor");
  out.mainTexScaleOffset = GetUniformLocation(program, "uMainTexScaleOffset");
  out.detailScaleOffset = GetUniformLocation(program, "uDetailScaleOffset");
  out.glossiness = GetUniformLocation(program, "uGlossiness");
  out.bumpScale = GetUniformLocation(program, "uBumpScale");
  out.doubleSided = GetUniformLocation(program, "uDoubleSided");
  out.additive = GetUniformLocation(program, "uAdditive");
  return true;
}

// Sets no sampler or plain uniform, so it has no need of UseProgram and leaves the current program
// as it was.
bool BuildDepthProgram(GraphicsApi api, bool skinned, DepthProgram& out, std::string& error) {
  const GLuint program = Link(api, "", SkinnedVertex(skinned, kDepthVertex), kDepthFragment, error);
  if (program == 0) return false;
  out.id = program;
  BindSkinBlock(program);
  out.viewProjection = GetUniformLocation(program, "uLightViewProjection");
  return true;
}

bool BuildOverlayProgram(GraphicsApi api, int textureCount, OverlayProgram& out, std::string& error) {
  const int count = std::clamp(textureCount, 1, kOverlayTextureSlots);
  const std::string fragment =
      std::string(kOverlayFragmentHead) + OverlaySample(count) + std::string(kOverlayFragmentMain);
  const GLuint program = Link(api, "", kOverlayVertex, fragment, error);
  if (program == 0) return false;
  out.id = program;
  UseProgram(program);
  // Slot, sampler and texture unit share one number, so the texture of slot n has to be bound to
  // unit n. Samplers past the count are declared but not read by this variant.
  for (int unit = 0; unit < count; ++unit) BindSampler(program, Str("uTexture", unit).c_str(), unit);
  out.screenSize = GetUniformLocation(program, "uScreenSize");
  return true;
}

}  // namespace hr::gl

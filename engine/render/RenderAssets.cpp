// Loaders of the render assets: textures (PNG, JPEG) and material files (JSON, comments allowed).
//
//   // content/materials/concrete.json
//   { "textures": { "_MainTex": "textures/concrete.png" },
//     "textureScale": { "_MainTex": [0.5, 0.5] },
//     "colors": { "_Color": [0.9, 0.9, 0.85], "_EmissionColor": "#000000" },
//     "floats": { "_Glossiness": 0.1 },
//     "keywords": ["_DETAIL_MULX2"],
//     "blend": "Opaque", "lit": true, "doubleSided": false, "uv": "World", "castShadows": true }
#include <cstdio>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "engine/core/Assets.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Str.h"
#include "engine/render/Material.h"
#include "engine/render/Texture.h"

namespace hr {
namespace {

using Json = nlohmann::json;

// Always returns a texture, so one wrong path never stops the load that asked for it. An empty
// `file` means the content path resolved to nothing.
std::shared_ptr<Asset> LoadTexture(const std::filesystem::path& file, std::string_view path, Runtime&) {
  if (file.empty()) {
    Log::WarnOnce(Str("texture:", path),
                  Str("cannot load texture \"", path, "\" (no such file in the content folders); drawing it magenta"));
    // A new placeholder rather than the shared Texture::Placeholder(), because SetPath on the
    // shared one would change it for every other user.
    auto placeholder = Texture::CreatePlaceholder(std::string(path));
    placeholder->SetPath(std::string(path));
    return placeholder;
  }
  // Texture::Load also answers an unreadable file with a placeholder. On success it records the
  // disk path, which SetPath below replaces with the content path.
  auto texture = Texture::Load(file.string());
  texture->SetPath(std::string(path));
  return texture;
}

// Components are written as they are checked, so a false return can leave `out` partly changed;
// callers must drop it then.
bool ReadColor(const Json& j, glm::vec4& out) {
  if (j.is_array() && (j.size() == 3 || j.size() == 4)) {
    for (std::size_t i = 0; i < j.size(); ++i) {
      if (!j[i].is_number()) return false;
      out[static_cast<int>(i)] = j[i].get<float>();
    }
    if (j.size() == 3) out.a = 1.0f;
    return true;
  }
  if (j.is_string()) {
    const std::string text = j.get<std::string>();
    unsigned r = 0, g = 0, b = 0, a = 255;
    // The length picks the form and keeps a short one such as "#fff" from passing. "#ff8000" has 7
    // characters and gives 255, 128, 0 with alpha left at 255, so about (1, 0.5, 0, 1); two more
    // digits set the alpha.
    const bool ok = (text.size() == 7 && std::sscanf(text.c_str(), "#%2x%2x%2x", &r, &g, &b) == 3) ||
                    (text.size() == 9 && std::sscanf(text.c_str(), "#%2x%2x%2x%2x", &r, &g, &b, &a) == 4);
    if (ok) out = glm::vec4(r, g, b, a) / 255.0f;
    return ok;
  }
  return false;
}

// Fills the material from its file; false with the first problem in `error`.
bool ReadMaterial(const Json& j, Material& material, Runtime& runtime, std::string& error) {
  // Every value's type is tested before get<>(), and new keys must do the same: on a mismatch
  // get<>() throws a type_error, while LoadMaterial catches only parse_error.
  if (!j.is_object()) {
    error = "expected an object";
    return false;
  }
  // Setters run as soon as an entry is checked, so a later error leaves the material partly
  // filled. LoadMaterial never hands out such a material.
  for (const auto& [key, value] : j.items()) {
    if (key == "colors" || key == "textures" || key == "floats" || key == "textureScale" ||
        key == "textureOffset") {
      if (!value.is_object()) {
        error = Str("\"", key, "\" must be an object of named properties");
        return false;
      }
      for (const auto& [name, entry] : value.items()) {
        if (key == "colors") {
          glm::vec4 color(1.0f);
          if (!ReadColor(entry, color)) {
            error = Str("colour \"", name, "\" must be [r, g, b], [r, g, b, a] or \"#rrggbb\"");
            return false;
          }
          material.SetColor(name, color);
        } else if (key == "textures") {
          // A null entry is valid and leaves that texture property unset.
          if (entry.is_null()) continue;
          if (!entry.is_string()) {
            error = Str("texture \"", name, "\" must be a content path");
            return false;
          }
          // Nests a texture load inside the material load. A path without a file comes back as a
          // placeholder, so the rest of the material still applies.
          material.SetTexture(name, runtime.GetAssets().Load<Texture>(entry.get<std::string>()));
        } else if (key == "floats") {
          if (!entry.is_number()) {
            error = Str("number \"", name, "\" must be a number");
            return false;
          }
          material.SetFloat(name, entry.get<float>());
        } else {
          // The size test must come before entry[0] and entry[1], since indexing a const JSON
          // array past its end is undefined.
          if (!entry.is_array() || entry.size() != 2 || !entry[0].is_number() || !entry[1].is_number()) {
            error = Str(key, " of \"", name, "\" must be [x, y]");
            return false;
          }
          const glm::vec2 v(entry[0].get<float>(), entry[1].get<float>());
          if (key == "textureScale") material.SetTextureScale(name, v);
          else material.SetTextureOffset(name, v);
        }
      }
    } else if (key == "keywords") {
      if (!value.is_array()) {
        error = "\"keywords\" must be a list of names";
        return false;
      }
      for (const Json& keyword : value) {
        if (!keyword.is_string()) {
          error = "\"keywords\" must be a list of names";
          return false;
        }
        material.EnableKeyword(keyword.get<std::string>());
      }
    } else if (key == "blend") {
      // A value that is not a string ends in the same error as an unknown name. The comparison is
      // case-sensitive, so "opaque" is refused.
      const std::string blend = value.is_string() ? value.get<std::string>() : "";
      if (blend == "Opaque") material.SetBlendMode(BlendMode::Opaque);
      else if (blend == "Transparent") material.SetBlendMode(BlendMode::Transparent);
      else if (blend == "Additive") material.SetBlendMode(BlendMode::Additive);
      else {
        error = "\"blend\" must be \"Opaque\", \"Transparent\" or \"Additive\"";
        return false;
      }
    } else if (key == "uv") {
      const std::string uv = value.is_string() ? value.get<std::string>() : "";
      if (uv == "Mesh") material.SetUvSource(UvSource::Mesh);
      else if (uv == "World") material.SetUvSource(UvSource::World);
      else {
        error = "\"uv\" must be \"Mesh\" or \"World\"";
        return false;
      }
    } else if (key == "lit" || key == "doubleSided" || key == "castShadows") {
      // Numbers and strings do not count as flags: 1 or "true" is an error.
      if (!value.is_boolean()) {
        error = Str("\"", key, "\" must be true or false");
        return false;
      }
      const bool flag = value.get<bool>();
      if (key == "lit") material.SetLit(flag);
      else if (key == "doubleSided") material.SetDoubleSided(flag);
      else material.SetCastsShadows(flag);
    } else {
      // One unknown key rejects the whole file, so a misspelt key shows up at once instead of
      // being silently ignored.
      error = Str("unknown key \"", key, "\"");
      return false;
    }
  }
  return true;
}

// Null is returned only for an empty `file`; any other failure yields a logged, magenta material.
std::shared_ptr<Asset> LoadMaterial(const std::filesystem::path& file, std::string_view path, Runtime& runtime) {
  if (file.empty()) return nullptr;  // reported by the asset cache, drawn magenta by renderers
  // A file that cannot be opened leaves `text` empty, and parsing empty input throws, so that case
  // reaches the error path below as well.
  std::ifstream in(file, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  auto material = Material::Create(std::string(path));
  material->SetPath(std::string(path));
  std::string error;
  try {
    // The arguments after the text are no callback, exceptions on, and comments ignored.
    const Json json = Json::parse(text.str(), nullptr, true, true);
    if (ReadMaterial(json, *material, runtime, error)) return material;
  } catch (const Json::parse_error& parseError) {
    error = parseError.what();
  }
  Log::Error(Str("material \"", path, "\": ", error, "; drawing it magenta"));
  // Starts over with a new material, because the first may already hold colours, keywords or flags
  // from the entries before the error. Unlit keeps the magenta independent of the scene's lights.
  auto missing = Material::Create(std::string(path));
  missing->SetPath(std::string(path));
  missing->SetLit(false);
  missing->SetTexture(Material::kMainTex, Texture::Placeholder());
  return missing;
}

// The comma expression registers the loader while namespace-scope variables are initialised and
// yields true just to have a value to store. Nothing in this source file is visible by name
// outside it, so a static-library link must keep its object file explicitly or the registration
// does not run.
const bool kTextureLoader = (Assets::RegisterLoader<Texture>("texture", LoadTexture), true);
const bool kMaterialLoader = (Assets::RegisterLoader<Material>("material", LoadMaterial), true);

}  // namespace
}  // namespace hr

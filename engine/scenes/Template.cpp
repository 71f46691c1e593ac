/*
 * Loads object templates as assets and copies them into scenes. A Template keeps its parsed JSON
 * for life, and each Instantiate call has a new SceneBuilder build a fresh tree from it, so one
 * template serves many copies. The asset loader is registered during static initialization,
 * without a setup call.
 */
#include "engine/scenes/Template.h"

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Str.h"
#include "engine/scenes/JsonDocument.h"
#include "engine/scenes/SceneBuilder.h"

namespace hr {

namespace {

std::shared_ptr<Asset> LoadTemplate(const std::filesystem::path&, std::string_view contentPath,
                                    Runtime& runtime) {
  // The file path passed in is ignored; this lookup also accepts bare names.
  const std::filesystem::path file = Template::Resolve(runtime.GetAssets(), contentPath);
  if (file.empty()) return nullptr;  // reported as missing by Assets
  auto document = std::make_unique<JsonDocument>();
  std::string error;
  if (!JsonDocument::Load(file, contentPath, *document, error)) {
    Log::Error(error);
    return nullptr;
  }
  auto loaded = std::make_shared<Template>(std::move(document));
  // Keeps the path as requested, not the file found: a template loaded as "enemy" is called
  // "enemy" in messages.
  loaded->SetPath(std::string(contentPath));
  return loaded;
}

// The bool exists only so that its initializer runs the registration.
const bool kTemplateLoader = [] {
  Assets::RegisterLoader<Template>("template", &LoadTemplate);
  return true;
}();

}  // namespace

Template::Template(std::unique_ptr<const JsonDocument> document) : document_(std::move(document)) {}

// Defined here because the header only declares JsonDocument, and unique_ptr needs the complete
// type to delete it.
Template::~Template() = default;

std::shared_ptr<Template> Template::Parse(std::string_view text, std::string path) {
  auto document = std::make_unique<JsonDocument>();
  JsonParseError error;
  if (!JsonDocument::Parse(text, *document, error)) {
    Log::Error(DescribeParseError(path, error));
    return nullptr;
  }
  auto parsed = std::make_shared<Template>(std::move(document));
  parsed->SetPath(std::move(path));
  return parsed;
}

std::filesystem::path Template::Resolve(const Assets& assets, std::string_view path) {
  if (std::filesystem::path file = assets.Resolve(path); !file.empty()) return file;
  // Stops a full file name from being tried as "enemy.json.json".
  if (path.ends_with(".json")) return {};
  if (std::filesystem::path file = assets.Resolve(Str(path, ".json")); !file.empty()) return file;
  return assets.Resolve(Str("templates/", path, ".json"));
}

GameObject* Template::Instantiate(Scene& scene, const Vec3& position, const Quat& rotation,
                                  Transform* parent) const {
  const std::string& name = GetPath().empty() ? std::string("(template)") : GetPath();
  // Checked before BeginBatch, so this return leaves no batch open.
  if (parent && &parent->GetGameObject().GetScene() != &scene) {
    Log::Error("template " + name + " not instantiated: the parent " +
               parent->GetGameObject().GetPath() + " is in another scene");
    return nullptr;
  }
  Runtime& runtime = scene.GetRuntime();
  runtime.BeginBatch();
  SceneBuilder builder(runtime, scene);
  GameObject* root = builder.BuildTemplate(*this, parent);
  if (root) {
    // Placed while the batch is still open, so OnCreate and OnEnable find the copy at its final
    // position.
    root->GetTransform().SetPositionAndRotation(position, rotation);
  } else {
    builder.LogErrors(Str("template ", name, " not instantiated: ", builder.GetErrors().size(),
                          builder.GetErrors().size() == 1 ? " error" : " errors"));
  }
  runtime.EndBatch();
  return root;
}

}  // namespace hr

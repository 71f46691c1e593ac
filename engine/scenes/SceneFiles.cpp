/*
 * Connects the build list to a runtime and builds scene files into scenes. InstallSceneFiles
 * registers the list twice, as a service that the accessors look up and as the loader that serves
 * scene requests. LoadSceneFile and LoadSceneText differ in where the JSON comes from and how a
 * parse error is worded; both then hand the parsed document to BuildSceneDocument. Without an
 * installed list, GetSceneName and GetSceneIndex fall back to what the scene itself holds.
 */
#include "engine/scenes/SceneFiles.h"

#include <chrono>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Str.h"
#include "engine/scenes/JsonDocument.h"
#include "engine/scenes/SceneBuilder.h"

namespace hr {

bool InstallSceneFiles(Runtime& runtime, std::string_view buildListPath) {
  std::shared_ptr<BuildList> list = BuildList::Read(runtime, buildListPath);
  if (!list) return false;
  // The loader owns the list; the service is a view of it for the accessors below.
  runtime.SetService<BuildList>(list.get());
  // The lambda's copy of the shared_ptr keeps the list alive after this function returns. The
  // service holds a bare pointer, so it must not be used once the loader and its copies of the
  // list are gone.
  runtime.SetSceneLoader([list](Runtime&, const SceneRequest& request, Scene& into) {
    return list->Load(request, into);
  });
  return true;
}

const BuildList* GetBuildList(const Runtime& runtime) { return runtime.GetService<BuildList>(); }

int SceneCount(const Runtime& runtime) {
  const BuildList* list = GetBuildList(runtime);
  return list ? list->GetSceneCount() : 0;
}

std::string GetSceneName(const Scene& scene) {
  const BuildList* list = GetBuildList(scene.GetRuntime());
  return list ? list->NameOf(scene) : scene.GetName();
}

int GetSceneIndex(const Scene& scene) {
  const BuildList* list = GetBuildList(scene.GetRuntime());
  return list ? list->IndexOf(scene) : scene.GetBuildIndex();
}

void ReloadActiveScene(Runtime& runtime) {
  const Scene* active = runtime.GetActiveScene();
  // With no active scene the name is empty too, so both cases end in the error below.
  const std::string name = active ? GetSceneName(*active) : std::string();
  if (name.empty()) {
    Log::Error("cannot reload the active scene: it has no name in the build list");
    return;
  }
  runtime.RequestLoad(SceneRequest::ByName(name));
}

namespace {

// Builds a parsed scene file into `into`; `started` is when its loading began (for the log line).
bool BuildSceneDocument(Runtime& runtime, const JsonDocument& document, std::string_view contentPath,
                        Scene& into, std::string_view expectedName,
                        std::chrono::steady_clock::time_point started) {
  const nlohmann::json& root = document.Root();
  // A differing name only warns and the load goes on. LoadSceneText passes no expected name and so
  // skips this check.
  if (!expectedName.empty() && root.is_object()) {
    const auto it = root.find("scene");
    if (it != root.end() && it->is_string() && it->get_ref<const std::string&>() != expectedName) {
      Log::Warn(Str(contentPath, ":", document.LineOf(*it), ": the file calls its scene \"",
                    it->get_ref<const std::string&>(), "\"; it loads as \"", expectedName, "\""));
    }
  }
  // There is no return between BeginBatch and EndBatch: a failed build also runs on to EndBatch,
  // so the batch is closed on both paths.
  runtime.BeginBatch();
  SceneBuilder builder(runtime, into);
  const bool built = builder.BuildScene(document, std::string(contentPath));
  if (!built) {
    const std::size_t count = builder.GetErrors().size();
    builder.LogErrors(Str("scene ", contentPath, " not loaded: ", count,
                          count == 1 ? " error" : " errors"));
  }
  runtime.EndBatch();
  if (built) {
    // Measured after EndBatch, so the time covers closing the batch as well as building.
    const double milliseconds =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count();
    // Adding 0.5 before the cast rounds to the nearest millisecond: 12.6 becomes 13.1 and prints
    // as 13.
    Log::Info(Str("loaded scene ", contentPath, ": ", into.GetObjectCount(), " objects in ",
                  static_cast<int>(milliseconds + 0.5), " ms"));
  }
  return built;
}

}  // namespace

bool LoadSceneFile(Runtime& runtime, std::string_view contentPath, Scene& into,
                   std::string_view expectedName) {
  // Taken before the file is resolved, so the logged time includes finding, reading and parsing
  // it.
  const auto started = std::chrono::steady_clock::now();
  const std::filesystem::path file = runtime.GetAssets().Resolve(contentPath);
  if (file.empty()) {
    Log::Error(Str(contentPath, ": the scene file is missing"));
    return false;
  }
  JsonDocument document;
  std::string error;
  if (!JsonDocument::Load(file, contentPath, document, error)) {
    // Two lines: the first gives the cause, the second says which scene was lost to it.
    Log::Error(error);
    Log::Error(Str("scene ", contentPath, " not loaded"));
    return false;
  }
  return BuildSceneDocument(runtime, document, contentPath, into, expectedName, started);
}

bool LoadSceneText(Runtime& runtime, std::string_view text, std::string_view contentPath,
                   Scene& into) {
  const auto started = std::chrono::steady_clock::now();
  JsonDocument document;
  JsonParseError error;
  if (!JsonDocument::Parse(text, document, error)) {
    // The text has no file of its own, so contentPath is what places the parse error for the
    // reader.
    Log::Error(DescribeParseError(contentPath, error));
    Log::Error(Str("scene ", contentPath, " not loaded"));
    return false;
  }
  return BuildSceneDocument(runtime, document, contentPath, into, {}, started);
}

}  // namespace hr

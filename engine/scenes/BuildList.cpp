/*
 * Turns a JSON list of scene files into an ordered table of names and paths, then resolves scene
 * requests against it. Read checks the whole file before it constructs the list, so a BuildList
 * made by it has at least one entry and no two entries with the same name. At and Find are the two
 * lookups the other methods share: Find turns a name or path into an index, and At turns an index
 * into an entry or null. Load picks the entry, stamps its identity on the scene and hands over to
 * LoadSceneFile.
 */
#include "engine/scenes/BuildList.h"

#include <filesystem>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Str.h"
#include "engine/scenes/JsonDocument.h"
#include "engine/scenes/SceneFiles.h"

namespace hr {

using Json = nlohmann::json;

std::shared_ptr<BuildList> BuildList::Read(Runtime& runtime, std::string_view contentPath) {
  const std::filesystem::path file = runtime.GetAssets().Resolve(contentPath);
  if (file.empty()) {
    std::string roots;
    for (const auto& root : runtime.GetAssets().GetRoots()) roots += (roots.empty() ? "" : ", ") + root.string();
    Log::Error(Str(contentPath, ": the build list is missing (content roots: ",
                   roots.empty() ? std::string("none") : roots, ")"));
    return nullptr;
  }
  JsonDocument document;
  std::string error;
  if (!JsonDocument::Load(file, contentPath, document, error)) {
    Log::Error(error);
    return nullptr;
  }
  const auto fail = [&](const Json& at, std::string_view message) {
    Log::Error(Str(contentPath, ":", document.LineOf(at, 1), ": ", message));
    return nullptr;
  };
  const Json& root = document.Root();
  if (!root.is_object()) return fail(root, "a build list is { \"scenes\": [ \"scenes/main.json\", ... ] }");
  const Json* scenes = nullptr;
  // Duplicate keys were already refused by the parser, so "scenes" is set at most once.
  for (const auto& [key, value] : root.get_ref<const Json::object_t&>()) {
    if (key != "scenes") return fail(value, Str("unknown key \"", key, "\" of a build list"));
    scenes = &value;
  }
  if (!scenes || !scenes->is_array() || scenes->empty())
    return fail(scenes ? *scenes : root, "\"scenes\" must list the scene files in build order");

  std::vector<Entry> entries;
  for (const Json& item : scenes->get_ref<const Json::array_t&>()) {
    // Each accepted item adds one entry, so the size before the push is the index of this item.
    const int index = static_cast<int>(entries.size());
    // Items inside a list have no recorded line, so the errors point at the list and give the
    // index instead.
    if (!item.is_string() || item.get_ref<const std::string&>().empty())
      return fail(*scenes, Str("scene ", index, ": expected the content path of a scene file"));
    const std::string& path = item.get_ref<const std::string&>();
    std::string name = std::filesystem::path(path).stem().string();
    // Names have to be unique because Find returns the first match. "scenes/game.json" and
    // "bonus/game.json" would both be "game", leaving the second unreachable by name.
    for (const Entry& other : entries) {
      if (other.name == name)
        return fail(*scenes, Str("scene ", index, " (", path, ") has the same name \"", name,
                                 "\" as ", other.path));
    }
    entries.push_back(Entry{std::move(name), path});
  }
  return std::make_shared<BuildList>(runtime, std::string(contentPath), std::move(entries));
}

BuildList::BuildList(Runtime& runtime, std::string file, std::vector<Entry> entries)
    : runtime_(runtime), file_(std::move(file)), entries_(std::move(entries)) {}

BuildList::~BuildList() {
  // The runtime's service pointer must not outlive us (the loader that owns us was replaced).
  if (runtime_.GetService<BuildList>() == this) runtime_.SetService<BuildList>(nullptr);
}

const BuildList::Entry* BuildList::At(int index) const {
  // Takes any index, including the -1 of Find, so callers can chain the two and test for null
  // once.
  return index >= 0 && index < GetSceneCount() ? &entries_[static_cast<std::size_t>(index)] : nullptr;
}

int BuildList::Find(std::string_view nameOrPath) const {
  for (std::size_t i = 0; i < entries_.size(); ++i) {
    if (entries_[i].name == nameOrPath || entries_[i].path == nameOrPath) return static_cast<int>(i);
  }
  return -1;
}

std::string BuildList::NameOf(const Scene& scene) const {
  // A load by name may have named the scene by its path.
  const Entry* entry = At(scene.GetName().empty() ? scene.GetBuildIndex() : Find(scene.GetName()));
  // A named scene that is not in the list keeps the name it has.
  return entry ? entry->name : scene.GetName();
}

int BuildList::IndexOf(const Scene& scene) const {
  // The stored index wins here, whereas NameOf looks at the name first.
  return scene.GetBuildIndex() >= 0 ? scene.GetBuildIndex() : Find(scene.GetName());
}

bool BuildList::Load(const SceneRequest& request, Scene& into) const {
  // A non-negative index takes precedence and the request's name is then ignored.
  const int index = request.index >= 0 ? request.index : Find(request.name);
  const Entry* entry = At(index);
  if (!entry) {
    std::string names;
    for (const Entry& e : entries_) names += (names.empty() ? "" : ", ") + e.name;
    if (request.index >= 0) {
      Log::Error(Str("cannot load ", request.Describe(), ": the build list ", file_, " has ",
                     entries_.size(), " scenes (", names, ")"));
    } else {
      Log::Error(Str("cannot load ", request.Describe(), ": it is not in the build list ", file_,
                     " (", names, ")"));
    }
    return false;
  }
  // The identity is set before the file is read, so a scene requested by its path still gets its
  // list name. It stays set when the file fails to load.
  into.SetIdentity(entry->name, index);
  return LoadSceneFile(runtime_, entry->path, into, entry->name);
}

}  // namespace hr

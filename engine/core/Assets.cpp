/*
 * Finds content files under an ordered list of roots and hands them to per-type loaders, keeping
 * the results for reuse. Load looks in the cache, then in the loader table shared by the whole
 * program, then resolves the path and runs the loader. A null result from a loader is cached too,
 * so a missing asset is not searched for again until Clear or Add. A type's loader must be
 * registered before its assets are asked for.
 */
#include "engine/core/Assets.h"

#include <algorithm>

#include "engine/core/Log.h"

namespace hr {
namespace {

struct LoaderEntry {
  std::string typeName;
  Assets::Loader loader;
};

// A function-local static is built on first call, so loaders can be registered while other globals
// are still being initialised.
std::unordered_map<std::type_index, LoaderEntry>& Loaders() {
  static std::unordered_map<std::type_index, LoaderEntry> loaders;
  return loaders;
}

// Content paths are relative, use '/' and never climb above their root.
bool IsSafeContentPath(std::string_view path) {
  if (path.empty() || path.front() == '/' || path.find('\0') != std::string_view::npos) return false;
  const std::filesystem::path p(path);
  // Whole parts are compared, so "a..b.png" passes while "a/../b.png" is refused.
  for (const auto& part : p) {
    if (part == "..") return false;
  }
  return true;
}

}  // namespace

void Assets::RegisterLoader(std::type_index type, std::string typeName, Loader loader) {
  Loaders()[type] = LoaderEntry{std::move(typeName), std::move(loader)};
}

std::string Assets::TypeName(std::type_index type) {
  const auto it = Loaders().find(type);
  return it == Loaders().end() ? std::string("asset") : it->second.typeName;
}

Assets::Assets(Runtime& runtime) : runtime_(runtime) {}

void Assets::AddRoot(std::filesystem::path root) {
  if (std::find(roots_.begin(), roots_.end(), root) == roots_.end()) roots_.push_back(std::move(root));
}

std::filesystem::path Assets::Resolve(std::string_view contentPath) const {
  if (!IsSafeContentPath(contentPath)) return {};
  for (const auto& root : roots_) {
    std::filesystem::path file = root / std::filesystem::path(contentPath);
    // With an error code a failed query counts as not found instead of throwing, and the search
    // goes on to the next root.
    std::error_code error;
    if (std::filesystem::exists(file, error)) return file;
  }
  return {};
}

std::vector<std::string> Assets::ListFolder(std::string_view folder,
                                            const std::vector<std::string>& extensions) const {
  std::vector<std::string> found;
  if (!folder.empty() && !IsSafeContentPath(folder)) return found;
  for (const auto& root : roots_) {
    std::error_code error;
    const std::filesystem::path dir = root / std::filesystem::path(folder);
    if (!std::filesystem::is_directory(dir, error)) continue;
    for (const auto& entry : std::filesystem::directory_iterator(dir, error)) {
      if (!entry.is_regular_file(error)) continue;
      const std::string name = entry.path().filename().string();
      const bool wanted = extensions.empty() ||
                          std::any_of(extensions.begin(), extensions.end(), [&](const auto& ext) {
                            // The length test keeps the subtraction from wrapping below zero. Case
                            // counts: ".png" does not match "A.PNG".
                            return name.size() >= ext.size() &&
                                   name.compare(name.size() - ext.size(), ext.size(), ext) == 0;
                          });
      if (!wanted) continue;
      std::string path = folder.empty() ? name : std::string(folder) + "/" + name;
      if (std::find(found.begin(), found.end(), path) == found.end()) found.push_back(path);
    }
  }
  std::sort(found.begin(), found.end());
  return found;
}

std::shared_ptr<Asset> Assets::Load(std::type_index type, std::string_view contentPath) {
  Key key{type, std::string(contentPath)};
  if (const auto it = cache_.find(key); it != cache_.end()) return it->second;
  const auto loader = Loaders().find(type);
  if (loader == Loaders().end()) {
    // This failure is not cached, so the path can still load once its type is registered.
    Log::WarnOnce("asset-type:" + key.path, "no loader for assets like " + key.path);
    return nullptr;
  }
  const std::filesystem::path file = Resolve(contentPath);
  // The loader runs even when no root has the file, with an empty path, so it can supply a
  // placeholder.
  std::shared_ptr<Asset> asset = loader->second.loader(file, contentPath, runtime_);
  if (asset) {
    if (asset->GetPath().empty()) asset->SetPath(key.path);
  } else if (file.empty()) {
    Log::WarnOnce("asset:" + key.path,
                  "missing " + loader->second.typeName + " \"" + key.path + "\"");
  }
  cache_.emplace(std::move(key), asset);
  return asset;
}

void Assets::Add(std::type_index type, std::string contentPath, std::shared_ptr<Asset> asset) {
  if (asset && asset->GetPath().empty()) asset->SetPath(contentPath);
  cache_[Key{type, std::move(contentPath)}] = std::move(asset);
}

}  // namespace hr

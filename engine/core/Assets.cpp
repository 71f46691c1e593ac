/*
 * Turns relative content paths into files and files into shared, cached assets. One process-wide
 * table maps a type to its loader, and another process-wide record holds the program's folder with
 * the content roots found for it. Each Assets object adds its own ordered roots and its own cache.
 * Load() looks in that cache, then finds the loader, resolves the path against the roots and
 * stores the outcome. SetProgramFolder() has to come before the first use of ProgramRoots(),
 * because the search result is kept from then on.
 */
#include "engine/core/Assets.h"

#include <algorithm>
#include <optional>

#include "engine/core/Log.h"
#include "engine/core/Str.h"

// The build passes these to this file alone, so no other object carries the source tree's path.
#ifndef HR_INSTALLED_CONTENT
#define HR_INSTALLED_CONTENT "../share/highrise/content"  // from the program's folder
#endif

namespace hr {
namespace {

struct LoaderEntry {
  std::string typeName;
  Assets::Loader loader;
};

// The map is built on the first call, so a loader registered during another file's static
// initialisation still finds it ready.
std::unordered_map<std::type_index, LoaderEntry>& Loaders() {
  static std::unordered_map<std::type_index, LoaderEntry> loaders;
  return loaders;
}

// Content paths are relative, use '/' and never climb above their root.
bool IsSafeContentPath(std::string_view path) {
  // File system calls that take C strings stop at a NUL, so the name checked here would differ
  // from the one opened.
  if (path.empty() || path.front() == '/' || path.find('\0') != std::string_view::npos) return false;
  const std::filesystem::path p(path);
  // Whole parts are compared: "a..b/c.png" passes, while "a/../b.png" is refused even though it
  // would stay inside the root.
  for (const auto& part : p) {
    if (part == "..") return false;
  }
  return true;
}

// True for folders only. The error_code overload keeps an unreadable path from throwing; it counts
// as absent.
bool Exists(const std::filesystem::path& path) {
  std::error_code error;
  return std::filesystem::is_directory(path, error);
}

// Whether `path` is `folder` or lies under it, by their names.
bool IsUnder(const std::filesystem::path& path, const std::filesystem::path& folder) {
  const std::filesystem::path a = path.lexically_normal();
  const std::filesystem::path b = folder.lexically_normal();
  auto ai = a.begin();
  for (auto bi = b.begin(); bi != b.end(); ++bi, ++ai) {
    if (bi->empty() && std::next(bi) == b.end()) break;  // "dir/" ends in an empty name
    // Comparing part by part keeps "/a/bc" from counting as under "/a/b", which a plain text
    // prefix test would accept.
    if (ai == a.end() || *ai != *bi) return false;
  }
  return true;
}

// Programs the build tree holds use its development roots without a word.
bool IsInBuildTree(const std::filesystem::path& programFolder) {
#ifdef HR_BUILD_DIR
  std::error_code error;  // compared as the file system resolves them: either may be a link
  const std::filesystem::path program = std::filesystem::weakly_canonical(programFolder, error);
  const std::filesystem::path build = std::filesystem::weakly_canonical(HR_BUILD_DIR, error);
  return !error && IsUnder(program, build);
#else
  (void)programFolder;
  return false;
#endif
}

std::vector<std::filesystem::path> InstalledCandidates(const std::filesystem::path& programFolder) {
  // Normalising resolves the ".." by name alone: with the default setting, "/usr/bin" gives
  // "/usr/share/highrise/content".
  return {(programFolder / "content").lexically_normal(),
          (programFolder / HR_INSTALLED_CONTENT).lexically_normal()};
}

std::string JoinPaths(const std::vector<std::filesystem::path>& paths, const char* last) {
  std::string text;
  for (std::size_t i = 0; i < paths.size(); ++i) {
    // `last` goes before the final path only: three paths with " and " give "a, b and c".
    if (i > 0) text += i + 1 == paths.size() ? last : ", ";
    text += paths[i].string();
  }
  return text;
}

struct ProgramContent {
  std::filesystem::path folder;  // empty: not told (tests, benchmarks)
  // No value means not searched yet; an empty list means searched and nothing found, which is
  // remembered as well.
  std::optional<std::vector<std::filesystem::path>> roots;
};

ProgramContent& Program() {
  static ProgramContent program;
  return program;
}

std::vector<std::filesystem::path> FindAndReportProgramRoots(const std::filesystem::path& folder) {
  const std::vector<std::filesystem::path> development = Assets::DevelopmentRoots();
  if (folder.empty()) {
    std::vector<std::filesystem::path> roots = Assets::FindProgramRoots({}, development);
    if (roots.empty()) {
      Log::Warn("content: the build's content is not there; only --content folders are searched");
    }
    return roots;
  }
  // Searching without fallbacks first shows whether installed content exists. With the fallbacks
  // passed at once, the result could not tell the two cases apart and the warning below could not
  // be chosen.
  std::vector<std::filesystem::path> roots = Assets::FindProgramRoots(folder, {});
  if (!roots.empty()) return roots;
  roots = Assets::FindProgramRoots(folder, development);
  const std::string looked = JoinPaths(InstalledCandidates(folder), " and ");
  if (roots.empty()) {
    Log::Warn(Str("content: no content is installed with the program (looked in ", looked,
                  "); only --content folders are searched"));
  } else if (!IsInBuildTree(folder)) {
    Log::Warn(Str("content: no content is installed with the program (looked in ", looked,
                  "); using the build's content in ", JoinPaths(roots, " and ")));
  }
  return roots;
}

}  // namespace

void Assets::RegisterLoader(std::type_index type, std::string typeName, Loader loader) {
  // Registering a type again replaces its loader; assets already cached stay as they are.
  Loaders()[type] = LoaderEntry{std::move(typeName), std::move(loader)};
}

std::string Assets::TypeName(std::type_index type) {
  const auto it = Loaders().find(type);
  return it == Loaders().end() ? std::string("asset") : it->second.typeName;
}

Assets::Assets(Runtime& runtime) : runtime_(runtime) {}

void Assets::AddRoot(std::filesystem::path root) {
  // A root added twice keeps its first place, and so its priority. Paths are compared as written:
  // "content" and "content/" count as two.
  if (std::find(roots_.begin(), roots_.end(), root) == roots_.end()) roots_.push_back(std::move(root));
}

bool Assets::AddProgramRoots() {
  for (const std::filesystem::path& root : ProgramRoots()) AddRoot(root);
  return !ProgramRoots().empty();
}

std::vector<std::filesystem::path> Assets::FindProgramRoots(
    const std::filesystem::path& programFolder, const std::vector<std::filesystem::path>& fallbacks) {
  std::vector<std::filesystem::path> roots;
  if (!programFolder.empty()) {
    for (std::filesystem::path& candidate : InstalledCandidates(programFolder)) {
      if (Exists(candidate) && std::find(roots.begin(), roots.end(), candidate) == roots.end()) {
        roots.push_back(std::move(candidate));
      }
    }
  }
  // One installed folder is enough to leave out every fallback, so the two kinds never mix.
  if (!roots.empty()) return roots;
  for (const std::filesystem::path& fallback : fallbacks) {
    if (Exists(fallback)) roots.push_back(fallback);
  }
  return roots;
}

std::vector<std::filesystem::path> Assets::DevelopmentRoots() {
  std::vector<std::filesystem::path> roots;
#ifdef HR_SOURCE_DIR
  roots.push_back(std::filesystem::path(HR_SOURCE_DIR) / "content");
#endif
#ifdef HR_GENERATED_CONTENT_DIR
  roots.emplace_back(HR_GENERATED_CONTENT_DIR);
#endif
  return roots;
}

void Assets::SetProgramFolder(const std::filesystem::path& folder) {
  Program().folder = folder;
  // Makes the next ProgramRoots() search again. It also destroys the list, so a reference obtained
  // from ProgramRoots() earlier must not be used after this.
  Program().roots.reset();
}

const std::vector<std::filesystem::path>& Assets::ProgramRoots() {
  ProgramContent& program = Program();
  if (!program.roots) {
    program.roots = FindAndReportProgramRoots(program.folder);
    if (!program.roots->empty()) {
      Log::Debug(Str("content: the program's own is in ", JoinPaths(*program.roots, " and ")));
    }
  }
  return *program.roots;
}

std::filesystem::path Assets::ResolveProgramFile(std::string_view contentPath) {
  // The check has to come before the join below: `root / path` drops the root when the path is
  // absolute.
  if (!IsSafeContentPath(contentPath)) return {};
  for (const std::filesystem::path& root : ProgramRoots()) {
    std::filesystem::path file = root / std::filesystem::path(contentPath);
    std::error_code error;
    if (std::filesystem::exists(file, error)) return file;
  }
  return {};
}

std::filesystem::path Assets::Resolve(std::string_view contentPath) const {
  if (!IsSafeContentPath(contentPath)) return {};
  for (const auto& root : roots_) {
    std::filesystem::path file = root / std::filesystem::path(contentPath);
    std::error_code error;
    // The first root that has the path wins, so a file in an earlier root hides its namesake in
    // later ones.
    if (std::filesystem::exists(file, error)) return file;
  }
  return {};
}

std::vector<std::string> Assets::ListFolder(std::string_view folder,
                                            const std::vector<std::string>& extensions) const {
  std::vector<std::string> found;
  // An empty folder means the roots themselves. IsSafeContentPath() refuses empty paths, hence the
  // exception.
  if (!folder.empty() && !IsSafeContentPath(folder)) return found;
  for (const auto& root : roots_) {
    std::error_code error;
    const std::filesystem::path dir = root / std::filesystem::path(folder);
    if (!std::filesystem::is_directory(dir, error)) continue;
    for (const auto& entry : std::filesystem::directory_iterator(dir, error)) {
      if (!entry.is_regular_file(error)) continue;
      const std::string name = entry.path().filename().string();
      // No extensions means every file. The match is on the exact ending, case included: ".png"
      // does not take "A.PNG".
      const bool wanted = extensions.empty() ||
                          std::any_of(extensions.begin(), extensions.end(), [&](const auto& ext) {
                            return name.size() >= ext.size() &&
                                   name.compare(name.size() - ext.size(), ext.size(), ext) == 0;
                          });
      if (!wanted) continue;
      std::string path = folder.empty() ? name : std::string(folder) + "/" + name;
      // A path present in several roots is listed once; Resolve() then picks the first root's
      // file.
      if (std::find(found.begin(), found.end(), path) == found.end()) found.push_back(path);
    }
  }
  // Directory iteration has no specified order, so sorting keeps the result the same everywhere.
  std::sort(found.begin(), found.end());
  return found;
}

std::shared_ptr<Asset> Assets::Load(std::type_index type, std::string_view contentPath) {
  Key key{type, std::string(contentPath)};
  // A hit may be null: a failed load is cached too, and is not tried again until Clear() or an
  // Add() under the same key.
  if (const auto it = cache_.find(key); it != cache_.end()) return it->second;
  const auto loader = Loaders().find(type);
  if (loader == Loaders().end()) {
    Log::WarnOnce("asset-type:" + key.path, "no loader for assets like " + key.path);
    // Nothing is cached here, so a load after the type's loader is registered can still succeed.
    return nullptr;
  }
  const std::filesystem::path file = Resolve(contentPath);
  // The loader runs even when `file` is empty, which lets it supply an asset for a path no root
  // has.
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
  // Has to precede the next line, which moves `contentPath` away. An asset that already has a path
  // keeps it.
  if (asset && asset->GetPath().empty()) asset->SetPath(contentPath);
  // Replaces any earlier entry, a remembered failure included; whoever holds the old asset keeps
  // it alive.
  cache_[Key{type, std::move(contentPath)}] = std::move(asset);
}

}  // namespace hr

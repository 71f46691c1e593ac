// Assets: resources loaded by name or folder path from the content roots, shared and cached.
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

namespace hr {

class Runtime;

// Base of every loadable resource (clips, textures, materials, fonts, templates).
class Asset {
public:
  virtual ~Asset() = default;
  // The content path it was loaded from ("sounds/click.wav"), or a generated name.
  const std::string& GetPath() const { return path_; }
  void SetPath(std::string path) { path_ = std::move(path); }

private:
  std::string path_;
};

class Assets {
public:
  // Makes an asset from a resolved file; may return a placeholder (and log) for a bad file, or
  // null when there is nothing sensible to show.
  using Loader = std::function<std::shared_ptr<Asset>(const std::filesystem::path& file,
                                                      std::string_view contentPath, Runtime&)>;
  // Loaders are registered once per asset type by the module that owns the type.
  static void RegisterLoader(std::type_index type, std::string typeName, Loader loader);
  template <class T> static void RegisterLoader(std::string typeName, Loader loader) {
    RegisterLoader(typeid(T), std::move(typeName), std::move(loader));
  }
  static std::string TypeName(std::type_index type);

  explicit Assets(Runtime& runtime);

  // [SECTION] Content roots
  // Content roots, searched in order (--content folders, then the program's own). Paths are
  // relative to a root and never leave it.
  void AddRoot(std::filesystem::path root);
  // Adds ProgramRoots() after the roots already there. False when there is none (said in the
  // one line ProgramRoots() logs).
  bool AddProgramRoots();
  const std::vector<std::filesystem::path>& GetRoots() const { return roots_; }
  // The file of a content path, or empty when no root has it (or the path is not allowed:
  // absolute, or climbing out with "..").
  std::filesystem::path Resolve(std::string_view contentPath) const;
  // Content paths of the files under a folder (not recursive) whose names end in one of
  // `extensions` (".png"), sorted by name.
  std::vector<std::string> ListFolder(std::string_view folder,
                                      const std::vector<std::string>& extensions) const;

  // The cached asset of this type and path, loading it on first use; null when it cannot be
  // had (reported once by the loader or here).
  std::shared_ptr<Asset> Load(std::type_index type, std::string_view contentPath);
  template <class T> std::shared_ptr<T> Load(std::string_view contentPath) {
    return std::static_pointer_cast<T>(Load(typeid(T), contentPath));
  }
  // Registers an asset made in code under a name, so later loads of that name find it.
  void Add(std::type_index type, std::string contentPath, std::shared_ptr<Asset> asset);
  void Clear() { cache_.clear(); }

  // [SECTION] The program's own content, process-wide
  // Where the content of a program in `programFolder` is: beside it (`<folder>/content`: an
  // unpacked archive) and under its install prefix (`<folder>/../share/highrise/content`), those
  // that exist. When neither does, the `fallbacks` that exist.
  static std::vector<std::filesystem::path> FindProgramRoots(
      const std::filesystem::path& programFolder, const std::vector<std::filesystem::path>& fallbacks);
  // The development fallbacks of this build: the source tree's content/ and the content the
  // build generates (sounds). Only the build tree's programs, tests and benchmarks rely on them.
  static std::vector<std::filesystem::path> DevelopmentRoots();
  // Tells where the running program is (SDL_GetBasePath()); set once at start-up, before the
  // first runtime and the first text. Unset (tests, benchmarks): the development roots are used.
  static void SetProgramFolder(const std::filesystem::path& folder);
  // The program's own content roots, found on first use after SetProgramFolder. An installed
  // program without content falls back to the development roots, with one warning line.
  static const std::vector<std::filesystem::path>& ProgramRoots();
  // The file of a content path under ProgramRoots(), for what is loaded without a runtime (the
  // default font, the window icon); empty when none has it.
  static std::filesystem::path ResolveProgramFile(std::string_view contentPath);

private:
  struct Key {
    std::type_index type;
    std::string path;
    bool operator==(const Key&) const = default;
  };
  struct KeyHash {
    std::size_t operator()(const Key& key) const {
      return key.type.hash_code() ^ std::hash<std::string>{}(key.path);
    }
  };

  Runtime& runtime_;
  std::vector<std::filesystem::path> roots_;
  std::unordered_map<Key, std::shared_ptr<Asset>, KeyHash> cache_;
};

}  // namespace hr

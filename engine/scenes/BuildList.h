// BuildList: the game's scenes in build order, as content/scenes/build.json lists them. Scene 0 is
// the main scene, scene 1 the game scene; a scene's name is its file's stem ("scenes/game.json"
// is "game").
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace hr {

class Runtime;
class Scene;
struct SceneRequest;

class BuildList {
public:
  struct Entry {
    std::string name;  // "game"
    std::string path;  // content path, "scenes/game.json"
  };

  // Reads a build list from the runtime's content roots; null, with the error logged (file, line),
  // when it is missing or malformed. Scene files themselves are only checked when loaded.
  static std::shared_ptr<BuildList> Read(Runtime& runtime, std::string_view contentPath);

  BuildList(Runtime& runtime, std::string file, std::vector<Entry> entries);
  BuildList(const BuildList&) = delete;
  BuildList& operator=(const BuildList&) = delete;
  ~BuildList();

  const std::string& GetFile() const { return file_; }
  int GetSceneCount() const { return static_cast<int>(entries_.size()); }
  const std::vector<Entry>& GetEntries() const { return entries_; }
  // The entry of a build index, or null.
  const Entry* At(int index) const;
  // The build index of a scene name (or of its content path), or -1.
  int Find(std::string_view nameOrPath) const;

  // A loaded scene's name and build index, whichever of the two its load was asked by.
  std::string NameOf(const Scene& scene) const;
  int IndexOf(const Scene& scene) const;

  // The runtime's scene loader: builds the requested scene into `into`. False, with the reason
  // logged, for a scene that is not in the list, a missing or bad file, or bad contents.
  bool Load(const SceneRequest& request, Scene& into) const;

private:
  Runtime& runtime_;
  std::string file_;
  std::vector<Entry> entries_;
};

}  // namespace hr

// Scene files for a runtime: the build list and the scene loader behind Runtime::LoadNow and
// Runtime::RequestLoad (the dump of a live scene is SceneDump.h). The file format is
// docs/SCENES.md.
#pragma once

#include <string>
#include <string_view>

#include "engine/scenes/BuildList.h"

namespace hr {

class Runtime;
class Scene;

// Reads the build list from the runtime's content roots (add them first) and makes it the
// runtime's scene loader: loads by index or name then build scene files. False, with a logged error, when the
// build list is missing or bad; the runtime's loader then stays as it was.
bool InstallSceneFiles(Runtime& runtime, std::string_view buildListPath = "scenes/build.json");

// The build list installed in the runtime, or null before InstallSceneFiles.
const BuildList* GetBuildList(const Runtime& runtime);
// Scenes in the installed build list (0 when none is installed).
int SceneCount(const Runtime& runtime);

// A scene's name and build index, filled in from the build list whichever of the two it was
// loaded by (a scene loaded by index knows only its index, one loaded by name only its name).
std::string GetSceneName(const Scene& scene);
int GetSceneIndex(const Scene& scene);
// Reloads the active scene by its name at the end of this frame ("restart the level").
void ReloadActiveScene(Runtime& runtime);

// Builds the scene file at `contentPath` into `into` inside one creation batch: fields are set
// before any component's OnCreate. False when the file is missing or bad; every error is logged
// with its file, line, object path and field, and nothing of the file stays in `into` after the
// frame. `expectedName` (when given) is checked against the file's "scene" name.
bool LoadSceneFile(Runtime& runtime, std::string_view contentPath, Scene& into,
                   std::string_view expectedName = {});
// The same for the text of a scene file that is already in memory (tools, the fuzz targets);
// `contentPath` is how its messages name it.
bool LoadSceneText(Runtime& runtime, std::string_view text, std::string_view contentPath,
                   Scene& into);

}  // namespace hr

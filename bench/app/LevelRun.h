// One measured run of the program inside the bench's own process: a scene loaded from its file to
// its first frame and, when asked, brought into play by a scenario and timed frame by frame. It
// starts up as `highrise` does (store, content roots, devices, start hooks, build list), so the
// figures are the program's. Each run wants a fresh process: the bench forks one per run.
#pragma once

#include <map>
#include <string>
#include <utility>
#include <vector>

namespace hr {

// A scene as the bench plays it.
struct SceneCase {
  std::string label;  // for the report: "game, level 0"
  std::string scene;  // its name in the build list: "game"
  std::vector<std::pair<std::string, std::string>> options;  // program options, as on the command line
  std::string startScript;  // scenario lines from the first frame to play (intro done, play started)
  std::vector<std::string> contentRoots;  // content folders searched before the game's (a bench's own scenes)
};

struct RunRequest {
  const SceneCase* scene = nullptr;
  bool window = false;  // an SDL window with GL (SDL_VIDEODRIVER=offscreen needs no display)
  int width = 1280;     // window size in points
  int height = 720;
  // 0: load and first frame only. Else this many frames of play are timed, in a window each
  // waited for to the end of its drawing: a present to an offscreen surface does not wait for
  // the software rasteriser, so only a waited frame shows what a frame on a display costs.
  int playFrames = 0;
};

// Figures by name, in milliseconds or counts: "load_ms", "scene_ms", "first_frame_ms",
// "frame_mean_ms", "frame_p95_ms", "fps", "view_triangles_max", "draw_calls_mean", ...
using RunValues = std::map<std::string, double>;

// Runs the request. False, with `error` set, when the program could not start, the scene did not
// load or the start script failed.
bool RunLevel(const RunRequest& request, RunValues& out, std::string& error);

}  // namespace hr

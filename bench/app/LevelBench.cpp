// The game scene at each play position asked for (level 0 by default) against its goals, with
// the title scene beside it:
//   load, file to first frame, headless and in a window (median of --runs)   under 100 ms
//   peak resident memory of `highrise` playing for --memory-seconds          50 MB headless, 150 MB in a window
//     (in a window also reached as a player does: title screen, new game, intro, play)
//   frame time at 1280x720 in a window, intro done and play started          60 frames per second
//   triangles in view (the frame plan's count, shadow pass apart)            under about 25,000
// Every run is a fresh process: loads and frames in-process children of this program (as
// `highrise` starts up), memory from `highrise` itself through wait4. In a window each frame is
// timed to the end of its drawing (see RunRequest::playFrames).
//
//   level_bench [--runs N] [--play-runs N] [--play-seconds S] [--memory-seconds S]
//               [--only game|title] [--headless-only] [--window-size WxH] [--level N]...
//
// `--level N` (0 to 4, may be given more than once; HR_BENCH_LEVEL=N when there is none) picks
// the play positions measured; the run from the title screen is level 0's, as a new game starts.
//
// Pin it (`taskset -c 2-5`) and say how many threads the rasteriser gets (LP_NUM_THREADS): the
// header repeats both with the machine's load.
#include <sched.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "bench/app/LevelRun.h"
#include "engine/core/CharConv.h"
#include "engine/core/Log.h"
#include "engine/core/Str.h"

namespace hr {
namespace {

constexpr double kLoadGoalMs = 100.0;
constexpr double kHeadlessMemoryGoalMb = 50.0;
constexpr double kWindowMemoryGoalMb = 150.0;
constexpr double kFpsGoal = 60.0;
constexpr double kViewTrianglesGoal = 25000.0;

// Adverts off (the domestic region, where the mode is the game's to set), as in the game-flow
// scenarios: an advert over the play button would stop the start script, and adverts are not
// the level.
const std::vector<std::pair<std::string, std::string>> kQuietOptions = {{"--domestic", "1"},
                                                                        {"--ad-mode", "0"}};

// Level 0 as a player reaches it: the title screen, new game, the intro, play; what the title
// left behind (its shaders, the glyphs of its texts) counts too. The consent question is answered
// in advance, as by a player on an earlier start: it comes before the title screen otherwise.
SceneCase FromTitle() {
  SceneCase run;
  run.label = "game scene, level 0, from the title screen";
  run.scene = "main";
  run.options = kQuietOptions;
  run.options.emplace_back("--consent", "agree");
  run.startScript =
      "wait 2.5\nclick \"Canvas/Main Menu/New Game\"\nuntil GameManager_QM5.State == Paused 30\n"
      "wait 0.5\nclick UI/Play\nuntil log \" Initiate Play= \" 30\nwait 1\n"
      "expect GameManager_QM5.State == Start\naxis MX 0.25\n";
  return run;
}

// The game scene on play position `level`; the title scene after the last of them.
std::vector<SceneCase> Cases(const std::vector<int>& levels) {
  std::vector<SceneCase> cases;
  for (const int level : levels) {
    SceneCase game;
    game.label = Str("game scene, level ", level);
    game.scene = "game";
    game.options = kQuietOptions;
    game.options.emplace_back("--level", Str(level));
    // The first shot waits for the play button; then the intro runs to its end and play starts.
    // The player then turns on the spot, so the frames see the level all round.
    game.startScript =
        "wait 0.5\nclick UI/Play\nuntil log \" Initiate Play= \" 30\nwait 1\n"
        "expect GameManager_QM5.State == Start\naxis MX 0.25\n";
    cases.push_back(std::move(game));
  }
  SceneCase title;
  title.label = "title scene (reference)";
  title.scene = "main";
  title.options = kQuietOptions;
  title.startScript = "wait 1\n";
  cases.push_back(std::move(title));
  return cases;
}

struct BenchOptions {
  int loadRuns = 7;
  int playRuns = 3;
  double playSeconds = 3.0;
  double memorySeconds = 10.0;
  std::string only;
  bool window = true;
  int width = 1280;
  int height = 720;
  std::vector<int> levels;  // play positions to measure; empty: HR_BENCH_LEVEL, else 0
};

// [SECTION] Child processes

struct ChildOutcome {
  bool ok = false;
  std::string error;
  RunValues values;
  double peakResidentMb = 0.0;
};

std::string Describe(int status) {
  if (WIFEXITED(status)) return Str("exit code ", WEXITSTATUS(status));
  if (WIFSIGNALED(status)) return Str("killed by signal ", WTERMSIG(status));
  return "ended oddly";
}

// The first error the run logged: why a scene did not load or a script stopped.
std::string FirstLoggedError() {
  for (const std::string& line : Log::History()) {
    if (line.rfind("[error]", 0) == 0) return line;
  }
  return {};
}

ChildOutcome RunChild(const RunRequest& request) {
  ChildOutcome outcome;
  int pipeEnds[2];
  if (pipe(pipeEnds) != 0) {
    outcome.error = "no pipe";
    return outcome;
  }
  std::fflush(nullptr);
  const pid_t pid = fork();
  if (pid == 0) {
    close(pipeEnds[0]);
    RunValues values;
    std::string error;
    const bool ok = RunLevel(request, values, error);
    int loggedErrors = 0;
    int loggedWarnings = 0;
    for (const std::string& line : Log::History()) {
      loggedErrors += line.rfind("[error]", 0) == 0;
      loggedWarnings += line.rfind("[warning]", 0) == 0;
    }
    values["log_errors"] = loggedErrors;
    values["log_warnings"] = loggedWarnings;
    std::ostringstream text;
    text.precision(17);
    for (const auto& [name, value] : values) text << name << ' ' << value << '\n';
    if (!ok) {
      const std::string logged = FirstLoggedError();
      text << "error " << error << (logged.empty() ? "" : " — " + logged) << '\n';
    }
    const std::string bytes = text.str();
    std::size_t written = 0;
    while (written < bytes.size()) {
      const ssize_t n = write(pipeEnds[1], bytes.data() + written, bytes.size() - written);
      if (n <= 0) break;
      written += static_cast<std::size_t>(n);
    }
    _exit(ok ? 0 : 1);
  }
  close(pipeEnds[1]);
  if (pid < 0) {
    close(pipeEnds[0]);
    outcome.error = "no fork";
    return outcome;
  }
  std::string received;
  char buffer[4096];
  for (ssize_t n; (n = read(pipeEnds[0], buffer, sizeof buffer)) > 0;) received.append(buffer, n);
  close(pipeEnds[0]);
  int status = 0;
  rusage usage{};
  wait4(pid, &status, 0, &usage);
  outcome.peakResidentMb = usage.ru_maxrss / 1024.0;
  std::istringstream lines(received);
  for (std::string line; std::getline(lines, line);) {
    const std::size_t space = line.find(' ');
    if (space == std::string::npos) continue;
    const std::string name = line.substr(0, space);
    if (name == "error") outcome.error = line.substr(space + 1);
    else outcome.values[name] = std::strtod(line.c_str() + space + 1, nullptr);
  }
  outcome.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
  if (!outcome.ok && outcome.error.empty()) outcome.error = "the run " + Describe(status);
  return outcome;
}

// `highrise` itself on the scene: start script, then `seconds` of play; its peak resident memory.
ChildOutcome RunProgram(const SceneCase& scene, bool window, const BenchOptions& options) {
  ChildOutcome outcome;
  const std::filesystem::path scratch =
      std::filesystem::temp_directory_path() / Str("hr-level-bench-program-", getpid());
  std::filesystem::create_directories(scratch);
  const std::filesystem::path script = scratch / "play.txt";
  const std::filesystem::path log = scratch / "run.log";
  std::ofstream(script) << scene.startScript << "wait " << options.memorySeconds << "\n";

  std::vector<std::string> arguments = {HR_HIGHRISE_PATH, "--scene", scene.scene, "--data-dir",
                                        (scratch / "data").string(), "--script", script.string(),
                                        "--log", log.string()};
  if (!window) arguments.push_back("--headless");
  arguments.push_back("--window-size");
  arguments.push_back(Str(options.width, "x", options.height));
  for (const auto& [name, value] : scene.options) {
    arguments.push_back(name);
    arguments.push_back(value);
  }
  std::vector<char*> argv;
  for (std::string& argument : arguments) argv.push_back(argument.data());
  argv.push_back(nullptr);

  std::fflush(nullptr);
  const pid_t pid = fork();
  if (pid == 0) {
    if (std::freopen("/dev/null", "w", stderr) == nullptr) _exit(127);
    if (std::freopen("/dev/null", "w", stdout) == nullptr) _exit(127);
    execv(argv[0], argv.data());
    _exit(127);
  }
  int status = 0;
  rusage usage{};
  if (pid > 0) wait4(pid, &status, 0, &usage);
  outcome.peakResidentMb = usage.ru_maxrss / 1024.0;
  outcome.ok = pid > 0 && WIFEXITED(status) && WEXITSTATUS(status) == 0;
  if (!outcome.ok) {
    outcome.error = "highrise " + Describe(status);
    std::ifstream lines(log);
    for (std::string line; std::getline(lines, line);) {
      if (line.rfind("[error]", 0) == 0 || line.rfind("scenario:", 0) == 0) {
        outcome.error += " — " + line;
        break;
      }
    }
  }
  std::error_code ignored;
  std::filesystem::remove_all(scratch, ignored);
  return outcome;
}

// [SECTION] Figures

double Median(std::vector<double> values) {
  if (values.empty()) return 0.0;
  std::sort(values.begin(), values.end());
  const std::size_t middle = values.size() / 2;
  return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2.0;
}

// The median of one figure over the runs that have it.
double MedianOf(const std::vector<ChildOutcome>& runs, const std::string& name) {
  std::vector<double> values;
  for (const ChildOutcome& run : runs) {
    if (const auto it = run.values.find(name); it != run.values.end()) values.push_back(it->second);
  }
  return Median(values);
}

std::string Fixed(double value, int decimals = 1) {
  char text[64];
  std::snprintf(text, sizeof text, "%.*f", decimals, value);
  return text;
}

std::string Verdict(bool met) { return met ? "met" : "MISSED"; }

void Line(const std::string& what, const std::string& figures, const std::string& goal = {}) {
  std::printf("  %-24s %-58s %s\n", what.c_str(), figures.c_str(), goal.c_str());
}

// The runs that worked; the others are reported once each.
std::vector<ChildOutcome> Kept(std::vector<ChildOutcome> runs, const std::string& what) {
  std::vector<ChildOutcome> kept;
  for (ChildOutcome& run : runs) {
    if (run.ok) kept.push_back(std::move(run));
    else Line(what, "FAILED: " + run.error);
  }
  return kept;
}

std::string AllRuns(const std::vector<ChildOutcome>& runs, const std::string& name) {
  std::string text;
  for (const ChildOutcome& run : runs) {
    const auto it = run.values.find(name);
    if (!text.empty()) text += ' ';
    text += Fixed(it == run.values.end() ? 0.0 : it->second);
  }
  return text;
}

void ReportLoad(const SceneCase& scene, bool window, const BenchOptions& options, bool judged) {
  std::vector<ChildOutcome> outcomes;
  for (int i = 0; i < options.loadRuns; ++i) {
    outcomes.push_back(RunChild({&scene, window, options.width, options.height, 0}));
  }
  const std::string what = window ? "load, window" : "load, headless";
  outcomes = Kept(std::move(outcomes), what);
  if (outcomes.empty()) return;
  const double load = MedianOf(outcomes, "load_ms");
  Line(what,
       Str("median ", Fixed(load), " ms (scene ", Fixed(MedianOf(outcomes, "scene_ms")),
           ", first frame ", Fixed(MedianOf(outcomes, "first_frame_ms")), ")"),
       judged ? Str("goal < ", kLoadGoalMs, " ms: ", Verdict(load < kLoadGoalMs)) : "");
  Line("", "runs: " + AllRuns(outcomes, "load_ms") + " ms");
  const double errors = MedianOf(outcomes, "log_errors");
  const double warnings = MedianOf(outcomes, "log_warnings");
  if (errors > 0 || warnings > 0) {
    Line("", Str("the run logged ", errors, " errors and ", warnings, " warnings"));
  }
}

void ReportMemory(const SceneCase& scene, bool window, const BenchOptions& options, bool judged,
                  const char* label = nullptr) {
  const double seconds = options.memorySeconds;
  std::vector<ChildOutcome> outcomes;
  for (int i = 0; i < options.playRuns; ++i) outcomes.push_back(RunProgram(scene, window, options));
  const std::string what = label != nullptr ? label : window ? "peak memory, window" : "peak memory, headless";
  outcomes = Kept(std::move(outcomes), what);
  if (outcomes.empty()) return;
  std::vector<double> megabytes;
  for (const ChildOutcome& run : outcomes) megabytes.push_back(run.peakResidentMb);
  const double peak = Median(megabytes);
  const double goal = window ? kWindowMemoryGoalMb : kHeadlessMemoryGoalMb;
  std::string all;
  for (const double mb : megabytes) {
    if (!all.empty()) all += ' ';
    all += Fixed(mb);
  }
  Line(what, Str("median ", Fixed(peak), " MB over ", Fixed(seconds, 0), " s of play (runs: ", all, ")"),
       judged ? Str("goal < ", goal, " MB: ", Verdict(peak < goal)) : "");
}

void ReportFrames(const SceneCase& scene, bool window, const BenchOptions& options, bool judged) {
  const int frames = std::max(1, static_cast<int>(options.playSeconds * 60.0));
  // Headless frames cost little and vary little: one run says enough.
  const int runs = window ? options.playRuns : 1;
  std::vector<ChildOutcome> outcomes;
  for (int i = 0; i < runs; ++i) {
    outcomes.push_back(RunChild({&scene, window, options.width, options.height, frames}));
  }
  const std::string what = window ? "frames, window" : "frames, headless";
  outcomes = Kept(std::move(outcomes), what);
  if (outcomes.empty()) return;
  const double fps = MedianOf(outcomes, "fps");
  const double p95 = MedianOf(outcomes, "frame_p95_ms");
  const std::string figures =
      Str("mean ", Fixed(MedianOf(outcomes, "frame_mean_ms"), 2), " ms, p95 ", Fixed(p95, 2),
          " ms, max ", Fixed(MedianOf(outcomes, "frame_max_ms"), 2), " ms: ", Fixed(fps), " fps");
  if (window) {
    Line(what, figures,
         judged ? Str("goal ", kFpsGoal, " fps, p95 16.7 ms: ",
                      Verdict(fps >= kFpsGoal && p95 <= 1000.0 / kFpsGoal))
                : "");
  } else {
    Line(what, figures + " (game and frame plan, no drawing)");
  }
  Line("  processor time", Str(Fixed(MedianOf(outcomes, "cpu_ms_per_frame"), 2),
                               " ms a frame, all threads (the rasteriser's included)"));
  const double viewTriangles = MedianOf(outcomes, "view_triangles_max");
  Line("  triangles in view", Str("mean ", Fixed(MedianOf(outcomes, "view_triangles_mean"), 0), ", max ",
                                  Fixed(viewTriangles, 0), " (with the shadow pass and depth pre-pass: max ",
                                  Fixed(MedianOf(outcomes, "triangles_max"), 0), ")"),
       judged ? Str("goal < ", kViewTrianglesGoal, ": ", Verdict(viewTriangles < kViewTrianglesGoal)) : "");
  Line("  draw calls, all passes", Str("mean ", Fixed(MedianOf(outcomes, "draw_calls_mean"), 0), ", max ",
                           Fixed(MedianOf(outcomes, "draw_calls_max"), 0)));
  Line("  2D layer", Str("quads cover ", Fixed(MedianOf(outcomes, "overlay_screens_max"), 2),
                         " screens at most"));
  Line("  lights of the camera", Str("point ", Fixed(MedianOf(outcomes, "point_lights_mean")), " (max ",
                                     Fixed(MedianOf(outcomes, "point_lights_max"), 0), "), directional ",
                                     Fixed(MedianOf(outcomes, "directional_lights_max"), 0), ", shadow map ",
                                     Fixed(MedianOf(outcomes, "shadow_map_max"), 0), " texels"));
}

// [SECTION] The machine

std::string CommandOutput(const char* command) {
  std::string text;
  if (FILE* pipe = popen(command, "r")) {
    char buffer[256];
    while (std::fgets(buffer, sizeof buffer, pipe)) text += buffer;
    pclose(pipe);
  }
  while (!text.empty() && text.back() == '\n') text.pop_back();
  return text;
}

void ReportMachine() {
  cpu_set_t cpus;
  CPU_ZERO(&cpus);
  const int usable = sched_getaffinity(0, sizeof cpus, &cpus) == 0 ? CPU_COUNT(&cpus) : 0;
  std::string load;
  std::getline(std::ifstream("/proc/loadavg"), load);
  const char* threads = std::getenv("LP_NUM_THREADS");
  const std::time_t now = std::time(nullptr);
  char when[64];
  std::strftime(when, sizeof when, "%Y-%m-%d %H:%M UTC", std::gmtime(&now));
  const std::string commit =
      CommandOutput("git -C " HR_SOURCE_DIR " log -1 --format='%h %s' 2>/dev/null");
  std::printf("level bench, %s, commit %s\n", when, commit.empty() ? "unknown" : commit.c_str());
  std::printf("  %d CPUs usable, LP_NUM_THREADS=%s, load average %s\n", usable,
              threads ? threads : "(unset)", load.c_str());
}

// [SECTION] Command line

bool ParseNumber(std::string_view text, double& out) {
  const auto [rest, error] = hr::FromChars(text.data(), text.data() + text.size(), out);
  return error == std::errc() && rest == text.data() + text.size() && out > 0;
}

constexpr int kLastLevel = 4;

// A play position, 0 to kLastLevel, written as a whole number.
std::optional<int> ParseLevel(std::string_view text) {
  int level = -1;
  const auto [rest, error] = std::from_chars(text.data(), text.data() + text.size(), level);
  if (error != std::errc() || rest != text.data() + text.size() || level < 0 || level > kLastLevel) {
    return std::nullopt;
  }
  return level;
}

std::optional<BenchOptions> ParseOptions(int argc, char** argv) {
  BenchOptions options;
  for (int i = 1; i < argc; ++i) {
    const std::string_view name = argv[i];
    if (name == "--headless-only") {
      options.window = false;
      continue;
    }
    if (i + 1 >= argc) return std::nullopt;
    const std::string_view value = argv[++i];
    double number = 0.0;
    if (name == "--only" && (value == "game" || value == "title")) options.only = value;
    else if (name == "--level") {
      const std::optional<int> level = ParseLevel(value);
      if (!level) return std::nullopt;
      options.levels.push_back(*level);
    }
    else if (name == "--window-size") {
      const std::size_t x = value.find('x');
      double width = 0.0;
      double height = 0.0;
      if (x == std::string_view::npos || !ParseNumber(value.substr(0, x), width) ||
          !ParseNumber(value.substr(x + 1), height)) {
        return std::nullopt;
      }
      options.width = static_cast<int>(width);
      options.height = static_cast<int>(height);
    }
    else if (!ParseNumber(value, number)) return std::nullopt;
    else if (name == "--runs") options.loadRuns = static_cast<int>(number);
    else if (name == "--play-runs") options.playRuns = static_cast<int>(number);
    else if (name == "--play-seconds") options.playSeconds = number;
    else if (name == "--memory-seconds") options.memorySeconds = number;
    else return std::nullopt;
  }
  if (options.levels.empty()) {
    const char* fromEnvironment = std::getenv("HR_BENCH_LEVEL");
    const std::optional<int> level = fromEnvironment != nullptr ? ParseLevel(fromEnvironment) : 0;
    if (!level) return std::nullopt;
    options.levels.push_back(*level);
  }
  return options;
}

}  // namespace
}  // namespace hr

int main(int argc, char** argv) {
  const std::optional<hr::BenchOptions> options = hr::ParseOptions(argc, argv);
  if (!options) {
    std::fputs("usage: level_bench [--runs N] [--play-runs N] [--play-seconds S] "
               "[--memory-seconds S] [--only game|title] [--headless-only] [--window-size WxH] "
               "[--level 0..4]...\n",
               stderr);
    return 2;
  }
  // No display and no sound card needed; values already set win.
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  setenv("ALSOFT_DRIVERS", "null", 0);
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  hr::Log::SetEcho(false);

  hr::ReportMachine();
  for (const hr::SceneCase& scene : hr::Cases(options->levels)) {
    const bool judged = scene.scene == "game";
    if (!options->only.empty() && judged != (options->only == "game")) continue;
    std::printf("\n%s\n", scene.label.c_str());
    hr::ReportLoad(scene, false, *options, judged);
    if (options->window) hr::ReportLoad(scene, true, *options, judged);
    hr::ReportMemory(scene, false, *options, judged);
    if (options->window) hr::ReportMemory(scene, true, *options, judged);
    // The title screen's new game starts level 0: that run goes with level 0's figures.
    if (options->window && judged && scene.label == "game scene, level 0") {
      hr::ReportMemory(hr::FromTitle(), true, *options, judged, "  from the title screen");
    }
    hr::ReportFrames(scene, false, *options, false);
    if (options->window) hr::ReportFrames(scene, true, *options, judged);
  }
  return 0;
}

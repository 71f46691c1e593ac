// Twenty skinned characters on screen with the guns' effects, in a window at 1280x720: every
// model of the game, each holding a gun and firing at the floor (flashes, tracers, sparks), a
// third standing, a third walking and a third running in small circles. The goal: 60 frames per
// second with the 95th percentile under 16.7 ms. The scene is bench/app/crowd/scenes/.
//
//   crowd_bench [--seconds S] [--runs N] [--window-size WxH]
// Give the rasteriser's threads with LP_NUM_THREADS (the header repeats it); each run is a fresh
// process.
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "bench/app/LevelRun.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Registration.h"
#include "engine/core/Runtime.h"
#include "engine/core/Transform.h"
#include "platform/kit/CharacterMotor.h"

// [SECTION] The drill: what each character of the scene does

// Draws the character's gun, fires it at the floor two metres before it without a pause, and
// stands (Phase % 3 == 0), walks or runs a small circle.
class CrowdDrill final : public hr::Component {
public:
  int Phase = 0;  // the character's number: picks its gait and where its circle starts

  void OnUpdate() override {
    hr::CharacterMotor* motor = GetGameObject().GetComponent<hr::CharacterMotor>();
    if (!motor) return;
    if (motor->GetCurrentWeapon() != 1) motor->RequestWeapon(1);
    const hr::Vec3 position = GetTransform().GetPosition();
    const float time = GetRuntime().GetTime().time + 0.7f * static_cast<float>(Phase);
    const int gait = Phase % 3;
    if (gait == 0) {
      motor->SetMovement(hr::Vec3(0.0f), 0.0f);
    } else {
      const hr::Vec3 direction(std::cos(time * 0.8f), 0.0f, std::sin(time * 0.8f));
      motor->SetMovement(direction, gait == 1 ? 0.4f : 1.0f);
    }
    const hr::Vec3 target = position + hr::Vec3(0.0f, -position.y, -2.0f);
    motor->SetLookTarget(target + hr::Vec3(0.0f, 1.5f, 0.0f));
    motor->SetFireTarget(target);
    motor->RequestFire();
  }
};

namespace {
const auto kDrill = hr::Registration<CrowdDrill>("CrowdDrill").Field("Phase", &CrowdDrill::Phase);
}  // namespace

// [SECTION] Runs

namespace {

struct Options {
  double seconds = 5.0;
  int runs = 3;
  int width = 1280;
  int height = 720;
};

bool ReadOptions(int argc, char** argv, Options& options) {
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string_view name = argv[i];
    const char* value = argv[i + 1];
    if (name == "--seconds") options.seconds = std::atof(value);
    else if (name == "--runs") options.runs = std::max(1, std::atoi(value));
    else if (name == "--window-size" && std::sscanf(value, "%dx%d", &options.width, &options.height) == 2) continue;
    else return false;
  }
  return (argc % 2) == 1;
}

// One run in a child process: its figures on one line of the pipe.
bool RunChild(const Options& options, hr::RunValues& out, std::string& error) {
  int fds[2];
  if (pipe(fds) != 0) return false;
  const pid_t pid = fork();
  if (pid == 0) {
    close(fds[0]);
    hr::SceneCase scene;
    scene.label = "twenty skinned characters";
    scene.scene = "skinned_crowd";
    scene.contentRoots = {HR_CROWD_CONTENT_DIR};
    scene.startScript = "wait 1\n";
    hr::RunRequest request;
    request.scene = &scene;
    request.window = true;
    request.width = options.width;
    request.height = options.height;
    request.playFrames = static_cast<int>(options.seconds * 60.0);
    hr::RunValues values;
    std::string childError;
    const bool ok = hr::RunLevel(request, values, childError);
    std::string line = ok ? "" : "error " + childError + "\n";
    for (const auto& [name, value] : values) line += name + " " + std::to_string(value) + "\n";
    (void)!write(fds[1], line.data(), line.size());
    close(fds[1]);
    _exit(ok ? 0 : 1);
  }
  close(fds[1]);
  std::string text;
  char buffer[4096];
  for (ssize_t n; (n = read(fds[0], buffer, sizeof buffer)) > 0;) text.append(buffer, static_cast<std::size_t>(n));
  close(fds[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  std::size_t start = 0;
  while (start < text.size()) {
    const std::size_t end = text.find('\n', start);
    const std::string row = text.substr(start, end - start);
    start = end == std::string::npos ? text.size() : end + 1;
    const std::size_t space = row.find(' ');
    if (space == std::string::npos) continue;
    if (row.starts_with("error ")) error = row.substr(6);
    else out[row.substr(0, space)] = std::atof(row.c_str() + space + 1);
  }
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace

int main(int argc, char** argv) {
  Options options;
  if (!ReadOptions(argc, argv, options)) {
    std::fprintf(stderr, "usage: crowd_bench [--seconds S] [--runs N] [--window-size WxH]\n");
    return 2;
  }
  setenv("SDL_VIDEODRIVER", getenv("SDL_VIDEODRIVER") ? getenv("SDL_VIDEODRIVER") : "offscreen", 0);
  hr::Log::SetEcho(false);
  const char* threads = getenv("LP_NUM_THREADS");
  double load[3] = {0, 0, 0};
  getloadavg(load, 3);
  std::printf("twenty skinned characters firing, %dx%d window, LP_NUM_THREADS=%s, %ld processors online, "
              "load average %.1f %.1f %.1f\n",
              options.width, options.height, threads ? threads : "(driver default)", sysconf(_SC_NPROCESSORS_ONLN),
              load[0], load[1], load[2]);
  std::vector<double> p95s;
  for (int run = 0; run < options.runs; ++run) {
    hr::RunValues values;
    std::string error;
    if (!RunChild(options, values, error)) {
      std::printf("run %d failed: %s\n", run + 1, error.c_str());
      return 1;
    }
    std::printf("run %d: %.1f fps, frame mean %.2f ms, 95th percentile %.2f ms, processor %.1f ms a frame "
                "(all threads), %.0f triangles in view, %.0f draws\n",
                run + 1, values["fps"], values["frame_mean_ms"], values["frame_p95_ms"], values["cpu_ms_per_frame"],
                values["view_triangles_max"], values["draw_calls_mean"]);
    p95s.push_back(values["frame_p95_ms"]);
  }
  std::sort(p95s.begin(), p95s.end());
  const double median = p95s[p95s.size() / 2];
  std::printf("median 95th percentile %.2f ms: goal (under 16.7 ms) %s\n", median, median < 16.7 ? "met" : "missed");
  return 0;
}

// Costs of the persistent store: reads in the frame loop, write-through updates (committed, and
// synced for progress), start-up.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "engine/core/Log.h"
#include "engine/store/Store.h"

namespace {

namespace fs = std::filesystem;

// A data directory on the real disk (not tmpfs), removed when the benchmark ends.
class ScratchDirectory {
public:
  ScratchDirectory() {
    std::string pattern = (fs::temp_directory_path() / "hr-store-bench-XXXXXX").string();
    if (mkdtemp(pattern.data())) path_ = pattern;
  }
  ~ScratchDirectory() {
    std::error_code ec;
    fs::remove_all(path_, ec);
  }
  const fs::path& Path() const { return path_; }

private:
  fs::path path_;
};

// The keys a save game holds: the fixed ones and nine skin unlocks.
void FillLikeASaveGame(hr::Store& store) {
  for (const char* key : {"Unlocked", "CurrentMission", "SelectedTexture", "EnvSelectedTexture",
         "Rated", "RateSeen", "InventoryStoredToLoad", "result_gdpr", "firstTime"}) {
    store.SetInt(key, 1);
  }
  for (int skin = 0; skin < 9; ++skin) store.SetInt("SelectedTexture" + std::to_string(skin), 1);
}

void BM_GetIntPresent(benchmark::State& state) {
  hr::Store store;
  FillLikeASaveGame(store);
  for (auto _ : state) benchmark::DoNotOptimize(store.GetInt("SelectedTexture"));
}
BENCHMARK(BM_GetIntPresent);

void BM_GetIntAbsent(benchmark::State& state) {
  hr::Store store;
  FillLikeASaveGame(store);
  for (auto _ : state) benchmark::DoNotOptimize(store.GetInt("SelectedTexture12"));
}
BENCHMARK(BM_GetIntAbsent);

// Every change is its own committed transaction in the write-ahead log.
void BM_SetIntCommitted(benchmark::State& state) {
  ScratchDirectory directory;
  hr::Store store;
  store.Open(directory.Path());
  FillLikeASaveGame(store);
  int value = 0;
  for (auto _ : state) store.SetInt("RateSeen", ++value);
}
BENCHMARK(BM_SetIntCommitted);

// A write of progress that must survive a power loss: committed, then the log synced to the disk.
void BM_SetIntSynced(benchmark::State& state) {
  ScratchDirectory directory;
  hr::Store store;
  store.Open(directory.Path());
  FillLikeASaveGame(store);
  int value = 0;
  for (auto _ : state) store.SetInt("CurrentMission", ++value, hr::Durability::PowerLoss);
}
BENCHMARK(BM_SetIntSynced);

void BM_SetIntUnchanged(benchmark::State& state) {
  ScratchDirectory directory;
  hr::Store store;
  store.Open(directory.Path());
  FillLikeASaveGame(store);
  for (auto _ : state) store.SetInt("RateSeen", 1);
}
BENCHMARK(BM_SetIntUnchanged);

void BM_SaveAfterOneWrite(benchmark::State& state) {
  ScratchDirectory directory;
  hr::Store store;
  store.Open(directory.Path());
  FillLikeASaveGame(store);
  int value = 0;
  for (auto _ : state) {
    store.SetInt("firstTime", ++value);
    store.Save();
  }
}
BENCHMARK(BM_SaveAfterOneWrite);

// Start-up: open, check and load a save game.
void BM_Open(benchmark::State& state) {
  ScratchDirectory directory;
  {
    hr::Store store;
    store.Open(directory.Path());
    FillLikeASaveGame(store);
  }
  for (auto _ : state) {
    hr::Store store;
    benchmark::DoNotOptimize(store.Open(directory.Path()));
  }
}
BENCHMARK(BM_Open);

}  // namespace

BENCHMARK_MAIN();

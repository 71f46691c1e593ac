// Runs a fuzz target's entry over files instead of generated inputs: the seed corpus and the
// regression files, in the ordinary test build, without libFuzzer.
//
//     fuzz_replay_<target> FILE|FOLDER...    folders are read recursively, in name order
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tests/fuzz/FuzzSupport.h"

namespace {

namespace fs = std::filesystem;

// Replaces whatever out held, so one buffer serves all files. An empty file is a success with no
// bytes; false means that it could not be opened or that reading broke off.
bool ReadBytes(const fs::path& file, std::string& out) {
  std::ifstream stream(file, std::ios::binary);
  if (!stream) return false;
  out.assign(std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>());
  return !stream.bad();
}

}  // namespace

// Gathers every path before running any, so a mistyped argument returns 2 with nothing replayed.
int main(int argc, char** argv) {
  std::vector<fs::path> files;
  for (int i = 1; i < argc; ++i) {
    const fs::path path(argv[i]);
    std::error_code error;
    // With an error code a missing path gives false instead of throwing, and so reaches the
    // message below.
    if (fs::is_directory(path, error)) {
      std::vector<fs::path> found;
      for (const auto& entry : fs::recursive_directory_iterator(path, error)) {
        if (entry.is_regular_file(error) && entry.path().filename() != "README.md") {
          found.push_back(entry.path());
        }
      }
      // Folder iteration has no fixed order. Only the files of one folder argument are sorted; the
      // arguments keep theirs.
      std::sort(found.begin(), found.end());
      files.insert(files.end(), found.begin(), found.end());
    } else if (fs::is_regular_file(path, error)) {
      files.push_back(path);
    } else {
      std::fprintf(stderr, "replay: %s is neither a file nor a folder\n", argv[i]);
      return 2;
    }
  }
  if (files.empty()) {
    std::fprintf(stderr, "replay: no inputs given\n");
    return 2;
  }
  std::string bytes;
  for (const fs::path& file : files) {
    if (!ReadBytes(file, bytes)) {
      std::fprintf(stderr, "replay: cannot read %s\n", file.c_str());
      return 2;
    }
    // Printed before the run, so that after a crash the last such line names the input.
    std::fprintf(stderr, "replay: %s (%zu bytes)\n", file.c_str(), bytes.size());
    LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
  }
  std::printf("replayed %zu inputs\n", files.size());
  return 0;
}

// Writes the game's sounds as WAV files: make_sounds OUTPUT_DIR NAME...
// Every run with the same names writes the same bytes.
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "tools/sounds/Recipes.h"

namespace sounds {

bool Sound::WriteWav(const std::string& path) const {
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  if (!file) return false;
  const auto u16 = [&](std::uint16_t v) {
    // WAV is little-endian; splitting the value by shifts keeps the byte order the same on any
    // machine.
    const char bytes[2] = {char(v & 0xFF), char(v >> 8)};
    file.write(bytes, 2);
  };
  const auto u32 = [&](std::uint32_t v) {
    for (int i = 0; i < 4; ++i) file.put(char((v >> (8 * i)) & 0xFF));
  };
  const std::uint32_t dataBytes = std::uint32_t(samples_.size() * 2);
  file.write("RIFF", 4);
  // The RIFF size leaves out its own 8-byte header: 4 for WAVE, 24 for the format chunk and 8 for
  // the data header make 36.
  u32(36 + dataBytes);
  file.write("WAVEfmt ", 8);
  u32(16);
  u16(1);  // PCM
  u16(1);  // mono
  u32(kSampleRate);
  u32(kSampleRate * 2);
  u16(2);
  u16(16);
  file.write("data", 4);
  u32(dataBytes);
  for (double s : samples_) {
    // Values beyond full scale would wrap to the opposite sign in 16 bits, so they are clamped
    // first. 0.5 becomes 16384.
    const double clamped = std::clamp(s, -1.0, 1.0);
    u16(std::uint16_t(std::int16_t(std::lround(clamped * 32767.0))));
  }
  return bool(file);
}

}  // namespace sounds

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: %s OUTPUT_DIR NAME...\n", argv[0]);
    return 2;
  }
  const std::filesystem::path dir = argv[1];
  std::error_code error;
  // With an error code this doesn't throw; a directory that couldn't be made shows up below as
  // files that cannot be written.
  std::filesystem::create_directories(dir, error);
  int failures = 0;
  for (int i = 2; i < argc; ++i) {
    const sounds::Recipe* recipe = sounds::FindRecipe(argv[i]);
    if (!recipe) {
      std::fprintf(stderr, "make_sounds: no recipe for \"%s\"\n", argv[i]);
      // A bad name is counted and the rest are still made; the exit code is 1 if anything failed,
      // 2 for wrong usage.
      ++failures;
      continue;
    }
    const std::string path = (dir / (std::string(recipe->name) + ".wav")).string();
    if (!recipe->make().WriteWav(path)) {
      std::fprintf(stderr, "make_sounds: cannot write %s\n", path.c_str());
      ++failures;
    }
  }
  return failures == 0 ? 0 : 1;
}

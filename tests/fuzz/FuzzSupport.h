// What the fuzz targets share: a quiet log, and the content the program itself has, so that a
// fuzzed file may name real templates, sprites and sounds.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace hr {
class Runtime;
}

namespace hr::fuzz {

// The bytes of one input as text.
inline std::string_view TextOf(const std::uint8_t* data, std::size_t size) {
  return {reinterpret_cast<const char*>(data), size};
}

// Called at the start of every input: silences the log (unless HR_FUZZ_LOG is set) and forgets
// its history, so that a long run keeps no lines.
void BeginInput();

// Gives a fresh runtime the program's content roots and its build list.
void PrepareRuntime(Runtime& runtime);

}  // namespace hr::fuzz

// The entry every target defines: libFuzzer calls it, and so does the replay driver.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

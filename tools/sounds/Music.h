// The game's music: a small step sequencer (bars of sixteenth-note steps, chords, patterns) that
// plays instruments made from the same synthesis as the sound effects into a stereo mix.
#pragma once

#include <string_view>

#include "tools/sounds/Dsp.h"

namespace sounds {

// A stereo piece being made; both channels have the same length.
struct StereoSound {
  Sound left;
  Sound right;

  explicit StereoSound(double seconds) : left(seconds), right(seconds) {}
  std::size_t Size() const { return left.Size(); }

  // Adds a mono sound at `atSeconds`, `pan` from -1 (left) to 1 (right), equal-power.
  void Mix(const Sound& mono, double atSeconds, double gain, double pan);

  // Writes a 16-bit stereo PCM WAV file (for listening while tuning). False on a write error.
  bool WriteWav(const std::string& path) const;
};

struct Piece {
  std::string_view name;  // the file is <name>.ogg
  double loopSeconds;     // the piece loops after exactly this long
  StereoSound (*make)();
};

// The pieces the generator knows: "title" and "play".
const Piece* FindPiece(std::string_view name);

}  // namespace sounds

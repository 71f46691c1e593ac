#include "tools/sounds/Music.h"

#include <array>
#include <fstream>
#include <vector>

namespace sounds {
namespace {

using Kind = Biquad::Kind;

double MidiHz(int note) { return 440.0 * std::pow(2.0, (note - 69) / 12.0); }

// [SECTION] Oscillators: band-limited edges (polyBLEP), so leads and basses do not alias.

double PolyBlep(double t, double dt) {
  if (t < dt) {
    t /= dt;
    return t + t - t * t - 1.0;
  }
  if (t > 1.0 - dt) {
    t = (t - 1.0) / dt;
    return t * t + t + t + 1.0;
  }
  return 0.0;
}

class Osc {
public:
  double Saw(double hz) {
    const double dt = hz / kSampleRate;
    const double out = 2.0 * phase_ - 1.0 - PolyBlep(phase_, dt);
    Advance(dt);
    return out;
  }
  double Square(double hz, double width = 0.5) {
    const double dt = hz / kSampleRate;
    double out = phase_ < width ? 1.0 : -1.0;
    out += PolyBlep(phase_, dt);
    out -= PolyBlep(std::fmod(phase_ + 1.0 - width, 1.0), dt);
    Advance(dt);
    return out;
  }
  double Sine(double hz) {
    const double out = std::sin(2.0 * kPi * phase_);
    Advance(hz / kSampleRate);
    return out;
  }
  double Triangle(double hz) {
    const double out = 4.0 * std::abs(phase_ - 0.5) - 1.0;
    Advance(hz / kSampleRate);
    return out;
  }

private:
  void Advance(double dt) {
    phase_ += dt;
    phase_ -= std::floor(phase_);
  }
  double phase_ = 0.0;
};

// [SECTION] Instruments: each renders one note (or hit) into a mono sound of its own length.

Sound Kick(double punch) {
  Sound out(0.45);
  Noise noise(211);
  Biquad click(Kind::HighPass, 3000.0);
  Osc body;
  for (std::size_t i = 0; i < out.Size(); ++i) {
    const double t = Sound::TimeOf(i);
    out[i] = body.Sine(Glide(t, 160.0, 46.0, 0.035)) * Strike(t, 0.0015, 0.16 * punch) +
             click.Process(noise.Next()) * Strike(t, 0.0002, 0.003) * 0.5;
  }
  out.Drive(1.8);
  return out;
}

Sound Snare(std::uint32_t seed) {
  Sound out(0.35);
  Noise noise(seed);
  Biquad crack(Kind::BandPass, 2200.0, 0.6);
  Biquad air(Kind::HighPass, 6000.0);
  Osc shell, overtone;
  for (std::size_t i = 0; i < out.Size(); ++i) {
    const double t = Sound::TimeOf(i);
    const double n = noise.Next();
    out[i] = crack.Process(n) * Strike(t, 0.0008, 0.075) * 1.3 +
             air.Process(n) * Strike(t, 0.0005, 0.04) * 0.5 +
             shell.Sine(Glide(t, 240.0, 185.0, 0.02)) * Strike(t, 0.001, 0.05) * 0.7 +
             overtone.Sine(330.0) * Strike(t, 0.001, 0.03) * 0.25;
  }
  out.Drive(1.5);
  return out;
}

Sound Hat(double tau, std::uint32_t seed) {
  Sound out(tau * 6.0 + 0.01);
  Noise noise(seed);
  Biquad high(Kind::HighPass, 7500.0, 0.9);
  Biquad sheen(Kind::BandPass, 10500.0, 2.0);
  for (std::size_t i = 0; i < out.Size(); ++i) {
    const double t = Sound::TimeOf(i);
    const double n = noise.Next();
    out[i] = (high.Process(n) * 0.7 + sheen.Process(n) * 0.6) * Strike(t, 0.0004, tau);
  }
  return out;
}

Sound Tom(double hz) {
  Sound out(0.5);
  Noise noise(223);
  Biquad skin(Kind::LowPass, 900.0);
  Osc body;
  for (std::size_t i = 0; i < out.Size(); ++i) {
    const double t = Sound::TimeOf(i);
    out[i] = body.Sine(Glide(t, hz * 1.6, hz, 0.04)) * Strike(t, 0.002, 0.18) +
             skin.Process(noise.Next()) * Strike(t, 0.001, 0.02) * 0.4;
  }
  return out;
}

// A crash for the top of a section: long, bright, noisy, slightly metallic.
Sound Crash() {
  Sound out(2.2);
  Noise noise(227);
  Biquad high(Kind::HighPass, 4500.0, 0.7);
  Biquad ring(Kind::BandPass, 6200.0, 4.0);
  for (std::size_t i = 0; i < out.Size(); ++i) {
    const double t = Sound::TimeOf(i);
    const double n = noise.Next();
    out[i] = (high.Process(n) * 0.6 + ring.Process(n) * 0.8) * Strike(t, 0.002, 0.55);
  }
  return out;
}

// Driving bass: two saws an octave apart through a low-pass that snaps open with each note, and
// a sine under them for weight.
Sound Bass(int note, double seconds, double bite) {
  Sound out(seconds + 0.04);
  const double hz = MidiHz(note);
  Osc saw, octave, sub;
  Biquad filter(Kind::LowPass, 400.0, 1.3);
  for (std::size_t i = 0; i < out.Size(); ++i) {
    const double t = Sound::TimeOf(i);
    filter.Set(180.0 + bite * 1500.0 * Strike(t, 0.002, 0.07) + 220.0, 1.3);
    const double raw = saw.Saw(hz) * 0.7 + octave.Saw(hz * 2.0 * 1.002) * 0.25;
    out[i] = (filter.Process(raw) + sub.Sine(hz) * 0.45) * Gate(t, 0.003, seconds - 0.01, 0.03);
  }
  return out;
}

// A string-like pad: three detuned saws, dark, with a slow swell.
Sound Pad(int note, double seconds, double brightness, std::uint32_t seed) {
  Sound out(seconds + 0.6);
  const double hz = MidiHz(note);
  std::array<Osc, 3> saws{};
  constexpr std::array<double, 3> kDetune = {0.995, 1.0, 1.006};
  Biquad filter(Kind::LowPass, 700.0 + 1400.0 * brightness, 0.8);
  Noise air(seed);
  Osc vibrato;
  for (std::size_t i = 0; i < out.Size(); ++i) {
    const double t = Sound::TimeOf(i);
    const double wobble = 1.0 + 0.0025 * vibrato.Sine(4.7);
    double sum = 0.0;
    for (std::size_t v = 0; v < saws.size(); ++v) sum += saws[v].Saw(hz * kDetune[v] * wobble);
    out[i] = filter.Process(sum * 0.33 + air.Next() * 0.01) * Gate(t, 0.18, seconds - 0.18, 0.55);
  }
  return out;
}

// A short plucked note for the arpeggio: triangle and a little saw, the filter closing fast.
Sound Pluck(int note, double seconds) {
  Sound out(seconds + 0.25);
  const double hz = MidiHz(note);
  Osc tri, saw;
  Biquad filter(Kind::LowPass, 3000.0, 1.0);
  for (std::size_t i = 0; i < out.Size(); ++i) {
    const double t = Sound::TimeOf(i);
    filter.Set(500.0 + 3500.0 * Strike(t, 0.001, 0.05), 1.0);
    out[i] = filter.Process(tri.Triangle(hz) * 0.7 + saw.Saw(hz) * 0.35) * Strike(t, 0.002, 0.16);
  }
  return out;
}

// The lead: a pulse and a saw slightly apart, vibrato that comes in late, a bright but rounded
// filter. `brass` darkens the attack into a horn-like swell.
Sound Lead(int note, double seconds, double brass) {
  Sound out(seconds + 0.2);
  const double hz = MidiHz(note);
  Osc pulse, saw, vibrato;
  Biquad filter(Kind::LowPass, 2400.0, 1.1);
  for (std::size_t i = 0; i < out.Size(); ++i) {
    const double t = Sound::TimeOf(i);
    const double depth = 0.008 * std::clamp((t - 0.18) / 0.25, 0.0, 1.0);
    const double pitch = hz * (1.0 + depth * vibrato.Sine(5.6));
    const double env = Gate(t, 0.012 + brass * 0.06, std::max(0.0, seconds - 0.05), 0.14);
    filter.Set(900.0 + (1400.0 + 1200.0 * (1.0 - brass)) * env + 900.0 * Strike(t, 0.005, 0.09),
               1.1);
    out[i] = filter.Process(pulse.Square(pitch, 0.3) * 0.45 + saw.Saw(pitch * 1.004) * 0.45) * env;
  }
  return out;
}

// A staccato brass-like chord hit.
Sound Stab(int note, double seconds) {
  Sound out(seconds + 0.15);
  const double hz = MidiHz(note);
  Osc a, b;
  Biquad filter(Kind::LowPass, 1500.0, 1.2);
  for (std::size_t i = 0; i < out.Size(); ++i) {
    const double t = Sound::TimeOf(i);
    const double env = Gate(t, 0.006, seconds, 0.09);
    filter.Set(500.0 + 2200.0 * Strike(t, 0.004, 0.12), 1.2);
    out[i] = filter.Process(a.Saw(hz) * 0.5 + b.Saw(hz * 1.007) * 0.5) * env;
  }
  return out;
}

// [SECTION] Harmony and the sequencer

struct Chord {
  int root;                // MIDI note of the root, in the bass octave (E1 = 28)
  std::array<int, 3> pad;  // MIDI notes of the pad voicing
};

// Chord tones of a minor or major triad on `root`, voiced close between 52 and 66.
Chord MakeChord(int root, bool minor) {
  const std::array<int, 3> intervals = {0, minor ? 3 : 4, 7};
  Chord chord{root, {}};
  for (std::size_t i = 0; i < 3; ++i) {
    int note = root + intervals[i];
    while (note < 52) note += 12;
    while (note >= 66) note -= 12;
    chord.pad[i] = note;
  }
  return chord;
}

// A note of a pattern: start and length in sixteenths from the start of its bar (or phrase).
struct Step {
  int at;
  int length;
  int note;
};

// The mix being built: one bus per family, so the pads can duck under the kick and the reverb
// takes only what should ring.
class Arrangement {
public:
  Arrangement(double bpm, int bars, double tailSeconds)
      : step_(60.0 / bpm / 4.0), bars_(bars), loopSeconds_(step_ * 16.0 * bars),
        drums_(loopSeconds_ + tailSeconds), bass_(loopSeconds_ + tailSeconds),
        pads_(loopSeconds_ + tailSeconds), lead_(loopSeconds_ + tailSeconds),
        send_(loopSeconds_ + tailSeconds),
        duck_(std::size_t((loopSeconds_ + tailSeconds) * kSampleRate), 0.0) {}

  double StepSeconds() const { return step_; }
  double At(int bar, double step) const { return (bar * 16 + step) * step_; }
  int Bars() const { return bars_; }

  void Kick(int bar, double step, double gain = 1.0) {
    drums_.Mix(kick_, At(bar, step), 0.68 * gain, 0.0);
    const std::size_t start = std::size_t(At(bar, step) * kSampleRate);
    for (std::size_t i = 0; i < std::size_t(0.3 * kSampleRate) && start + i < duck_.size(); ++i) {
      duck_[start + i] = std::max(duck_[start + i], Strike(Sound::TimeOf(i), 0.004, 0.12));
    }
  }
  void Snare(int bar, double step, double gain = 1.0) {
    const Sound& hit = snares_[std::size_t(snareTurn_++ % snares_.size())];
    drums_.Mix(hit, At(bar, step), 0.62 * gain, 0.06);
    send_.Mix(hit, At(bar, step), 0.18 * gain);
  }
  void Hat(int bar, double step, bool open, double gain = 1.0) {
    const Sound& hit = open ? openHat_ : hats_[std::size_t(hatTurn_++ % hats_.size())];
    drums_.Mix(hit, At(bar, step), (open ? 0.3 : 0.28) * gain, 0.35);
  }
  void Tom(int bar, double step, double hz, double pan) {
    drums_.Mix(sounds::Tom(hz), At(bar, step), 0.5, pan);
  }
  void Crash(int bar) {
    drums_.Mix(crash_, At(bar, 0), 0.28, -0.3);
    send_.Mix(crash_, At(bar, 0), 0.08);
  }
  void Bass(int bar, double step, double steps, int note, double bite = 1.0, double gain = 1.0) {
    bass_.Mix(sounds::Bass(note, steps * step_ * 0.92, bite), At(bar, step), 0.28 * gain, 0.0);
  }
  void Pad(int bar, int barsLong, const Chord& chord, double brightness, double gain = 1.0) {
    constexpr std::array<double, 3> kPan = {-0.7, 0.1, 0.7};
    for (std::size_t i = 0; i < 3; ++i) {
      const Sound note = sounds::Pad(chord.pad[i], barsLong * 16 * step_, brightness,
                                     std::uint32_t(300 + bar * 3 + int(i)));
      pads_.Mix(note, At(bar, 0), 0.2 * gain, kPan[i]);
      send_.Mix(note, At(bar, 0), 0.05 * gain);
    }
  }
  void Pluck(int bar, double step, int note, double pan, double gain = 1.0) {
    const Sound pluck = sounds::Pluck(note, step_);
    pads_.Mix(pluck, At(bar, step), 0.2 * gain, pan * 1.4);
    send_.Mix(pluck, At(bar, step), 0.09 * gain);
  }
  void Stab(int bar, double step, const Chord& chord, double gain = 1.0) {
    constexpr std::array<double, 3> kPan = {-0.3, 0.0, 0.3};
    for (std::size_t i = 0; i < 3; ++i) {
      const Sound stab = sounds::Stab(chord.pad[i], step_ * 1.5);
      lead_.Mix(stab, At(bar, step), 0.12 * gain, kPan[i]);
      send_.Mix(stab, At(bar, step), 0.05 * gain);
    }
  }
  void Lead(int bar, const Step& s, double brass, double gain = 1.0) {
    const Sound note = sounds::Lead(s.note, s.length * step_ * 0.95, brass);
    lead_.Mix(note, At(bar, s.at), 0.44 * gain, -0.08);
    send_.Mix(note, At(bar, s.at), 0.14 * gain);
    // An echo on the off-side, three sixteenths later: width without mud.
    lead_.Mix(note, At(bar, s.at + 3), 0.13 * gain, 0.7);
  }

  // Mixes the buses, rings the reverb, folds the tail past the loop end back onto the start (the
  // piece loops, so what rings past its end sounds over its beginning) and scales to `peak`.
  StereoSound Finish(double peak) {
    // The pads breathe with the kick, the action-music pump.
    for (std::size_t i = 0; i < pads_.Size(); ++i) {
      const double keep = 1.0 - 0.45 * duck_[i];
      pads_.left[i] *= keep;
      pads_.right[i] *= keep;
    }
    Sound wet = send_;
    wet.Room(1.0, 1.7, 0.45);
    for (std::size_t i = 0; i < wet.Size(); ++i) wet[i] -= send_[i];
    const std::size_t total = drums_.Size();
    StereoSound mix(double(total) / kSampleRate);
    const std::size_t spread = std::size_t(0.013 * kSampleRate);  // the right side's reverb lags
    const std::size_t haas = std::size_t(0.017 * kSampleRate);    // and the pads' right side
    for (std::size_t i = 0; i < total; ++i) {
      const double wetLeft = wet[i];
      const double wetRight = i >= spread ? wet[i - spread] : 0.0;
      mix.left[i] = drums_.left[i] + bass_.left[i] + pads_.left[i] + lead_.left[i] + wetLeft * 0.55;
      const double padRight = i >= haas ? pads_.right[i - haas] : 0.0;
      mix.right[i] = drums_.right[i] + bass_.right[i] + padRight + lead_.right[i] + wetRight * 0.55;
    }
    const std::size_t loop = std::size_t(loopSeconds_ * kSampleRate);
    StereoSound out(loopSeconds_);
    for (std::size_t i = 0; i < loop; ++i) {
      out.left[i] = mix.left[i];
      out.right[i] = mix.right[i];
    }
    for (std::size_t i = loop; i < total; ++i) {
      out.left[i - loop] += mix.left[i];
      out.right[i - loop] += mix.right[i];
    }
    // A gentle bus saturation, then the peak.
    double max = 0.0;
    for (std::size_t i = 0; i < loop; ++i) {
      out.left[i] = std::tanh(out.left[i] * 1.2);
      out.right[i] = std::tanh(out.right[i] * 1.2);
      max = std::max({max, std::abs(out.left[i]), std::abs(out.right[i])});
    }
    if (max > 0.0) {
      for (std::size_t i = 0; i < loop; ++i) {
        out.left[i] *= peak / max;
        out.right[i] *= peak / max;
      }
    }
    return out;
  }

private:
  double step_;
  int bars_;
  double loopSeconds_;
  StereoSound drums_, bass_, pads_, lead_;
  Sound send_;
  std::vector<double> duck_;
  Sound kick_ = sounds::Kick(1.0);
  std::array<Sound, 3> snares_ = {sounds::Snare(231), sounds::Snare(233), sounds::Snare(239)};
  std::array<Sound, 4> hats_ = {sounds::Hat(0.018, 241), sounds::Hat(0.014, 251),
                                sounds::Hat(0.02, 257), sounds::Hat(0.012, 263)};
  Sound openHat_ = sounds::Hat(0.09, 269);
  Sound crash_ = sounds::Crash();
  int snareTurn_ = 0;
  int hatTurn_ = 0;
};

// Arpeggio over a chord: up the voicing and an octave above, one note per sixteenth.
void Arpeggio(Arrangement& a, int bar, const Chord& chord, double gain, bool sixteenths = true) {
  const std::array<int, 4> order = {chord.pad[0] + 12, chord.pad[1] + 12, chord.pad[2] + 12,
                                    chord.pad[1] + 24};
  const int stride = sixteenths ? 1 : 2;
  for (int s = 0; s < 16; s += stride) {
    const double pan = (s % 4 < 2) ? -0.55 : 0.55;
    a.Pluck(bar, s, order[std::size_t((s / stride) % 4)], pan, gain * (s % 4 == 0 ? 1.0 : 0.75));
  }
}

// [SECTION] The play loop: E minor, 132 beats a minute, 36 bars (65.5 s). Intro, a driving
// groove, the theme, a break on the toms, the theme an octave up with brass stabs, and a groove
// that runs back into the intro.

StereoSound Play() {
  Arrangement a(132.0, 36, 3.0);
  const Chord em = MakeChord(28, true), c = MakeChord(24, false), am = MakeChord(33, true),
              b = MakeChord(35, false), g = MakeChord(31, false), d = MakeChord(26, false);
  const std::array<Chord, 4> verse = {em, c, am, b};
  const std::array<Chord, 4> chorus = {c, d, em, em};
  const std::array<Chord, 4> bridge = {am, em, c, b};

  // The theme, four bars over the verse chords (E minor with the raised seventh over B).
  const std::vector<std::vector<Step>> theme = {
      {{0, 3, 64}, {3, 3, 71}, {6, 2, 69}, {8, 2, 67}, {10, 2, 66}, {12, 4, 67}},
      {{0, 3, 64}, {3, 3, 67}, {6, 2, 72}, {8, 4, 71}, {12, 2, 69}, {14, 2, 67}},
      {{0, 3, 69}, {3, 3, 72}, {6, 2, 76}, {8, 2, 74}, {10, 2, 72}, {12, 4, 71}},
      {{0, 6, 71}, {6, 2, 75}, {8, 4, 78}, {12, 2, 75}, {14, 2, 71}},
  };
  // Its answer over the chorus chords, climbing and held.
  const std::vector<std::vector<Step>> answer = {
      {{0, 4, 72}, {4, 2, 71}, {6, 2, 72}, {8, 6, 76}, {14, 2, 74}},
      {{0, 4, 74}, {4, 2, 72}, {6, 2, 74}, {8, 6, 78}, {14, 2, 76}},
      {{0, 8, 79}, {8, 4, 78}, {12, 4, 76}},
      {{0, 12, 76}, {12, 2, 71}, {14, 2, 74}},
  };

  const auto groove = [&](int bar, bool busy) {
    a.Kick(bar, 0);
    a.Kick(bar, 8);
    if (busy) a.Kick(bar, 10, 0.8);
    if (bar % 2 == 1) a.Kick(bar, 14, 0.7);
    a.Snare(bar, 4);
    a.Snare(bar, 12);
    for (int s = 0; s < 16; s += busy ? 1 : 2) {
      if (s == 14 && !busy) {
        a.Hat(bar, s, true);
      } else {
        a.Hat(bar, s, false, s % 4 == 2 ? 1.0 : 0.6);
      }
    }
  };
  const auto fill = [&](int bar) {  // the last half bar as a snare roll, rising
    for (int s = 8; s < 16; ++s) a.Snare(bar, s, 0.45 + 0.07 * (s - 8));
  };
  // Eighth-note bass with an octave jump; `gallop` plays the sixteenth gallop of the theme.
  const auto bassLine = [&](int bar, const Chord& chord, bool gallop) {
    if (gallop) {
      for (int beat = 0; beat < 4; ++beat) {
        a.Bass(bar, beat * 4, 2, chord.root, 1.0);
        a.Bass(bar, beat * 4 + 2, 1, chord.root, 0.6, 0.85);
        a.Bass(bar, beat * 4 + 3, 1, beat == 3 ? chord.root + 12 : chord.root, 0.6, 0.85);
      }
    } else {
      for (int e = 0; e < 8; ++e) {
        const int note = (e == 3 || e == 7) ? chord.root + 12 : chord.root;
        a.Bass(bar, e * 2, 2, note, e % 2 == 0 ? 1.0 : 0.6);
      }
    }
  };

  int bar = 0;
  // Intro: the pads and the arpeggio, the bass holding the roots, hats coming in.
  for (int i = 0; i < 4; ++i, ++bar) {
    const Chord& chord = verse[std::size_t(i)];
    a.Pad(bar, 1, chord, 0.2);
    Arpeggio(a, bar, chord, 0.5 + 0.12 * i);
    a.Bass(bar, 0, 16, chord.root, 0.3, 0.8);
    if (i >= 2) {
      for (int s = 0; s < 16; s += 2) a.Hat(bar, s, false, 0.5);
    }
    if (i == 3) fill(bar);
  }
  // Groove: drums, eighth bass, pads, arpeggio.
  for (int i = 0; i < 8; ++i, ++bar) {
    const Chord& chord = verse[std::size_t(i % 4)];
    if (i == 0) a.Crash(bar);
    groove(bar, false);
    bassLine(bar, chord, false);
    a.Pad(bar, 1, chord, 0.35);
    Arpeggio(a, bar, chord, 0.55);
    if (i == 7) fill(bar);
  }
  // The theme, twice, over the gallop.
  for (int i = 0; i < 8; ++i, ++bar) {
    const Chord& chord = i < 4 ? verse[std::size_t(i)] : chorus[std::size_t(i - 4)];
    if (i == 0 || i == 4) a.Crash(bar);
    groove(bar, true);
    bassLine(bar, chord, true);
    a.Pad(bar, 1, chord, 0.45, 0.8);
    for (const Step& s : (i < 4 ? theme : answer)[std::size_t(i % 4)]) a.Lead(bar, s, 0.2);
    if (i == 7) fill(bar);
  }
  // Break: toms and the kick on the beat, pads open, the arpeggio in eighths.
  for (int i = 0; i < 4; ++i, ++bar) {
    const Chord& chord = bridge[std::size_t(i)];
    a.Kick(bar, 0);
    a.Kick(bar, 8, 0.8);
    a.Tom(bar, 6, 110.0, -0.4);
    a.Tom(bar, 7, 110.0, -0.4);
    a.Tom(bar, 14, 82.0, 0.4);
    a.Tom(bar, 15, 82.0, 0.4);
    a.Bass(bar, 0, 8, chord.root, 0.4);
    a.Bass(bar, 8, 8, chord.root, 0.4);
    a.Pad(bar, 1, chord, 0.6);
    Arpeggio(a, bar, chord, 0.6, false);
    if (i == 3) fill(bar);
  }
  // The theme an octave up, brass stabs on the offbeats.
  for (int i = 0; i < 8; ++i, ++bar) {
    const Chord& chord = i < 4 ? verse[std::size_t(i)] : chorus[std::size_t(i - 4)];
    if (i == 0 || i == 4) a.Crash(bar);
    groove(bar, true);
    bassLine(bar, chord, true);
    a.Pad(bar, 1, chord, 0.5, 0.7);
    a.Stab(bar, 6, chord);
    a.Stab(bar, 14, chord, 0.8);
    for (Step s : (i < 4 ? theme : answer)[std::size_t(i % 4)]) {
      if (i < 4) s.note += 12;
      a.Lead(bar, s, 0.1, i < 4 ? 0.8 : 1.0);
    }
    if (i == 7) fill(bar);
  }
  // Back down: the groove thinning, into the intro.
  const std::array<Chord, 4> outro = {em, g, d, b};
  for (int i = 0; i < 4; ++i, ++bar) {
    const Chord& chord = outro[std::size_t(i)];
    if (i == 0) a.Crash(bar);
    groove(bar, false);
    bassLine(bar, chord, false);
    a.Pad(bar, 1, chord, 0.3);
    Arpeggio(a, bar, chord, 0.5);
    if (i == 3) {
      for (int s = 12; s < 16; ++s) a.Tom(bar, s, 140.0 - 15.0 * (s - 12), 0.3 - 0.2 * (s - 12));
    }
  }
  return a.Finish(0.7);
}

// [SECTION] The title theme: D minor, 100 beats a minute, 28 bars (67.2 s). Slower and wider: a
// half-time beat, a horn-like lead in long notes, a pulse of eighths in the bass.

StereoSound Title() {
  Arrangement a(100.0, 28, 3.5);
  const Chord dm = MakeChord(26, true), bb = MakeChord(34, false), gm = MakeChord(31, true),
              aa = MakeChord(33, false), f = MakeChord(29, false), c = MakeChord(36, false);
  const std::array<Chord, 4> verse = {dm, bb, gm, aa};
  const std::array<Chord, 4> lift = {f, c, dm, aa};

  const std::vector<std::vector<Step>> horn = {
      {{0, 6, 62}, {6, 2, 65}, {8, 8, 69}},
      {{0, 6, 70}, {6, 2, 69}, {8, 8, 65}},
      {{0, 6, 67}, {6, 2, 70}, {8, 6, 74}, {14, 2, 72}},
      {{0, 12, 73}, {12, 4, 69}},
  };
  const std::vector<std::vector<Step>> climb = {
      {{0, 4, 72}, {4, 4, 69}, {8, 8, 77}},
      {{0, 4, 76}, {4, 4, 72}, {8, 8, 79}},
      {{0, 6, 77}, {6, 2, 76}, {8, 4, 74}, {12, 4, 77}},
      {{0, 16, 76}},
  };

  const auto halfTime = [&](int bar, bool full) {
    a.Kick(bar, 0);
    if (full) a.Kick(bar, 3, 0.6);
    if (full || bar % 2 == 1) a.Kick(bar, 10, 0.75);
    a.Snare(bar, 8);
    for (int s = 0; s < 16; s += 2) a.Hat(bar, s, s == 6, s % 4 == 0 ? 0.7 : 1.0);
    if (full) {
      a.Hat(bar, 13, false, 0.5);
      a.Hat(bar, 15, false, 0.5);
    }
  };
  const auto pulse = [&](int bar, const Chord& chord) {
    for (int e = 0; e < 8; ++e) {
      a.Bass(bar, e * 2, 2, chord.root + (e == 6 ? 12 : 0), e == 0 ? 1.0 : 0.5, e == 0 ? 1.0 : 0.8);
    }
  };

  int bar = 0;
  for (int i = 0; i < 4; ++i, ++bar) {  // intro: pads and a soft arpeggio
    const Chord& chord = verse[std::size_t(i)];
    a.Pad(bar, 1, chord, 0.15 + 0.05 * i);
    Arpeggio(a, bar, chord, 0.4 + 0.1 * i, false);
    a.Bass(bar, 0, 16, chord.root, 0.2, 0.7);
    if (i == 3) {
      for (int s = 12; s < 16; ++s) a.Tom(bar, s, 120.0 - 12.0 * (s - 12), -0.2 + 0.15 * (s - 12));
    }
  }
  for (int i = 0; i < 8; ++i, ++bar) {  // the horn over the half-time beat
    const Chord& chord = verse[std::size_t(i % 4)];
    if (i == 0) a.Crash(bar);
    halfTime(bar, false);
    pulse(bar, chord);
    a.Pad(bar, 1, chord, 0.3);
    Arpeggio(a, bar, chord, 0.45);
    for (const Step& s : horn[std::size_t(i % 4)]) a.Lead(bar, s, 0.8, i < 4 ? 0.85 : 1.0);
  }
  for (int i = 0; i < 8; ++i, ++bar) {  // the climb, fuller drums and stabs
    const Chord& chord = lift[std::size_t(i % 4)];
    if (i == 0 || i == 4) a.Crash(bar);
    halfTime(bar, true);
    pulse(bar, chord);
    a.Pad(bar, 1, chord, 0.45);
    a.Stab(bar, 0, chord, 0.7);
    a.Stab(bar, 10, chord, 0.6);
    for (const Step& s : climb[std::size_t(i % 4)]) a.Lead(bar, s, 0.5);
    if (i == 7) {
      for (int s = 8; s < 16; ++s) a.Snare(bar, s, 0.4 + 0.07 * (s - 8));
    }
  }
  for (int i = 0; i < 4; ++i, ++bar) {  // the horn again, alone over the pads
    const Chord& chord = verse[std::size_t(i)];
    if (i == 0) a.Crash(bar);
    a.Kick(bar, 0, 0.8);
    a.Pad(bar, 1, chord, 0.35);
    Arpeggio(a, bar, chord, 0.5, false);
    a.Bass(bar, 0, 16, chord.root, 0.3, 0.8);
    for (const Step& s : horn[std::size_t(i)]) a.Lead(bar, s, 0.9, 0.75);
  }
  for (int i = 0; i < 4; ++i, ++bar) {  // settling back to the intro
    const Chord& chord = verse[std::size_t(i)];
    a.Pad(bar, 1, chord, 0.2);
    Arpeggio(a, bar, chord, 0.5 - 0.05 * i, false);
    a.Bass(bar, 0, 16, chord.root, 0.2, 0.7);
    for (int s = 0; s < 16; s += 4) a.Hat(bar, s + 2, false, 0.6);
  }
  return a.Finish(0.7);
}

constexpr std::array<Piece, 2> kPieces = {{
    {"title", 60.0 / 100.0 / 4.0 * 16.0 * 28, Title},
    {"play", 60.0 / 132.0 / 4.0 * 16.0 * 36, Play},
}};

}  // namespace

void StereoSound::Mix(const Sound& mono, double atSeconds, double gain, double pan) {
  const double angle = (std::clamp(pan, -1.0, 1.0) + 1.0) * kPi / 4.0;
  left.Mix(mono, atSeconds, gain * std::cos(angle) * std::numbers::sqrt2);
  right.Mix(mono, atSeconds, gain * std::sin(angle) * std::numbers::sqrt2);
}

bool StereoSound::WriteWav(const std::string& path) const {
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  if (!file) return false;
  const auto u16 = [&](std::uint16_t v) {
    file.put(char(v & 0xFF));
    file.put(char(v >> 8));
  };
  const auto u32 = [&](std::uint32_t v) {
    for (int i = 0; i < 4; ++i) file.put(char((v >> (8 * i)) & 0xFF));
  };
  const std::uint32_t dataBytes = std::uint32_t(Size() * 4);
  file.write("RIFF", 4);
  u32(36 + dataBytes);
  file.write("WAVEfmt ", 8);
  u32(16);
  u16(1);
  u16(2);
  u32(kSampleRate);
  u32(kSampleRate * 4);
  u16(4);
  u16(16);
  file.write("data", 4);
  u32(dataBytes);
  for (std::size_t i = 0; i < Size(); ++i) {
    for (const double s : {left[i], right[i]}) {
      u16(std::uint16_t(std::int16_t(std::lround(std::clamp(s, -1.0, 1.0) * 32767.0))));
    }
  }
  return bool(file);
}

const Piece* FindPiece(std::string_view name) {
  for (const Piece& piece : kPieces) {
    if (piece.name == name) return &piece;
  }
  return nullptr;
}

}  // namespace sounds

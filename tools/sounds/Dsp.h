// Building blocks of the sound generator: a seeded noise source, filters, envelopes, a small
// room, and a mono buffer that is mixed into and written as a 16-bit WAV file.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <string>
#include <vector>

namespace sounds {

inline constexpr int kSampleRate = 44100;
inline constexpr double kPi = std::numbers::pi;

// Deterministic white noise in -1..1 (xorshift32): the same seed gives the same sound on every
// machine and every build.
class Noise {
public:
  explicit Noise(std::uint32_t seed) : state_(seed ? seed : 0x9E3779B9u) {}
  double Next() {
    state_ ^= state_ << 13;
    state_ ^= state_ >> 17;
    state_ ^= state_ << 5;
    return double(state_) / 2147483647.5 - 1.0;
  }
  // Uniform in [low, high).
  double Between(double low, double high) { return low + (high - low) * (Next() * 0.5 + 0.5); }

private:
  std::uint32_t state_;
};

// Brown-ish noise: integrated white noise with a leak, for rumbles.
class Rumble {
public:
  explicit Rumble(std::uint32_t seed) : noise_(seed) {}
  double Next() {
    value_ = value_ * 0.995 + noise_.Next() * 0.06;
    return value_;
  }

private:
  Noise noise_;
  double value_ = 0.0;
};

// A second-order filter (the usual audio-cookbook forms); cutoff may change every sample.
class Biquad {
public:
  enum class Kind { LowPass, HighPass, BandPass };

  Biquad(Kind kind, double hz, double q = 0.707) : kind_(kind) { Set(hz, q); }

  void Set(double hz, double q = 0.707) {
    hz = std::clamp(hz, 10.0, kSampleRate * 0.45);
    const double w = 2.0 * kPi * hz / kSampleRate;
    const double alpha = std::sin(w) / (2.0 * q);
    const double cosw = std::cos(w);
    double b0 = 0, b1 = 0, b2 = 0;
    switch (kind_) {
      case Kind::LowPass: b0 = (1 - cosw) / 2; b1 = 1 - cosw; b2 = b0; break;
      case Kind::HighPass: b0 = (1 + cosw) / 2; b1 = -(1 + cosw); b2 = b0; break;
      case Kind::BandPass: b0 = alpha; b1 = 0; b2 = -alpha; break;
    }
    const double a0 = 1 + alpha;
    b0_ = b0 / a0;
    b1_ = b1 / a0;
    b2_ = b2 / a0;
    a1_ = -2 * cosw / a0;
    a2_ = (1 - alpha) / a0;
  }

  double Process(double x) {
    const double y = b0_ * x + b1_ * x1_ + b2_ * x2_ - a1_ * y1_ - a2_ * y2_;
    x2_ = x1_;
    x1_ = x;
    y2_ = y1_;
    y1_ = y;
    return y;
  }

private:
  Kind kind_;
  double b0_ = 1, b1_ = 0, b2_ = 0, a1_ = 0, a2_ = 0;
  double x1_ = 0, x2_ = 0, y1_ = 0, y2_ = 0;
};

// Exponential decay with a short linear attack: 1 at `attack` seconds, 1/e after `tau` more.
inline double Strike(double t, double attack, double tau) {
  if (t < 0) return 0;
  if (t < attack) return t / attack;
  return std::exp(-(t - attack) / tau);
}

// Attack, hold at 1, release to 0 (all seconds); 0 outside.
inline double Gate(double t, double attack, double hold, double release) {
  if (t < 0) return 0;
  if (t < attack) return t / attack;
  if (t < attack + hold) return 1;
  if (t < attack + hold + release) return 1 - (t - attack - hold) / release;
  return 0;
}

// A frequency gliding exponentially from `from` to `to` with time constant `tau`.
inline double Glide(double t, double from, double to, double tau) {
  return to + (from - to) * std::exp(-t / tau);
}

// An oscillator whose frequency may change every sample without clicks.
class Phase {
public:
  double Sine(double hz) { return std::sin(Advance(hz)); }
  double Triangle(double hz) {
    const double p = Advance(hz) / (2 * kPi);
    return 4.0 * std::abs(p - std::floor(p + 0.5)) - 1.0;
  }
  double Saw(double hz) {
    const double p = Advance(hz) / (2 * kPi);
    return 2.0 * (p - std::floor(p + 0.5));
  }

private:
  double Advance(double hz) {
    const double now = phase_;
    phase_ += 2 * kPi * hz / kSampleRate;
    if (phase_ > 2 * kPi * 1024) phase_ -= 2 * kPi * 1024;
    return now;
  }
  double phase_ = 0.0;
};

// A mono sound being made, in floating point until it is written.
class Sound {
public:
  explicit Sound(double seconds) : samples_(std::size_t(seconds * kSampleRate), 0.0) {}

  std::size_t Size() const { return samples_.size(); }
  double Seconds() const { return double(samples_.size()) / kSampleRate; }
  static double TimeOf(std::size_t i) { return double(i) / kSampleRate; }
  double& operator[](std::size_t i) { return samples_[i]; }
  double operator[](std::size_t i) const { return samples_[i]; }

  // Adds `other`, starting `atSeconds` in, scaled by `gain`.
  void Mix(const Sound& other, double atSeconds, double gain = 1.0) {
    const std::size_t start = std::size_t(atSeconds * kSampleRate);
    for (std::size_t i = 0; i < other.Size() && start + i < Size(); ++i) {
      samples_[start + i] += other[i] * gain;
    }
  }

  // Soft saturation: the punch of a loud shot without hard clipping.
  void Drive(double amount) {
    const double norm = std::tanh(amount);
    for (double& s : samples_) s = std::tanh(s * amount) / norm;
  }

  // A small room: four feedback combs into two all-passes, mixed under the dry sound.
  void Room(double wet, double decaySeconds, double damping = 0.3) {
    static constexpr int kCombs[] = {1557, 1617, 1491, 1422};
    static constexpr int kAllPasses[] = {556, 441};
    std::vector<double> out(samples_.size(), 0.0);
    for (int length : kCombs) {
      std::vector<double> line(std::size_t(length), 0.0);
      const double feedback = std::pow(0.001, double(length) / kSampleRate / decaySeconds);
      double low = 0.0;
      std::size_t at = 0;
      for (std::size_t i = 0; i < samples_.size(); ++i) {
        const double delayed = line[at];
        low = delayed * (1 - damping) + low * damping;
        line[at] = samples_[i] + low * feedback;
        out[i] += delayed * 0.25;
        at = (at + 1) % line.size();
      }
    }
    for (int length : kAllPasses) {
      std::vector<double> line(std::size_t(length), 0.0);
      std::size_t at = 0;
      for (double& s : out) {
        const double delayed = line[at];
        line[at] = s + delayed * 0.5;
        s = delayed - s * 0.5;
        at = (at + 1) % line.size();
      }
    }
    for (std::size_t i = 0; i < samples_.size(); ++i) samples_[i] += out[i] * wet;
  }

  // Takes out what is below hearing (the offset that rumbles and saturation leave), fades both
  // ends (no click when a sound starts or is cut) and scales the peak to `peak` (0..1).
  void Finish(double peak, double fadeInSeconds = 0.001, double fadeOutSeconds = 0.01) {
    Biquad subsonic(Biquad::Kind::HighPass, 25.0);
    for (double& s : samples_) s = subsonic.Process(s);
    const std::size_t in = std::size_t(fadeInSeconds * kSampleRate);
    const std::size_t out = std::min(Size(), std::size_t(fadeOutSeconds * kSampleRate));
    for (std::size_t i = 0; i < in && i < Size(); ++i) samples_[i] *= double(i) / double(in);
    for (std::size_t i = 0; i < out; ++i) samples_[Size() - 1 - i] *= double(i) / double(out);
    double max = 0.0;
    for (double s : samples_) max = std::max(max, std::abs(s));
    if (max > 0.0) {
      for (double& s : samples_) s *= peak / max;
    }
  }

  // Finish for a loop: no filter or fade may touch the seam, so only the mean is taken out.
  void FinishLoop(double peak) {
    double mean = 0.0;
    for (double s : samples_) mean += s;
    mean /= double(std::max<std::size_t>(1, samples_.size()));
    double max = 0.0;
    for (double& s : samples_) {
      s -= mean;
      max = std::max(max, std::abs(s));
    }
    if (max > 0.0) {
      for (double& s : samples_) s *= peak / max;
    }
  }

  // Blends the last `seconds` into the start so that the sound loops without a seam, and drops
  // them from the end.
  void MakeLoop(double seconds) {
    const std::size_t n = std::min(Size() / 2, std::size_t(seconds * kSampleRate));
    const std::size_t tail = Size() - n;
    for (std::size_t i = 0; i < n; ++i) {
      const double w = double(i) / double(n);
      samples_[i] = samples_[i] * w + samples_[tail + i] * (1 - w);
    }
    samples_.resize(tail);
  }

  // Writes a mono 16-bit PCM WAV file. False when the file cannot be written.
  bool WriteWav(const std::string& path) const;

private:
  std::vector<double> samples_;
};

}  // namespace sounds

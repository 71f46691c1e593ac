/*
 * Renders each game sound effect into a mono buffer and finds the function that makes it by name.
 * A recipe usually sizes a Sound in seconds, runs a loop that multiplies filtered noise and
 * oscillators by time envelopes, then applies drive, room and a finishing step to the whole
 * buffer. Shared builders for shots, clicks, voices, bells and brass return buffers that recipes
 * finish directly or mix at offsets. Filters, phases and noise sources carry state from sample to
 * sample, so they are created outside the loop, fresh for each call. Noise seeds are constants,
 * and the table near the end ties names to functions.
 */
#include "tools/sounds/Recipes.h"

#include <array>

namespace sounds {
namespace {

using Kind = Biquad::Kind;

// [Shots] A shot is a crack (bright, a few milliseconds), a body (noise whose low-pass closes
// quickly), a thump (a sine falling in pitch) and a room tail. The weapons differ in the balance.

struct ShotShape {
  double seconds;
  double crackTau, crackHighPass;
  // bodyTau sets three clocks in Shot: the body's decay, the low-pass sweep at 0.7 of it and the
  // tail at three times it. The pistol's 0.045 gives 0.0315 and 0.135, so lengthening the body
  // also lengthens the tail.
  double bodyTau, bodyFrom, bodyTo;
  // The pitch falls with half of thumpTau, so most of the drop happens while the thump is still
  // loud.
  double thumpTau, thumpFrom, thumpTo, thumpGain;
  double drive;
  double roomWet, roomSeconds;
  std::uint32_t seed;
};

// Sums four layers per sample, then treats the sum as one sound. A weapon is only a set of numbers
// here; extras such as the shotgun's pump are mixed in by the caller afterwards.
Sound Shot(const ShotShape& s) {
  Sound out(s.seconds);
  Noise noise(s.seed);
  Biquad crackFilter(Kind::HighPass, s.crackHighPass);
  Biquad bodyFilter(Kind::LowPass, s.bodyFrom, 0.9);
  Biquad tailFilter(Kind::BandPass, 900.0, 0.6);
  Phase thump;
  for (std::size_t i = 0; i < out.Size(); ++i) {
    const double t = Sound::TimeOf(i);
    // One draw feeds the crack, body and tail, so they are three filterings of the same burst.
    // Drawing separately for each would change every shot.
    const double n = noise.Next();
    const double crack = crackFilter.Process(n) * Strike(t, 0.0003, s.crackTau) * 1.4;
    // The cutoff is moved before the sample is filtered. The filter keeps its history across Set,
    // which is why one filter is retuned instead of a new one being built.
    bodyFilter.Set(Glide(t, s.bodyFrom, s.bodyTo, s.bodyTau * 0.7), 0.9);
    const double body = bodyFilter.Process(n) * Strike(t, 0.0008, s.bodyTau);
    const double boom = thump.Sine(Glide(t, s.thumpFrom, s.thumpTo, s.thumpTau * 0.5)) *
                        Strike(t, 0.002, s.thumpTau) * s.thumpGain;
    const double tail = tailFilter.Process(n) * Strike(t, 0.004, s.bodyTau * 3.0) * 0.25;
    out[i] = crack + body + boom + tail;
  }
  // Drive comes before Room so that the dry shot is distorted and the room then answers the
  // distorted shot. Swapped, the reverberation would be distorted as well.
  out.Drive(s.drive);
  out.Room(s.roomWet, s.roomSeconds, 0.65);  // walls swallow the highs
  out.Finish(0.9, 0.0002, 0.03);
  return out;
}

// A metallic click: a sharp tick ringing at a few resonances (bolts, magazines, pumps).
Sound Click(double seconds, double ring1, double ring2, double tau, std::uint32_t seed) {
  Sound out(seconds);
  Noise noise(seed);
  Biquad first(Kind::BandPass, ring1, 12.0);
  Biquad second(Kind::BandPass, ring2, 9.0);
  Biquad thunk(Kind::LowPass, 700.0);
  for (std::size_t i = 0; i < out.Size(); ++i) {
    const double t = Sound::TimeOf(i);
    const double tick = noise.Next() * Strike(t, 0.0002, 0.0015);
    // Only the first resonance has its own decay, tau; the second and the thunk last as long as
    // their filters ring after the 1.5 ms tick. The raw tick at 0.3 keeps the attack sharp.
    out[i] = first.Process(tick) * 6.0 * Strike(t, 0.0, tau) + second.Process(tick) * 4.0 +
             thunk.Process(tick) * 1.5 + tick * 0.3;
  }
  // Returned without Finish, because callers mix the click at a gain of their own and finish the
  // whole sound.
  return out;
}

Sound Pistol() {
  return Shot({.seconds = 0.55, .crackTau = 0.004, .crackHighPass = 2500, .bodyTau = 0.045,
               .bodyFrom = 7000, .bodyTo = 700, .thumpTau = 0.05, .thumpFrom = 180, .thumpTo = 70,
               .thumpGain = 0.8, .drive = 2.0, .roomWet = 0.35, .roomSeconds = 0.5, .seed = 11});
}

Sound Rifle() {
  return Shot({.seconds = 0.6, .crackTau = 0.006, .crackHighPass = 3000, .bodyTau = 0.06,
               .bodyFrom = 9000, .bodyTo = 900, .thumpTau = 0.06, .thumpFrom = 150, .thumpTo = 55,
               .thumpGain = 1.0, .drive = 2.8, .roomWet = 0.4, .roomSeconds = 0.6, .seed = 23});
}

Sound Shotgun() {
  Sound out = Shot({.seconds = 1.0, .crackTau = 0.006, .crackHighPass = 1800, .bodyTau = 0.14,
                    .bodyFrom = 4000, .bodyTo = 250, .thumpTau = 0.13, .thumpFrom = 110,
                    .thumpTo = 38, .thumpGain = 1.5, .drive = 3.5, .roomWet = 0.45,
                    .roomSeconds = 0.8, .seed = 37});
  // The pump: back and forward.
  out.Mix(Click(0.08, 1900, 3300, 0.02, 41), 0.55, 0.35);
  // Starts 0.13 s after the first click and ends at 0.76 s, inside the 1.0 s buffer. Both clicks
  // are added after Shot has applied its drive and room, so they stay dry.
  out.Mix(Click(0.08, 2300, 4100, 0.018, 43), 0.68, 0.4);
  // Shot already finished its buffer, but the clicks have changed the sum, so it is finished
  // again.
  out.Finish(0.9, 0.0002, 0.02);
  return out;
}

Sound Sniper() {
  Sound out = Shot({.seconds = 1.6, .crackTau = 0.01, .crackHighPass = 2200, .bodyTau = 0.09,
                    .bodyFrom = 10000, .bodyTo = 500, .thumpTau = 0.1, .thumpFrom = 130,
                    .thumpTo = 40, .thumpGain = 1.4, .drive = 3.0, .roomWet = 0.2,
                    .roomSeconds = 0.6, .seed = 53});
  // The report rolling back off distant walls: low-passed echoes, each fainter.
  Sound echo(out.Seconds());
  Biquad darken(Kind::LowPass, 1200.0);
  // The echo is a separate, darkened copy. Mixing `out` into itself would make the second and
  // third echoes repeat the earlier ones too.
  for (std::size_t i = 0; i < out.Size(); ++i) echo[i] = darken.Process(out[i]);
  out.Mix(echo, 0.21, 0.35);
  out.Mix(echo, 0.47, 0.18);
  out.Mix(echo, 0.8, 0.08);
  out.Finish(0.9, 0.0002, 0.05);
  return out;
}

Sound Reload() {
  // The last click starts at 0.3 s and lasts 0.12 s, so it ends at 0.42 s and leaves 0.03 s for
  // the room.
  Sound out(0.45);
  out.Mix(Click(0.1, 1500, 2600, 0.02, 61), 0.0, 0.8);    // magazine out
  out.Mix(Click(0.1, 1800, 3100, 0.015, 67), 0.16, 0.9);  // magazine in
  out.Mix(Click(0.12, 2500, 4200, 0.025, 71), 0.3, 1.0);  // the slide
  out.Room(0.12, 0.2);
  out.Finish(0.8);
  return out;
}

// [Bodies and surfaces]

Sound Footstep() {
  Sound out(0.22);
  Noise noise(83);
  Biquad heel(Kind::LowPass, 350.0, 1.0);
  Biquad grit(Kind::BandPass, 3000.0, 0.8);
  Phase thud;
  for (std::size_t i = 0; i < out.Size(); ++i) {
    const double t = Sound::TimeOf(i);
    const double n = noise.Next();
    // The scuff's envelope is shifted by 12 ms, so its time is negative at first; this relies on
    // Strike being silent before zero. Heel and grit filter the same noise draw.
    out[i] = heel.Process(n) * Strike(t, 0.003, 0.03) * 1.8 +
             thud.Sine(Glide(t, 110, 60, 0.02)) * Strike(t, 0.002, 0.025) * 0.5 +
             grit.Process(n) * Strike(t - 0.012, 0.004, 0.02) * 0.25;  // the sole scuffs after
  }
  out.Finish(0.7, 0.001, 0.03);
  return out;
}

Sound HitFlesh() {
  Sound out(0.3);
  Noise noise(97);
  Biquad body(Kind::LowPass, 900.0, 1.2);
  Biquad slap(Kind::BandPass, 1300.0, 2.0);
  Phase punch;
  for (std::size_t i = 0; i < out.Size(); ++i) {
    const double t = Sound::TimeOf(i);
    const double n = noise.Next();
    // This runs before the first Process, so the sweep from 1200 down to 180 decides the sound,
    // not the cutoff given at construction. The explosion's blast filter works the same way.
    body.Set(Glide(t, 1200, 180, 0.03), 1.2);
    out[i] = body.Process(n) * Strike(t, 0.001, 0.05) * 1.5 +
             slap.Process(n) * Strike(t, 0.0005, 0.012) * 1.2 +
             punch.Sine(Glide(t, 140, 55, 0.03)) * Strike(t, 0.002, 0.045) * 0.9;
  }
  out.Drive(1.6);
  out.Finish(0.8, 0.0005, 0.03);
  return out;
}

Sound HitMetal() {
  Sound out(0.7);
  Noise noise(101);
  Biquad spark(Kind::HighPass, 4000.0);
  // Partials of a struck plate: inharmonic, the high ones dying first.
  constexpr std::array<double, 5> kHz = {1130.0, 2710.0, 3980.0, 5570.0, 8020.0};
  // Matched to kHz and kGain by index, so the three arrays must keep the same length and order.
  constexpr std::array<double, 5> kTau = {0.22, 0.12, 0.09, 0.05, 0.03};
  constexpr std::array<double, 5> kGain = {0.8, 0.55, 0.4, 0.3, 0.2};
  // Each partial needs its own Phase, since an oscillator's position advances at that partial's
  // frequency.
  std::array<Phase, 5> partials{};
  for (std::size_t i = 0; i < out.Size(); ++i) {
    const double t = Sound::TimeOf(i);
    double ring = 0.0;
    for (std::size_t p = 0; p < kHz.size(); ++p) {
      // Each partial starts 0.4% sharp and settles with a 20 ms time constant: 1130 Hz begins near
      // 1134.5 Hz. That gives the strike a slight bend.
      ring += partials[p].Sine(kHz[p] * (1.0 + 0.004 * std::exp(-t / 0.02))) *
              Strike(t, 0.0004, kTau[p]) * kGain[p];
    }
    out[i] = ring + spark.Process(noise.Next()) * Strike(t, 0.0002, 0.006) * 1.5;
  }
  out.Room(0.2, 0.4);
  out.Finish(0.75, 0.0002, 0.05);
  return out;
}

Sound Explosion() {
  Sound out(2.8);
  Noise noise(113);
  Rumble rumble(127);
  // Debris has its own generator because the number of draws per sample varies: a hit takes one
  // extra. Sharing `noise` would let the debris density alter the fire's noise.
  Noise crackle(131);
  Biquad blast(Kind::LowPass, 3000.0, 0.8);
  Biquad debris(Kind::BandPass, 2500.0, 1.5);
  Phase boom;
  double debrisHit = 0.0;
  for (std::size_t i = 0; i < out.Size(); ++i) {
    const double t = Sound::TimeOf(i);
    const double n = noise.Next();
    blast.Set(Glide(t, 3500, 140, 0.35), 0.8);
    const double fire = blast.Process(n) * Strike(t, 0.004, 0.55) * 1.6;
    const double low = boom.Sine(Glide(t, 70, 28, 0.25)) * Strike(t, 0.006, 0.35) * 1.4;
    const double roll = rumble.Next() * Strike(t, 0.05, 0.9) * 1.2;
    // Debris: sparse ticks, thinning out as it settles.
    const double density = 0.004 * Strike(t - 0.15, 0.05, 0.5);
    // Rescales a draw from -1..1 to 0..1 and compares it with the density. At 0.004, evenly spread
    // draws pass about once in 250 samples. A new hit replaces the old level instead of adding to
    // it.
    if (crackle.Next() * 0.5 + 0.5 < density) debrisHit = crackle.Between(0.3, 1.0);
    // Decays per sample, not per second: the level halves in about 138 samples, roughly 3 ms at
    // 44.1 kHz. A different sample rate would change the length of the ticks.
    debrisHit *= 0.995;
    const double bits = debris.Process(debrisHit * crackle.Next()) * 0.8;
    out[i] = fire + low + roll + bits;
  }
  out.Drive(2.5);
  out.Room(0.3, 1.2, 0.5);
  out.Finish(0.95, 0.0005, 0.3);
  return out;
}

// [Voices] A voice is a glottal buzz (a saw gliding in pitch) through three formant band-passes
// that give the vowel, with breath noise over it.

struct VoiceShape {
  double seconds;
  double breathSeconds;  // the "h" before the vowel
  double fromHz, peakHz, toHz;  // pitch: starts, rises to the peak at a third, falls
  // Centre frequencies of the three band-passes, in the order of the gains in Voice, which weaken
  // towards the third.
  std::array<double, 3> formants;
  double drive;
  std::uint32_t seed;
};

// Renders the breath and the vowel through the same formants and applies drive, leaving room and
// finishing to the caller so that other sounds can be mixed in first.
Sound Voice(const VoiceShape& v) {
  Sound out(v.seconds);
  Noise noise(v.seed);
  Phase buzz, jitter;
  std::array<Biquad, 3> formant = {Biquad(Kind::BandPass, v.formants[0], 6.0),
                                   Biquad(Kind::BandPass, v.formants[1], 8.0),
                                   Biquad(Kind::BandPass, v.formants[2], 10.0)};
  constexpr std::array<double, 3> kFormantGain = {1.0, 0.7, 0.35};
  // Must be above zero, so seconds has to exceed breathSeconds: the pitch curve divides by it.
  const double vowel = v.seconds - v.breathSeconds;
  for (std::size_t i = 0; i < out.Size(); ++i) {
    const double t = Sound::TimeOf(i);
    // Position within the vowel. The clamp holds it at 0 during the breath, so the pitch waits at
    // fromHz until the vowel starts.
    const double u = std::clamp((t - v.breathSeconds) / vowel, 0.0, 1.0);
    // Two straight lines meeting at u = 0.33. For Alert the pitch goes from 190 to 260 Hz, is back
    // at 215 when u is 0.665, and ends at 170. A 7 Hz wobble of 1% keeps it from sounding
    // mechanical.
    const double pitch = (u < 0.33 ? v.fromHz + (v.peakHz - v.fromHz) * u / 0.33
                                   : v.peakHz + (v.toHz - v.peakHz) * (u - 0.33) / 0.67) *
                         (1.0 + 0.01 * jitter.Sine(7.0));
    // The times scale with the vowel and nearly fill it: for Alert, 0.02 + 0.222 + 0.1295 is
    // 0.3715 s against a vowel of 0.37.
    const double held = Gate(t - v.breathSeconds, 0.02, vowel * 0.6, vowel * 0.35);
    const double voiced = buzz.Saw(pitch) * held;
    // Strong breath at 0.6 for the "h", then a faint 0.08 that follows the vowel's envelope so the
    // voice is not a pure buzz.
    const double breath = noise.Next() * (Gate(t, 0.01, v.breathSeconds, 0.04) * 0.6 + 0.08 * held);
    double sum = 0.0;
    for (std::size_t f = 0; f < 3; ++f) {
      sum += formant[f].Process(voiced + breath) * kFormantGain[f];
    }
    out[i] = sum;
  }
  out.Drive(v.drive);
  return out;
}

// An enemy calling out on seeing the player: a short, rising "hey!".
Sound Alert() {
  Sound out = Voice({.seconds = 0.42, .breathSeconds = 0.05, .fromHz = 190, .peakHz = 260,
                     .toHz = 170, .formants = {520.0, 1900.0, 2550.0}, .drive = 2.2, .seed = 191});
  out.Room(0.15, 0.35);
  out.Finish(0.75, 0.002, 0.05);
  return out;
}

// An enemy going down: a falling grunt, then the body on the floor.
Sound Death() {
  Sound out(1.0);
  out.Mix(Voice({.seconds = 0.55, .breathSeconds = 0.02, .fromHz = 150, .peakHz = 165,
                 .toHz = 80, .formants = {640.0, 1150.0, 2400.0}, .drive = 2.0, .seed = 193}),
          0.0, 0.8);
  Sound fall(0.3);
  Noise knock(197);
  Biquad thud(Kind::LowPass, 220.0, 1.2);
  Phase body;
  for (std::size_t i = 0; i < fall.Size(); ++i) {
    const double t = Sound::TimeOf(i);
    fall[i] = thud.Process(knock.Next()) * Strike(t, 0.003, 0.05) * 2.5 +
              body.Sine(Glide(t, 90, 50, 0.03)) * Strike(t, 0.003, 0.06) * 0.6;
  }
  // The fall starts at 0.55 s, just as the 0.55 s grunt ends, and is over by 0.85 s. Both are in
  // place before Room, so they share one space.
  out.Mix(fall, 0.55, 1.0);
  out.Room(0.18, 0.4);
  out.Finish(0.75, 0.002, 0.05);
  return out;
}

// [Machines]

Sound Door() {
  Sound out(1.3);
  Noise noise(137);
  Biquad motorTone(Kind::LowPass, 900.0, 1.5);
  Biquad rail(Kind::BandPass, 600.0, 1.2);
  Phase motor;
  for (std::size_t i = 0; i < out.Size(); ++i) {
    const double t = Sound::TimeOf(i);
    // The three stretches add up to 1.02 s, which is exactly where the stop is mixed in below.
    // Change one and the thud must move with it.
    const double travel = Gate(t, 0.12, 0.75, 0.15);
    // The motor's pitch climbs from 95 to 130 Hz and sinks back on a slower gate than its
    // loudness, so it audibly spins up and down.
    const double hz = 95.0 + 35.0 * Gate(t, 0.3, 0.5, 0.3);
    out[i] = motorTone.Process(motor.Saw(hz)) * travel * 0.5 +
             rail.Process(noise.Next()) * travel * 0.35;
  }
  // The panel meets its stop.
  Sound stop(0.25);
  Noise knock(139);
  Biquad thud(Kind::LowPass, 250.0, 1.3);
  for (std::size_t i = 0; i < stop.Size(); ++i) {
    stop[i] = thud.Process(knock.Next()) * Strike(Sound::TimeOf(i), 0.002, 0.04) * 3.0;
  }
  out.Mix(stop, 1.02, 1.0);
  out.Mix(Click(0.08, 1400, 2300, 0.02, 149), 1.03, 0.3);
  out.Room(0.15, 0.3);
  out.Finish(0.7, 0.005, 0.05);
  return out;
}

// Loops: frequencies with a whole number of cycles per loop, and the seam blended away.
Sound Lift() {
  constexpr double kLoopSeconds = 3.0;
  constexpr double kBlend = 0.5;
  // Renders kBlend seconds more than the loop lasts, which gives MakeLoop material to blend across
  // the seam. The other loops do the same.
  Sound out(kLoopSeconds + kBlend);
  Noise noise(151);
  Biquad air(Kind::BandPass, 450.0, 0.9);
  Biquad whine(Kind::BandPass, 1200.0, 8.0);
  Phase mains, second, third, wobble;
  for (std::size_t i = 0; i < out.Size(); ++i) {
    // Swings between 0.7 and 1.0. At 2 Hz it makes 6 whole cycles in 3 s, and the 50, 100 and 150
    // Hz tones make 150, 300 and 450.
    const double tremolo = 0.85 + 0.15 * wobble.Sine(2.0);
    const double hum = mains.Sine(50.0) * 0.5 + second.Sine(100.0) * 0.35 + third.Saw(150.0) * 0.12;
    out[i] = hum * tremolo + air.Process(noise.Next()) * 0.25 +
             whine.Process(noise.Next()) * 0.08;
  }
  out.MakeLoop(kBlend);
  // Takes a level only. Fade times like those other sounds pass to Finish would leave a dip at
  // each repeat.
  out.FinishLoop(0.5);
  return out;
}

Sound Ambient() {
  constexpr double kLoopSeconds = 6.0;
  constexpr double kBlend = 1.0;
  Sound out(kLoopSeconds + kBlend);
  Rumble rumble(157);
  Biquad warm(Kind::LowPass, 180.0, 0.8);
  Phase low, octave, drift;
  for (std::size_t i = 0; i < out.Size(); ++i) {
    // One third of a hertz over 6 s is 2 whole cycles. A 7 s loop would give 2.33 and the swell
    // would jump at the seam, so change the rate and length together.
    const double swell = 0.75 + 0.25 * drift.Sine(1.0 / 3.0);
    out[i] = low.Sine(55.0) * 0.35 + octave.Sine(110.0) * 0.12 +
             warm.Process(rumble.Next()) * 1.2 * swell;
  }
  out.MakeLoop(kBlend);
  out.FinishLoop(0.35);
  return out;
}

// The city outside: traffic as a low band of noise that swells as cars pass, a wind that
// gusts, and now and then a far horn. `wind` and `traffic` balance a deck against a roof.
Sound CityAmbience(double wind, double traffic, std::uint32_t seed) {
  constexpr double kLoopSeconds = 12.0;
  constexpr double kBlend = 1.5;
  Sound out(kLoopSeconds + kBlend);
  Rumble rumble(seed);
  // Offset by one so that wind and traffic do not start from the same seed.
  Noise air(seed + 1);
  Biquad road(Kind::LowPass, 260.0, 0.7);
  Biquad gust(Kind::BandPass, 700.0, 0.5);
  Biquad horn(Kind::LowPass, 1400.0, 0.9);
  Phase pass, sway, hornTone, hornFifth;
  for (std::size_t i = 0; i < out.Size(); ++i) {
    const double t = Sound::TimeOf(i);
    // Cubing narrows the crests so that cars pass in swells: the level is 1.0 at a crest but only
    // 0.65 halfway up. A quarter hertz gives 3 cycles in 12 s.
    const double cars = 0.6 + 0.4 * std::pow(0.5 + 0.5 * pass.Sine(1.0 / 4.0), 3.0);
    const double gusting = 0.5 + 0.5 * std::pow(0.5 + 0.5 * sway.Sine(1.0 / 6.0), 2.0);
    // The wind gets brighter as it gets louder: gusting runs from 0.5 to 1.0, which moves the
    // centre from 800 to 1100 Hz.
    gust.Set(500.0 + 600.0 * gusting, 0.5);
    // Two honks, the first over at 7.88 s, just before the second at 7.9 s. Both stay far from
    // either end of the buffer, so the blend does not touch them.
    const double honk = Gate(t - 7.3, 0.03, 0.35, 0.2) + Gate(t - 7.9, 0.03, 0.2, 0.2);
    out[i] = road.Process(rumble.Next()) * 2.2 * cars * traffic +
             gust.Process(air.Next()) * 0.5 * gusting * wind +
             horn.Process(hornTone.Saw(415.0) + hornFifth.Saw(523.0)) * honk * 0.025 * traffic;
  }
  out.MakeLoop(kBlend);
  out.FinishLoop(0.35);
  return out;
}

// The deck favours traffic and the roof favours wind. `traffic` scales the horn as well as the
// road, so the roof's horn is fainter too.
Sound AmbientDeck() { return CityAmbience(0.6, 1.0, 401); }
Sound AmbientRoof() { return CityAmbience(1.4, 0.45, 409); }

// Offices: the air handling, the ballast hum of the ceiling panels, a faint buzz on top.
Sound AmbientOffices() {
  constexpr double kLoopSeconds = 6.0;
  constexpr double kBlend = 1.0;
  Sound out(kLoopSeconds + kBlend);
  Noise air(419);
  Biquad duct(Kind::LowPass, 420.0, 0.7);
  Biquad hiss(Kind::BandPass, 2400.0, 0.6);
  Phase ballast, buzz, drift;
  for (std::size_t i = 0; i < out.Size(); ++i) {
    const double n = air.Next();
    const double swell = 0.85 + 0.15 * drift.Sine(1.0 / 3.0);
    // The 100 and 200 Hz tones fit 600 and 1200 cycles into the 6 s loop. Only the duct noise
    // swells; the hum stays steady.
    out[i] = duct.Process(n) * 0.9 * swell + hiss.Process(n) * 0.05 +
             ballast.Sine(100.0) * 0.05 + buzz.Saw(200.0) * 0.012;
  }
  out.MakeLoop(kBlend);
  out.FinishLoop(0.32);
  return out;
}

// [Interface]

Sound UiClick() {
  Sound out(0.07);
  Noise noise(163);
  Phase tone, overtone;
  Biquad tick(Kind::HighPass, 3000.0);
  for (std::size_t i = 0; i < out.Size(); ++i) {
    const double t = Sound::TimeOf(i);
    // The overtone is an octave above the tone's starting 1900 Hz and stays put while the tone
    // slides to 1500. It dies sooner, so the click begins bright and ends round.
    out[i] = tone.Sine(Glide(t, 1900, 1500, 0.01)) * Strike(t, 0.0008, 0.012) * 0.8 +
             overtone.Sine(3800.0) * Strike(t, 0.0005, 0.005) * 0.25 +
             tick.Process(noise.Next()) * Strike(t, 0.0002, 0.0015) * 0.6;
  }
  out.Finish(0.6, 0.0003, 0.01);
  return out;
}

// A soft bell: a sine and a quieter triangle an octave up, slightly detuned for warmth.
Sound Bell(double hz, double seconds, double tau) {
  Sound out(seconds);
  Phase a, b, c;
  for (std::size_t i = 0; i < out.Size(); ++i) {
    const double t = Sound::TimeOf(i);
    const double env = Strike(t, 0.006, tau);
    // The 1.003 detune beats slowly, about 1.6 times a second at 523.25 Hz. The triangle has an
    // extra decay of its own, so the bell mellows as it rings.
    out[i] = (a.Sine(hz) * 0.6 + b.Sine(hz * 1.003) * 0.3 + c.Triangle(hz * 2.0) * 0.15 *
              std::exp(-t / 0.15)) * env;
  }
  return out;
}

// The kill confirmation: a dull punch under two quick bright pings rising a fourth, short and dry
// so that it reads through gunfire and never sounds like a bullet on a plate.
Sound Kill() {
  Sound out(0.45);
  Noise noise(211);
  Biquad tick(Kind::HighPass, 3000.0);
  Phase punch;
  for (std::size_t i = 0; i < out.Size(); ++i) {
    const double t = Sound::TimeOf(i);
    out[i] = punch.Sine(Glide(t, 130, 48, 0.025)) * Strike(t, 0.002, 0.05) * 0.9 +
             tick.Process(noise.Next()) * Strike(t, 0.0002, 0.004) * 0.6;
  }
  out.Mix(Bell(1567.98, 0.25, 0.05), 0.0, 0.45);   // G6
  // Enters while the first ping still rings and ends at 0.42 s, inside the 0.45 s buffer.
  out.Mix(Bell(2093.00, 0.35, 0.08), 0.07, 0.55);  // C7
  out.Finish(0.7, 0.0005, 0.05);
  return out;
}

Sound Success() {
  // Long enough for the final chord, which starts at 0.48 s and lasts 1.3 s, ending at 1.78 s.
  Sound out(1.8);
  constexpr std::array<double, 4> kArpeggio = {523.25, 659.25, 783.99, 1046.50};  // C E G C
  for (std::size_t n = 0; n < kArpeggio.size(); ++n) {
    out.Mix(Bell(kArpeggio[n], 0.6, 0.18), 0.11 * double(n), 0.7);
  }
  // The final chord rings out.
  for (double hz : {523.25, 659.25, 783.99, 1046.50}) out.Mix(Bell(hz, 1.3, 0.45), 0.48, 0.35);
  out.Room(0.25, 0.8);
  out.Finish(0.8, 0.001, 0.1);
  return out;
}

// A muted brass note: a saw through a low-pass that opens with the note, with a little vibrato.
Sound Brass(double hz, double seconds, double droop, std::uint32_t seed) {
  Sound out(seconds);
  Biquad tone(Kind::LowPass, 500.0, 1.4);
  Phase saw, sub, vibrato;
  Noise breath(seed);
  for (std::size_t i = 0; i < out.Size(); ++i) {
    const double t = Sound::TimeOf(i);
    // The stretches add up to exactly `seconds`, so the note closes at its end. This needs a note
    // longer than 0.12 s.
    const double env = Gate(t, 0.02, seconds - 0.12, 0.1);
    // The droop starts halfway through and reaches half its value at the end: 0.06 on 329.63 Hz
    // ends 3% flat, near 319.7 Hz. The vibrato fades in over the first quarter second.
    const double pitch = hz * (1.0 - droop * std::max(0.0, t - seconds * 0.5) / seconds) *
                         (1.0 + 0.006 * vibrato.Sine(5.5) * std::min(1.0, t * 4.0));
    // The same envelope opens the filter from 400 to 2200 Hz and sets the loudness below, so
    // louder also means brighter.
    tone.Set(400.0 + 1800.0 * env, 1.4);
    out[i] = tone.Process(saw.Saw(pitch) + sub.Sine(pitch * 0.5) * 0.4 + breath.Next() * 0.02) *
             env;
  }
  return out;
}

Sound Fail() {
  Sound out(1.7);
  // Down by semitones, the last note long and sagging.
  out.Mix(Brass(392.00, 0.28, 0.0, 167), 0.0, 0.8);
  // Notes start 0.3 s apart and last 0.28 s, leaving a 20 ms gap. The last runs from 0.9 s to the
  // end of the 1.7 s buffer.
  out.Mix(Brass(369.99, 0.28, 0.0, 173), 0.3, 0.8);
  out.Mix(Brass(349.23, 0.28, 0.0, 179), 0.6, 0.8);
  out.Mix(Brass(329.63, 0.8, 0.06, 181), 0.9, 0.9);
  out.Room(0.2, 0.6);
  out.Finish(0.8, 0.002, 0.1);
  return out;
}

// The size must match the number of entries: too many will not compile, while too few would leave
// an entry with a null make.
constexpr std::array<Recipe, 21> kRecipes = {{
    {"pistol", Pistol},       {"rifle", Rifle},          {"shotgun", Shotgun},
    {"sniper", Sniper},       {"reload", Reload},        {"footstep", Footstep},
    {"hit_flesh", HitFlesh},  {"hit_metal", HitMetal},   {"explosion", Explosion},
    {"door", Door},           {"lift", Lift},            {"click", UiClick},
    {"success", Success},     {"fail", Fail},            {"ambient", Ambient},
    {"alert", Alert},         {"death", Death},          {"ambient_deck", AmbientDeck},
    {"ambient_roof", AmbientRoof}, {"ambient_offices", AmbientOffices}, {"kill", Kill},
}};

}  // namespace

// Compares names exactly, in table order, and returns null when none matches, so check before
// calling make. The pointer refers to the static table: it stays valid and must not be freed.
const Recipe* FindRecipe(std::string_view name) {
  for (const Recipe& recipe : kRecipes) {
    if (recipe.name == name) return &recipe;
  }
  return nullptr;
}

}  // namespace sounds

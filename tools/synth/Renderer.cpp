/*
 * Renders a score by adding its notes one after another into two growing buffers of doubles, then
 * finishing the whole mix at once. Render numbers the notes, and RenderNote turns each into
 * oscillator, filter, envelope and pan, writing from the note's start sample on. The order
 * afterwards matters: the buffers are extended for the tail before the reverb fills it, then cut
 * to length, measured for the peak, faded and clamped. Nothing is clamped earlier, so overlapping
 * notes may pass 1 in the mix.
 */
#include "tools/synth/Renderer.h"

#include <algorithm>
#include <cmath>

namespace synth {
namespace {

constexpr double kPi = 3.14159265358979323846;

// Deterministic noise: the engine's own generator step, so every build sounds the same.
struct Noise {
  uint32_t state;
  double Next() {
    state = state * 1664525u + 1013904223u;
    // The upper 24 bits of the state, 0 to 16777215, are scaled to a value from -1 up to just
    // below 1.
    return (state >> 8) * (2.0 / 16777216.0) - 1.0;
  }
};

// One-pole low-pass: each step moves z towards the input by the share a. A 6000 Hz cutoff at 44100
// Hz gives a of about 0.57; the cutoff is held to 0.45 of the sample rate.
struct OnePole {
  double a = 1, z = 0;
  void SetCutoff(double hz, double rate) { a = 1.0 - std::exp(-2.0 * kPi * std::min(hz, rate * 0.45) / rate); }
  double Step(double x) { return z += a * (x - z); }
};

// Rises from -1 to 1 over one period: phase 0 gives 0, 0.25 gives 0.5, and 0.5 jumps to -1.
double Saw(double phase) { return 2.0 * (phase - std::floor(phase + 0.5)); }

} // namespace

// Adds to the buffers instead of overwriting them, so chords and overlapping releases mix. The
// voice must exist in the score, or the lookup throws.
void Renderer::RenderNote(const Note& note, uint32_t seed, std::vector<double>& left,
                          std::vector<double>& right) {
  const VoiceSettings& v = score_.voices.at(note.voice);
  const double rate = score_.rate;
  const double held = score_.Seconds(note.length);
  const double total = held + v.release;
  const size_t first = static_cast<size_t>(std::llround(score_.Seconds(note.start) * rate));
  const size_t count = static_cast<size_t>(total * rate) + 1;
  if (first + count > left.size()) {
    left.resize(first + count, 0.0);
    right.resize(first + count, 0.0);
  }
  // Maps pan -1..1 to an angle from 0 to a quarter turn. The squares of cosine and sine sum to 1,
  // so power stays even across the field; the centre gives about 0.707 on both sides.
  const double panAngle = (std::clamp(v.pan, -1.0, 1.0) + 1.0) * kPi / 4.0;
  const double gainL = std::cos(panAngle) * v.volume * note.velocity;
  const double gainR = std::sin(panAngle) * v.volume * note.velocity;

  // The multiplication spreads the consecutive note numbers over the 32-bit range, so neighbouring
  // notes start from distant noise states.
  Noise noise{seed * 2654435761u + 12345u};
  OnePole filter;
  filter.SetCutoff(v.cutoff, rate);
  // The pad uses all three phases, started apart so its saws don't begin in step; the other
  // oscillators that read this array use only the first.
  double phase[3] = {0, 0.31, 0.67};
  const double detune[3] = {0, v.detune, -v.detune};

  // The plucked string: a delay line of one period filled with noise, averaged as it cycles.
  std::vector<double> string;
  size_t stringPos = 0;
  if (v.instrument == "pluck") {
    // The delay length sets the pitch, rounded to whole samples: 440 Hz at 44100 gives 100. At
    // least two are kept so that a sample has a neighbour to average with.
    size_t period = std::max<size_t>(2, static_cast<size_t>(std::lround(rate / note.frequency)));
    string.resize(period);
    OnePole shape;
    // A bright of 0 to 1 puts the noise's cutoff at 2 to 12 times the note's frequency.
    shape.SetCutoff(note.frequency * (2.0 + 10.0 * v.bright), rate);
    for (double& s : string) s = shape.Step(noise.Next());
    // Averaging neighbours doesn't smooth out a constant offset, so the mean is taken out before
    // the string starts to cycle.
    double mean = 0;
    for (double s : string) mean += s;
    mean /= static_cast<double>(string.size());
    for (double& s : string) s -= mean;
  }

  enum class Kind { Sine, Bell, Pluck, Pad, Bass, Square, Noise, Kick };
  // Resolved once per note, so the sample loop needs no string comparisons.
  const Kind kind = v.instrument == "bell"     ? Kind::Bell
                    : v.instrument == "pluck"  ? Kind::Pluck
                    : v.instrument == "pad"    ? Kind::Pad
                    : v.instrument == "bass"   ? Kind::Bass
                    : v.instrument == "square" ? Kind::Square
                    : v.instrument == "noise"  ? Kind::Noise
                    : v.instrument == "kick"   ? Kind::Kick
                                               : Kind::Sine;
  const bool bends = v.glide != 0 || v.vibrato != 0;
  const double baseStep = note.frequency / rate;
  double padRatio[3];
  // 1200 cents make an octave, so a detune of 1200 would double the frequency.
  for (int k = 0; k < 3; ++k) padRatio[k] = std::pow(2.0, detune[k] / 1200.0);
  // The envelope's fall and the bell's partial decays step by constant factors per sample.
  const double fall = v.decay > 0 ? std::exp(-1.0 / (v.decay * rate)) : 0.0;
  double fallLevel = 1.0;
  double partialDecay[4], partialLevel[4] = {1, 1, 1, 1}, bellPhase[4] = {0, 0, 0, 0};
  // The partials fade at rates of 2, 5, 8 and 11 per second; the bell applies this to the upper
  // three, leaving the first to the envelope alone.
  for (int k = 0; k < 4; ++k) partialDecay[k] = std::exp(-(2.0 + 3.0 * k) / rate);

  for (size_t i = 0; i < count; ++i) {
    const double t = i / rate;
    double env;
    if (t < v.attack) {
      env = t / std::max(v.attack, 1e-6);
    } else {
      env = v.sustain + (1.0 - v.sustain) * fallLevel;
      // The fall advances only once the attack is over, so it begins from full level.
      fallLevel *= fall;
    }
    if (t > held) {
      double u = (t - held) / std::max(v.release, 1e-4);
      // The release scales the envelope as it stands, so there is no jump at the note's end.
      // Halfway through, the factor is 0.25.
      env = u >= 1 ? 0.0 : env * (1 - u) * (1 - u);
    }
    double step = baseStep;
    if (bends) {
      // The glide reaches its full width when the held part ends and stays there through the
      // release; vibrato swells in over the first 0.3 seconds.
      double semis = v.glide * std::min(1.0, t / std::max(held, 1e-6));
      double cents = v.vibrato * std::sin(2 * kPi * v.vibratoRate * t) * std::min(1.0, t / 0.3);
      step *= std::pow(2.0, semis / 12.0 + cents / 1200.0);
    }
    double s = 0;
    switch (kind) {
      case Kind::Sine:
        s = std::sin(2 * kPi * phase[0]);
        phase[0] += step;
        break;
      case Kind::Bell: {
        // Mallet partials: the upper ones ring shorter.
        static const double ratios[] = {1.0, 2.0, 3.0, 4.17};
        static const double amps[] = {1.0, 0.45, 0.2, 0.12};
        for (int k = 0; k < 4; ++k) {
          // The factor 2 makes the default bright of 0.5 give exactly the amplitudes listed above.
          double a = k == 0 ? amps[0] : amps[k] * v.bright * 2 * partialLevel[k];
          partialLevel[k] *= partialDecay[k];
          s += a * std::sin(2 * kPi * bellPhase[k]);
          bellPhase[k] += step * ratios[k];
          if (bellPhase[k] >= 1.0) bellPhase[k] -= 1.0;
        }
        s *= 0.7;
        break;
      }
      case Kind::Pluck: {
        size_t next = stringPos + 1 == string.size() ? 0 : stringPos + 1;
        s = string[stringPos];
        // Averaging with the next sample dulls the tone a little on each cycle, and 0.996 makes
        // the whole string die away.
        string[stringPos] = 0.996 * 0.5 * (string[stringPos] + string[next]);
        stringPos = next;
        s *= 1.6;
        break;
      }
      case Kind::Pad:
        for (int k = 0; k < 3; ++k) {
          s += Saw(phase[k]) / 3.0;
          phase[k] += step * padRatio[k];
          if (phase[k] >= 1.0) phase[k] -= 1.0;
        }
        break;
      case Kind::Bass: {
        double p = 2 * kPi * phase[0];
        s = std::sin(p) + 0.35 * v.bright * std::sin(2 * p) + 0.12 * v.bright * std::sin(3 * p);
        phase[0] += step;
        break;
      }
      case Kind::Square:
        s = phase[0] < 0.5 ? 0.6 : -0.6;
        phase[0] += step;
        break;
      case Kind::Noise:
        s = noise.Next();
        break;
      case Kind::Kick: {
        // Soft thump: a sine that drops an octave and a half in its first tenth of a second.
        double drop = std::pow(2.0, -1.5 * std::min(1.0, t / 0.1));
        s = std::sin(2 * kPi * phase[0]);
        // The factor falls from 1 to about 0.35, so a 100 Hz kick settles near 35 Hz.
        phase[0] += step * drop;
        break;
      }
    }
    if (kind != Kind::Pad && phase[0] >= 1.0) phase[0] -= std::floor(phase[0]);
    // Filtering comes before the envelope, so the filter's memory can't sound on once the envelope
    // is 0.
    s = filter.Step(s) * env;
    left[first + i] += s * gainL;
    right[first + i] += s * gainR;
  }
}

void Renderer::ApplyReverb(std::vector<double>& left, std::vector<double>& right) const {
  if (score_.reverbMix <= 0) return;
  // A small Schroeder room: parallel damped combs, then two all-passes, the right channel a
  // little longer than the left for width.
  const double scale = score_.rate / 44100.0;
  // Delays in samples at 44100 Hz, scaled to the score's rate so the room keeps its size; 1116 is
  // about 25 ms.
  const int combs[] = {1116, 1188, 1277, 1356};
  const int allpasses[] = {556, 441};
  for (int channel = 0; channel < 2; ++channel) {
    std::vector<double>& buf = channel == 0 ? left : right;
    const int spread = channel == 0 ? 0 : 23;
    std::vector<double> wet(buf.size(), 0.0);
    for (int c : combs) {
      std::vector<double> line(static_cast<size_t>((c + spread) * scale), 0.0);
      size_t pos = 0;
      double store = 0;
      for (size_t i = 0; i < buf.size(); ++i) {
        double out = line[pos];
        // A low-pass inside the feedback loop: a higher reverbDamp makes echoes lose their treble
        // sooner. The echoes fade only while reverbRoom is below 1.
        store = out * (1 - score_.reverbDamp) + store * score_.reverbDamp;
        line[pos] = buf[i] * 0.25 + store * score_.reverbRoom;
        wet[i] += out;
        pos = (pos + 1) % line.size();
      }
    }
    for (int a : allpasses) {
      std::vector<double> line(static_cast<size_t>((a + spread) * scale), 0.0);
      size_t pos = 0;
      for (double& w : wet) {
        double delayed = line[pos];
        // The line must take the incoming w before the next statement replaces it.
        line[pos] = w + delayed * 0.5;
        w = delayed - w;
        pos = (pos + 1) % line.size();
      }
    }
    // The dry signal gives up half of what the wet gains: a mix of 0.2 leaves 0.9 dry plus 0.2
    // wet.
    for (size_t i = 0; i < buf.size(); ++i) buf[i] = buf[i] * (1 - score_.reverbMix * 0.5) + wet[i] * score_.reverbMix;
  }
}

std::vector<float> Renderer::Render() {
  std::vector<double> left, right;
  double end = 0;
  uint32_t seed = 1;
  for (const Note& note : score_.notes) {
    RenderNote(note, seed++, left, right);
    end = std::max(end, score_.Seconds(note.start + note.length));
  }
  size_t length = static_cast<size_t>((end + score_.tail) * score_.rate);
  // The reverb writes no further than the buffer it is given, so the tail must exist first.
  // Releases that run past the length stay in until the cut below.
  left.resize(std::max(length, left.size()), 0.0);
  right.resize(left.size(), 0.0);
  ApplyReverb(left, right);
  left.resize(length);
  right.resize(length);

  double gain = score_.gain;
  if (score_.normalize > 0) {
    double peak = 0;
    for (size_t i = 0; i < length; ++i) peak = std::max({peak, std::fabs(left[i]), std::fabs(right[i])});
    // Normalizing replaces the score's gain; a silent mix keeps it, which avoids dividing by 0.
    if (peak > 0) gain = score_.normalize / peak;
  }
  // Fade the last 20 ms so the file never ends on a step.
  const size_t fade = std::min(length, static_cast<size_t>(score_.rate / 50));
  std::vector<float> out(length * 2);
  for (size_t i = 0; i < length; ++i) {
    double g = gain;
    // Runs from 1 at the first faded sample to 1/fade at the last, 1/882 at 44100 Hz.
    if (i + fade >= length && fade > 0) g *= static_cast<double>(length - i) / fade;
    out[2 * i] = static_cast<float>(std::clamp(left[i] * g, -1.0, 1.0));
    out[2 * i + 1] = static_cast<float>(std::clamp(right[i] * g, -1.0, 1.0));
  }
  return out;
}

} // namespace synth

#pragma once
// A sound recipe: the voices (instrument and its settings) and the notes they play, read from
// a small text format. See assets/sounds/README.md for the format.
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace synth {

struct VoiceSettings {
  std::string instrument = "sine";  // sine, bell, pluck, pad, bass, square, noise, kick
  double volume = 0.3;
  double pan = 0.0;        // -1 left .. 1 right
  double attack = 0.005;   // seconds
  double decay = 0.4;      // seconds: time constant of the fall towards the sustain level
  double sustain = 0.0;    // level while the note is held
  double release = 0.15;   // seconds after the note ends
  double cutoff = 6000.0;  // Hz, one-pole low-pass on the voice
  double glide = 0.0;      // semitones of pitch slide over the note's length
  double vibrato = 0.0;    // cents
  double vibratoRate = 5.0;
  double detune = 0.0;     // cents, spread of the pad's three oscillators
  double bright = 0.5;     // 0..1, share of the upper partials
};

struct Note {
  std::string voice;
  double start = 0;     // beats
  double length = 0;    // beats
  double frequency = 0; // Hz
  double velocity = 1;
};

struct Score {
  int rate = 44100;
  double tempo = 120;   // beats per minute
  double tail = 0.5;    // seconds after the last note ends
  double gain = 1.0;
  double normalize = 0; // peak level to scale to; 0 keeps the gain as it is
  double reverbMix = 0, reverbRoom = 0.8, reverbDamp = 0.4;
  std::map<std::string, VoiceSettings> voices;
  std::vector<Note> notes;

  double Seconds(double beats) const { return beats * 60.0 / tempo; }
};

// Frequency of a note name such as "A4", "C#5", "Bb3" (equal temperament, A4 = 440 Hz).
std::optional<double> NoteFrequency(const std::string& name);

// Reads a recipe; on failure says which line was wrong.
std::optional<Score> ParseScore(const std::string& text, std::string* error);

} // namespace synth

/*
 * Reads the recipe text in two passes: ParseScore first joins continuation lines to the line they
 * belong to, then hands each joined line to one Parser, which fills its Score. Line picks the
 * keyword, Voice stores settings, and Sequence unrolls repeats through Expand and appends notes
 * with their pitch already in Hz. A voice must be defined above the play lines that use it. The
 * first failure ends the parse, and no partial score is returned.
 */
#include "tools/synth/Score.h"

#include <charconv>
#include <cmath>
#include <sstream>

namespace synth {
namespace {

// Finite numbers only: "nan" and "inf" would reach the sample arithmetic.
bool ToDouble(const std::string& s, double* out) {
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), *out);
  // The number must use up the whole token, so "1.5x" is refused and not read as 1.5.
  return ec == std::errc() && p == s.data() + s.size() && std::isfinite(*out);
}

std::vector<std::string> Split(const std::string& line) {
  std::istringstream in(line);
  std::vector<std::string> out;
  for (std::string t; in >> t;) out.push_back(t);
  return out;
}

struct Parser {
  Score score;
  std::string error;
  int line = 0;

  // Returns false so that a caller can record the message and leave in one statement.
  bool Fail(const std::string& what) {
    error = "line " + std::to_string(line) + ": " + what;
    return false;
  }

  bool Voice(const std::vector<std::string>& t) {
    // After the keyword, name and instrument the settings come in pairs, so the token count must
    // be odd.
    if (t.size() < 3 || (t.size() - 3) % 2 != 0) return Fail("voice NAME INSTRUMENT [key value]...");
    VoiceSettings v;
    v.instrument = t[2];
    static const char* kInstruments[] = {"sine", "bell", "pluck", "pad", "bass", "square", "noise", "kick"};
    bool known = false;
    for (const char* k : kInstruments) known = known || v.instrument == k;
    if (!known) return Fail("unknown instrument " + v.instrument);
    for (size_t i = 3; i < t.size(); i += 2) {
      double value = 0;
      if (!ToDouble(t[i + 1], &value)) return Fail("bad number " + t[i + 1]);
      const std::string& k = t[i];
      if (k == "vol") v.volume = value;
      else if (k == "pan") v.pan = value;
      else if (k == "attack") v.attack = value;
      else if (k == "decay") v.decay = value;
      else if (k == "sustain") v.sustain = value;
      else if (k == "release") v.release = value;
      else if (k == "cutoff") v.cutoff = value;
      else if (k == "glide") v.glide = value;
      else if (k == "vibrato") v.vibrato = value;
      else if (k == "vibrato_rate") v.vibratoRate = value;
      else if (k == "detune") v.detune = value;
      else if (k == "bright") v.bright = value;
      else return Fail("unknown voice setting " + k);
    }
    // The renderer sizes its buffers from the release, so an unbounded time could ask for a huge
    // one.
    for (double t : {v.attack, v.decay, v.release})
      if (!(t >= 0 && t <= 60)) return Fail("voice times lie between 0 and 60 seconds");
    // Repeating a name replaces the whole voice, with unnamed settings back at their defaults.
    // Notes keep only the voice's name, so the last definition also applies to notes read earlier.
    score.voices[t[1]] = v;
    return true;
  }

  // Expands "[ ... ]xN" groups, then reads PITCH[+PITCH...]/LENGTH[*VELOCITY] tokens.
  bool Sequence(const std::string& voice, double start, const std::vector<std::string>& tokens) {
    if (!score.voices.count(voice)) return Fail("unknown voice " + voice);
    std::vector<std::string> flat;
    if (!Expand(tokens, 0, tokens.size(), flat)) return false;
    // Each play line counts from its own start beat, so several lines can sound together.
    double beat = start;
    for (const std::string& tok : flat) {
      if (tok == "|") continue;
      size_t slash = tok.find('/');
      if (slash == std::string::npos) return Fail("note without length: " + tok);
      std::string pitches = tok.substr(0, slash);
      std::string rest = tok.substr(slash + 1);
      double velocity = 1, length = 0;
      // "C4+E4/0.5*0.8" is cut at the slash and then at the star: two notes on the same beat, each
      // 0.5 long with velocity 0.8. The beat then moves on by 0.5 once, not per pitch. "r/1" adds
      // no note and only moves the beat.
      size_t star = rest.find('*');
      if (star != std::string::npos) {
        if (!ToDouble(rest.substr(star + 1), &velocity) || velocity < 0) return Fail("bad velocity in " + tok);
        rest = rest.substr(0, star);
      }
      if (!ToDouble(rest, &length) || length <= 0) return Fail("bad length in " + tok);
      if (pitches != "r") {
        size_t pos = 0;
        // The comparison includes the end so that "C4+" is refused: the position lands on 3, the
        // string's size, and the empty name there is no pitch.
        while (pos <= pitches.size()) {
          size_t plus = pitches.find('+', pos);
          if (plus == std::string::npos) plus = pitches.size();
          auto f = NoteFrequency(pitches.substr(pos, plus - pos));
          if (!f) return Fail("bad pitch in " + tok);
          score.notes.push_back({voice, beat, length, *f, velocity});
          pos = plus + 1;
        }
      }
      beat += length;
    }
    return true;
  }

  // Works on tokens from up to but not including to, calling itself for the inside of each group.
  // The result is flat: "[ C4/1 [ D4/1 ]x2 ]x3" gives 3 times 3, or 9 tokens.
  bool Expand(const std::vector<std::string>& t, size_t from, size_t to, std::vector<std::string>& out) {
    for (size_t i = from; i < to; ++i) {
      if (t[i] != "[") {
        // A group's own closing bracket lies outside the range passed down, so one met here has no
        // partner.
        if (t[i] == "]" || t[i].rfind("]x", 0) == 0) return Fail("unbalanced ]");
        out.push_back(t[i]);
        continue;
      }
      int depth = 1;
      size_t j = i + 1;
      for (; j < to; ++j) {
        if (t[j] == "[") ++depth;
        // Counting depth finds the bracket that closes this group and passes over those of nested
        // ones.
        if (t[j].rfind("]", 0) == 0 && --depth == 0) break;
      }
      if (j >= to) return Fail("unbalanced [");
      // A plain "]" plays the group once.
      double times = 1;
      if (t[j].size() > 2 && t[j][1] == 'x' && !ToDouble(t[j].substr(2), &times)) return Fail("bad repeat " + t[j]);
      if (times < 1 || times > 1000) return Fail("bad repeat " + t[j]);
      // A fractional count is cut down, so "x2.5" repeats twice.
      for (int r = 0; r < static_cast<int>(times); ++r)
        if (!Expand(t, i + 1, j, out)) return false;
      // The loop's own increment then continues behind the closing bracket.
      i = j;
    }
    return true;
  }

  bool Line(const std::string& raw) {
    std::string text = raw.substr(0, raw.find('#'));
    auto t = Split(text);
    if (t.empty()) return true;
    const std::string& k = t[0];
    auto number = [&](size_t i, double* out) {
      return i < t.size() && ToDouble(t[i], out) ? true : Fail("expected a number after " + k);
    };
    double v = 0;
    if (k == "rate") {
      if (!number(1, &v) || v < 8000 || v > 96000) return Fail("bad rate");
      score.rate = static_cast<int>(v);
    } else if (k == "tempo") {
      // Notes are stored in beats and converted when rendered, so the last tempo read holds for
      // the whole score, including notes above it.
      if (!number(1, &score.tempo) || score.tempo <= 0) return Fail("bad tempo");
    } else if (k == "tail") {
      return number(1, &score.tail);
    } else if (k == "gain") {
      return number(1, &score.gain);
    } else if (k == "normalize") {
      return number(1, &score.normalize);
    } else if (k == "reverb") {
      // Mix and room size are required; damping is optional and keeps its default when left out.
      if (!number(1, &score.reverbMix) || !number(2, &score.reverbRoom)) return false;
      if (t.size() > 3) return number(3, &score.reverbDamp);
    } else if (k == "voice") {
      return Voice(t);
    } else if (k == "play") {
      // play VOICE @BEAT tokens...
      if (t.size() < 3 || t[2].empty() || t[2][0] != '@' || !ToDouble(t[2].substr(1), &v) || v < 0)
        return Fail("play VOICE @BEAT notes... (BEAT from 0)");
      return Sequence(t[1], v, std::vector<std::string>(t.begin() + 3, t.end()));
    } else {
      return Fail("unknown keyword " + k);
    }
    return true;
  }
};

} // namespace

std::optional<double> NoteFrequency(const std::string& name) {
  if (name.size() < 2) return std::nullopt;
  // Semitones above C, since octave numbers change at C and not at A.
  static const int kSemis[] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G
  char letter = name[0];
  if (letter < 'A' || letter > 'G') return std::nullopt;
  int semis = kSemis[letter - 'A'];
  size_t i = 1;
  if (name[i] == '#') ++semis, ++i;
  else if (name[i] == 'b') --semis, ++i;
  int octave = 0;
  auto [p, ec] = std::from_chars(name.data() + i, name.data() + name.size(), octave);
  if (ec != std::errc() || p != name.data() + name.size() || octave < 0 || octave > 9) return std::nullopt;
  // "Bb3" gives 11 - 1 = 10, then 12 * 4 + 10 = 58, which is 11 semitones below A4 (69), or about
  // 233 Hz. "Cb4" comes to 59, the same as "B3".
  int midi = 12 * (octave + 1) + semis;
  return 440.0 * std::pow(2.0, (midi - 69) / 12.0);
}

std::optional<Score> ParseScore(const std::string& text, std::string* error) {
  Parser parser;
  std::istringstream in(text);
  std::string line, pending;
  // A line that starts with blanks continues the "play" line above it.
  std::vector<std::pair<int, std::string>> lines;
  int number = 0;
  while (std::getline(in, line)) {
    // Every physical line is counted, while a joined line keeps the number of its first; an error
    // in a continuation is therefore reported there.
    ++number;
    bool continuation = !line.empty() && (line[0] == ' ' || line[0] == '\t') && !lines.empty() &&
                        line.find_first_not_of(" \t") != std::string::npos &&
                        line[line.find_first_not_of(" \t")] != '#';
    if (continuation) lines.back().second += " " + line.substr(0, line.find('#'));
    else lines.push_back({number, line});
  }
  for (auto& [n, l] : lines) {
    parser.line = n;
    if (!parser.Line(l)) {
      // The caller may pass null when it needs no message.
      if (error) *error = parser.error;
      return std::nullopt;
    }
  }
  return parser.score;
}

} // namespace synth

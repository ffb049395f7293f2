// synth: renders a sound recipe (assets/sounds/*.txt) into a stereo 16-bit WAV file; the build
// then encodes it to Ogg Vorbis with sox.
//
//   synth RECIPE.txt OUT.wav
#include "tools/synth/Renderer.h"
#include "tools/synth/Score.h"
#include "tools/synth/WavWriter.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <sstream>

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: synth RECIPE OUT.wav\n");
    return 2;
  }
  std::ifstream in(argv[1]);
  if (!in) {
    std::fprintf(stderr, "synth: cannot read %s\n", argv[1]);
    return 1;
  }
  std::stringstream text;
  text << in.rdbuf();
  std::string error;
  auto score = synth::ParseScore(text.str(), &error);
  if (!score) {
    std::fprintf(stderr, "synth: %s: %s\n", argv[1], error.c_str());
    return 1;
  }
  if (score->notes.empty()) {
    std::fprintf(stderr, "synth: %s: no notes\n", argv[1]);
    return 1;
  }
  double end = 0;
  for (const synth::Note& n : score->notes) end = std::max(end, score->Seconds(n.start + n.length));
  if (end + score->tail > 600 || score->tail < 0) {
    std::fprintf(stderr, "synth: %s: longer than ten minutes\n", argv[1]);
    return 1;
  }
  synth::Renderer renderer(*score);
  if (!synth::WriteWav(argv[2], renderer.Render(), 2, score->rate)) {
    std::fprintf(stderr, "synth: cannot write %s\n", argv[2]);
    return 1;
  }
  return 0;
}

#pragma once
// Turns a score into stereo samples: every note through its voice's instrument and envelope,
// panned, mixed, passed through the room reverb and scaled.
#include "tools/synth/Score.h"

#include <cstdint>
#include <vector>

namespace synth {

class Renderer {
public:
  explicit Renderer(const Score& score) : score_(score) {}

  // Interleaved left/right samples in -1..1.
  std::vector<float> Render();

private:
  void RenderNote(const Note& note, uint32_t seed, std::vector<double>& left, std::vector<double>& right);
  void ApplyReverb(std::vector<double>& left, std::vector<double>& right) const;

  const Score& score_;
};

} // namespace synth

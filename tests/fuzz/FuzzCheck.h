#pragma once
// A target's own invariant: broken, the run stops here as a finding.
#include <cstdlib>

namespace fuzz {

inline void Check(bool condition) {
    if (!condition) std::abort();
}

}  // namespace fuzz

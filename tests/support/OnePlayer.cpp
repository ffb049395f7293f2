/*
 * Reads the profile fixture from the source tree byte for byte, and throws with its path when it
 * cannot be opened instead of returning an empty profile.
 */
#include "support/OnePlayer.h"

#include <fstream>
#include <iterator>
#include <stdexcept>

namespace KAV::test {

std::string OnePlayerProfile() {
    const std::string path = std::string(KAVRO_SOURCE_DIR) + "/tests/support/fixtures/one_player.xml";
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("no profile fixture at " + path);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace KAV::test

#pragma once
// The profiles file of a save folder holding one profile, "player", current, as the game
// saves a fresh one (of its level records only the first level's). The desktop edition
// makes no player on a first start, so tests of the running game that need one start
// from this file.
#include <string>

namespace KAV::test {

// The bytes of tests/support/fixtures/one_player.xml.
std::string OnePlayerProfile();
// Where the game keeps it below XDG_DATA_HOME.
inline constexpr const char* kProfilesFile = "Kavro/Nonogram/players.xml";

}  // namespace KAV::test

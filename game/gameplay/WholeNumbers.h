#pragma once
// Numbers in level files and process commands: the whole text must be the number, so
// "3/" or "1-2" is unreadable instead of a silently cut reading.
#include <string>
#include <vector>

namespace gcWholeNumbers {

// An optional sign and decimal digits; out-of-range values clamp like TryParseInt.
bool ReadInt(const std::string& text, int& out);
// Decimal digits only.
bool ReadUInt(const std::string& text, unsigned& out);
// An optional sign, digits with an optional fraction, an optional exponent.
bool ReadFloat(const std::string& text, float& out);
// The blank-separated pieces of the text, empty ones dropped.
std::vector<std::string> Pieces(const std::string& text);

}  // namespace gcWholeNumbers

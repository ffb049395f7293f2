#pragma once
// Character sets for the font generator: named groups and explicit code-point ranges.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace fontgen {

// Parses a comma-separated list such as "latin,cyrillic,0x2605-0x2606,0x2116" into a sorted,
// duplicate-free list of code points. The space character is always included. Empty result on
// an unknown name or a malformed range.
std::optional<std::vector<uint32_t>> ParseCharRanges(const std::string& spec, std::string* error);

} // namespace fontgen

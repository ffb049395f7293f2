/*
 * Turns a character-set spec into code points in two stages: each comma-separated item becomes one
 * or more inclusive ranges, then the ranges are expanded, sorted and stripped of duplicates. Group
 * names are tried before numbers, so an item is parsed as a number or a range only when no group
 * matches it. Items may overlap, because duplicates vanish at the end.
 */
#include "tools/fontgen/CharRanges.h"

#include <algorithm>
#include <charconv>
#include <initializer_list>
#include <utility>

namespace fontgen {
namespace {

using Range = std::pair<uint32_t, uint32_t>;

// Punctuation and signs the game's texts use beyond ASCII: dashes, quotes, ellipsis, bullet,
// numero and the rouble sign.
constexpr uint32_t kPunct[] = {0x2013, 0x2014, 0x2018, 0x2019, 0x201A, 0x201C, 0x201D, 0x201E,
                               0x2022, 0x2026, 0x2039, 0x203A, 0x20AC, 0x20BD, 0x2116, 0x2122};
// Small pictograms drawn inline in texts: arrows, check and cross marks, star, heart.
constexpr uint32_t kSymbols[] = {0x2190, 0x2191, 0x2192, 0x2193, 0x2605, 0x2606,
                                 0x2665, 0x2713, 0x2715, 0x2716};

// Accepts decimal, 0x41 or U+0041 and writes *out only on success. The whole text must be
// consumed, so "12z" fails, as does a value above 0x10FFFF, the last Unicode code point.
bool ParseNumber(const std::string& text, uint32_t* out) {
  int base = 10;
  const char* b = text.data();
  const char* e = b + text.size();
  if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
    base = 16;
    b += 2;
  } else if (text.size() > 2 && (text[0] == 'U' || text[0] == 'u') && text[1] == '+') {
    base = 16;
    b += 2;
  }
  if (b == e) return false;
  uint32_t v = 0;
  auto [p, ec] = std::from_chars(b, e, v, base);
  if (ec != std::errc() || p != e || v > 0x10FFFF) return false;
  *out = v;
  return true;
}

bool AddNamed(const std::string& name, std::vector<Range>& ranges) {
  if (name == "ascii" || name == "latin") {
    ranges.push_back({0x20, 0x7E});
  } else if (name == "digits") {
    ranges.push_back({0x30, 0x39});
  } else if (name == "latin1") {
    ranges.push_back({0xA0, 0xFF});
  } else if (name == "cyrillic") {
    ranges.push_back({0x400, 0x45F});
    ranges.push_back({0x490, 0x491});
  } else if (name == "punct") {
    for (uint32_t c : kPunct) ranges.push_back({c, c});
  } else if (name == "symbols") {
    for (uint32_t c : kSymbols) ranges.push_back({c, c});
  } else {
    return false;
  }
  return true;
}

} // namespace

std::optional<std::vector<uint32_t>> ParseCharRanges(const std::string& spec, std::string* error) {
  std::vector<Range> ranges;
  ranges.push_back({0x20, 0x20});
  size_t pos = 0;
  while (pos <= spec.size()) {
    size_t comma = spec.find(',', pos);
    if (comma == std::string::npos) comma = spec.size();
    std::string item = spec.substr(pos, comma - pos);
    pos = comma + 1;
    // Empty items are skipped, so "latin,,digits" and a trailing comma are accepted, and an empty
    // spec yields just the space.
    if (item.empty()) continue;
    if (AddNamed(item, ranges)) continue;
    size_t dash = item.find('-');
    uint32_t lo = 0, hi = 0;
    bool ok = dash == std::string::npos
                  ? ParseNumber(item, &lo) && (hi = lo, true)
                  : ParseNumber(item.substr(0, dash), &lo) && ParseNumber(item.substr(dash + 1), &hi);
    // hi < lo is tested first, so the unsigned subtraction cannot wrap. One item covers at most
    // 65536 code points.
    if (!ok || hi < lo || hi - lo > 0xFFFF) {
      if (error) *error = "bad character range \"" + item + "\"";
      return std::nullopt;
    }
    ranges.push_back({lo, hi});
  }
  std::vector<uint32_t> codes;
  for (auto [lo, hi] : ranges)
    for (uint32_t c = lo; c <= hi; ++c) codes.push_back(c);
  // "digits,0x35-0x3A" lists 0x35 to 0x39 twice; std::unique removes only equal neighbours, hence
  // the sort first.
  std::sort(codes.begin(), codes.end());
  codes.erase(std::unique(codes.begin(), codes.end()), codes.end());
  return codes;
}

} // namespace fontgen

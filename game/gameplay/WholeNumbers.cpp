/*
 * Checks the spelling of a number by hand before passing the text to the engine's converters,
 * which are reached only when the scan stopped exactly at the end of the text. The Skip helpers
 * return an index and never pass the size, so the readers chain them and tell an empty run by
 * equal positions. A text the scan refuses leaves `out` untouched.
 */
#include "game/gameplay/WholeNumbers.h"

#include "engine/runtime/TextConvert.h"

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Index past a run of digits starting at `at`.
size_t SkipDigits(const std::string& text, size_t at) {
    while (at < text.size() && IsDigit(text[at])) ++at;
    return at;
}

size_t SkipSign(const std::string& text, size_t at) {
    return at < text.size() && (text[at] == '-' || text[at] == '+') ? at + 1 : at;
}

}  // namespace

namespace gcWholeNumbers {

bool ReadInt(const std::string& text, int& out) {
    const size_t digits = SkipSign(text, 0);
    const size_t end = SkipDigits(text, digits);
    // A lone sign or an empty text has no digit run; "-12" gives digits 1 and end 3, while "1-2"
    // stops at 1.
    if (end == digits || end != text.size()) return false;
    return KAV::TryParseInt(text, out);
}

bool ReadUInt(const std::string& text, unsigned& out) {
    const size_t end = SkipDigits(text, 0);
    if (end == 0 || end != text.size()) return false;
    return KAV::TryParseUInt(text, out);
}

bool ReadFloat(const std::string& text, float& out) {
    const size_t start = SkipSign(text, 0);
    size_t at = SkipDigits(text, start);
    // Digits on both sides of the point count together, so ".5" and "5." pass the scan but "." and
    // "-." do not.
    size_t mantissa = at - start;
    if (at < text.size() && text[at] == '.') {
        const size_t fraction = at + 1;
        at = SkipDigits(text, fraction);
        mantissa += at - fraction;
    }
    if (mantissa == 0) return false;
    if (at < text.size() && (text[at] == 'e' || text[at] == 'E')) {
        const size_t exponent = SkipSign(text, at + 1);
        at = SkipDigits(text, exponent);
        // An exponent mark needs digits after it: "1e" and "1e+" are refused.
        if (at == exponent) return false;
    }
    return at == text.size() && KAV::TryParseFloat(text, out);
}

std::vector<std::string> Pieces(const std::string& text) {
    std::vector<std::string> pieces;
    for (std::string& piece : KAV::SplitString(text, ' '))
        if (!piece.empty()) pieces.push_back(std::move(piece));
    return pieces;
}

}  // namespace gcWholeNumbers

/*
 * Reads records written as text by cutting it at single blanks and taking the pieces in a fixed
 * order; ColorFromHex alone reads its text as one hexadecimal number. ParsePointList first cuts at
 * "|" and hands each part to ParsePoint. The piece count is checked before the first write, so a
 * record is either filled whole or left as it was. A piece that holds no number reads as 0.
 */
#include "engine/runtime/TextForms.h"

#include "engine/runtime/TextConvert.h"

namespace KAV {

namespace {

// Single blanks separate the pieces; two blanks in a row make an empty piece (0).
std::vector<std::string> Pieces(const std::string& text) { return SplitString(text, ' ', false); }

}  // namespace

// Two blanks in a row shift the values: "1  2" gives the pieces "1", "" and "2", so x becomes 1
// and y becomes 0.
void ParseVector2(const std::string& text, KS_VECTOR2& out) {
    auto pieces = Pieces(text);
    if (pieces.size() < 2) return;
    out.x = ReadFloat(pieces[0]);
    out.y = ReadFloat(pieces[1]);
}

void ParseVector3(const std::string& text, KS_VECTOR3& out) {
    auto pieces = Pieces(text);
    if (pieces.size() < 3) return;
    out.x = ReadFloat(pieces[0]);
    out.y = ReadFloat(pieces[1]);
    out.z = ReadFloat(pieces[2]);
}

void ParsePoint(const std::string& text, KS_POINT& out) {
    auto pieces = Pieces(text);
    if (pieces.size() < 2) return;
    out.x = ReadInt(pieces[0]);
    out.y = ReadInt(pieces[1]);
}

void ParseRect(const std::string& text, KS_RECTf& rect) {
    auto pieces = Pieces(text);
    if (pieces.size() < 4) return;
    rect.left = ReadFloat(pieces[0]);
    rect.top = ReadFloat(pieces[1]);
    rect.right = ReadFloat(pieces[2]);
    rect.bottom = ReadFloat(pieces[3]);
}

std::vector<KS_POINT> ParsePointList(const std::string& text) {
    std::vector<KS_POINT> points;
    // An empty part still adds a point, so "1 2||3 4" gives three points.
    for (const std::string& piece : SplitString(text, '|', false)) {
        KS_POINT point;
        ParsePoint(piece, point);
        points.push_back(point);
    }
    return points;
}

void ParseColor(const std::string& text, KS_COLOR& out) {
    auto pieces = Pieces(text);
    if (pieces.size() < 4) return;
    // Each channel keeps the low 8 bits of its int.
    out.a = uint8_t(unsigned(ReadInt(pieces[0])));
    // For example 256 becomes 0 and -1 becomes 255.
    out.r = uint8_t(unsigned(ReadInt(pieces[1])));
    out.g = uint8_t(unsigned(ReadInt(pieces[2])));
    out.b = uint8_t(unsigned(ReadInt(pieces[3])));
}

uint32_t ColorFromHex(const std::string& text) { return HexToUInt(text); }

void ParseTransformString(const std::string& text, KS_TRANSFORM3& out) {
    auto pieces = Pieces(text);
    if (pieces.size() < 12) return;
    float v[12];
    for (int i = 0; i < 12; ++i) v[i] = ReadFloat(pieces[size_t(i)]);
    out.posX = v[0];
    out.posY = v[1];
    out.posZ = v[2];
    out.hotX = v[3];
    out.hotY = v[4];
    out.hotZ = v[5];
    out.rotX = v[6];
    out.rotY = v[7];
    out.rotZ = v[8];
    out.scaleX = v[9];
    out.scaleY = v[10];
    out.scaleZ = v[11];
}

void ParseTransform(const char* text, KS_TRANSFORM3& out) {
    // A std::string must not be built from a null pointer, so null is caught here and leaves the
    // record alone.
    if (text == nullptr) return;
    ParseTransformString(std::string(text), out);
}

}  // namespace KAV

#pragma once
// The text forms in which data files write vectors, colours, points and transforms.
// Each leaves its record unchanged when the text holds too few blank-separated pieces.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/runtime/Records.h"
#include "engine/runtime/Transform.h"

namespace KAV {

void ParseVector2(const std::string& text, KS_VECTOR2& out);
void ParseVector3(const std::string& text, KS_VECTOR3& out);
void ParsePoint(const std::string& text, KS_POINT& out);
void ParseRect(const std::string& text, KS_RECTf& rect);  // left top right bottom
std::vector<KS_POINT> ParsePointList(const std::string& text);  // pieces split at "|"
void ParseColor(const std::string& text, KS_COLOR& out);         // a r g b
uint32_t ColorFromHex(const std::string& text);                  // "AARRGGBB", optional 0x
// Position, hot spot, rotation, scale: 12 numbers; extra pieces ignored.
void ParseTransformString(const std::string& text, KS_TRANSFORM3& out);
void ParseTransform(const char* text, KS_TRANSFORM3& out);

}  // namespace KAV

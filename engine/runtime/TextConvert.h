#pragma once
// Conversions between text and numbers; the same under every locale.
#include <cstdint>
#include <string>
#include <vector>

namespace KAV {

int StringToInt(const std::string& text);
// Exactly "true" -> true, exactly "false" -> false, else the int reading is not 0.
bool StringToBool(const std::string& text);
std::string IntToString(int value);
std::string UIntToString(unsigned value);
std::string Int64ToString(int64_t value);
std::string FloatToString(float value);  // printf's %g
std::string BoolToString(bool value);    // "1" or "0"

// Read one number from the start (leading blanks skipped); true when one was read.
bool TryParseInt(const std::string& text, int& out);
bool TryParseUInt(const std::string& text, unsigned& out);
bool TryParseInt64(const std::string& text, int64_t& out);  // clamps like TryParseInt
bool TryParseFloat(const std::string& text, float& out);

// atoi / atof readings: 0 when the text holds no number.
int ReadInt(const std::string& text);
int64_t ReadInt64(const std::string& text);
float ReadFloat(const std::string& text);

std::wstring IntToWString(int value);
std::wstring UIntToWString(unsigned value);
unsigned HexWideToUInt(const std::wstring& text);
// Hexadecimal reading of narrow text (optional sign and "0x"), 0 when none.
unsigned HexToUInt(const std::string& text);

std::string ReplaceBackslashes(const std::string& text);

// Pieces in order. keep false: the delimiter is dropped ("a b" -> "a", "b"); keep true:
// it stays at the end of its piece ("a/b" -> "a/", "b"), as a growing path prefix wants.
// Empty text gives no piece, a trailing delimiter no empty last piece, two delimiters in
// a row an empty piece between them; an empty delimiter gives the whole text as one piece.
std::vector<std::string> SplitString(const std::string& text, char delimiter, bool keep = false);
std::vector<std::string> SplitStringBy(const std::string& text, const std::string& delimiter, bool keep = false);

// UTF-8 <-> wide text (UTF-32 here).
std::wstring Utf8ToWide(const std::string& text);
std::string WideToUtf8(const std::wstring& text);

}  // namespace KAV

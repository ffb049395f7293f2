/*
 * Turns the level's counters into wide text, formatted afresh on each call so that the text
 * follows the current values.
 */
#include "game/gameplay/LevelResult.h"

#include "engine/runtime/TextConvert.h"
#include "engine/runtime/WideFormat.h"

std::wstring gcLevelResult::TimeText() const { return KAV::FormatTime(time); }

std::wstring gcLevelResult::ErrorsText() const { return KAV::IntToWString(errors); }

std::wstring gcLevelResult::HintsUsedText() const { return KAV::IntToWString(hintsUsed); }

std::wstring gcLevelResult::MoneyText() const { return KAV::IntToWString(money); }

#pragma once
// The one stop of the program on an unusable data file.
#include <functional>
#include <string>

namespace KAV {

// Shows the load-error report captioned with the file name, then ends the process (255).
[[noreturn]] void FatalLoadError(const std::string& fileName);

// Tests replace the stop: the handler gets the file name and must not return normally
// (throw from it). Null restores the default.
using FatalLoadErrorHandler = std::function<void(const std::string& fileName)>;
void SetFatalLoadErrorHandler(FatalLoadErrorHandler handler);

// The report's text for a file name (UTF-8).
std::string FatalLoadErrorText(const std::string& fileName);

}  // namespace KAV

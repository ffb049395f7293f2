#pragma once
// The one stop of the program on an unusable data file.
#include <functional>
#include <string>

namespace KAV {

// Shows the load-error report captioned with the file name, then ends the process (255).
// Raised on another thread while a thread serves reports (the main loop's), the file name
// is handed to that thread and the caller blocks until the process ends there.
[[noreturn]] void FatalLoadError(const std::string& fileName);

// The calling thread shows the reports raised on other threads from now on, at its
// ServeFatalLoadError calls. Ending it serves one handed over meanwhile.
void BeginServingFatalReports();
void EndServingFatalReports();
// On the serving thread: a report handed over is shown and the process ends (255);
// returns at once when none is waiting.
void ServeFatalLoadError();

// Tests replace the stop: the handler gets the file name and must not return normally
// (throw from it). Null restores the default.
using FatalLoadErrorHandler = std::function<void(const std::string& fileName)>;
void SetFatalLoadErrorHandler(FatalLoadErrorHandler handler);

// The report's text for a file name (UTF-8).
std::string FatalLoadErrorText(const std::string& fileName);

}  // namespace KAV

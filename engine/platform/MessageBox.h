#pragma once
// Message boxes. With KAVRO_HEADLESS set (tests, CI) a box prints its caption and text
// to standard error and answers as if OK was pressed, so nothing ever blocks.
#include <string>

namespace KAV::platform {

enum class MessageBoxKind { Info, Warning, Error };

// True when the environment variable KAVRO_HEADLESS is set to anything but "" or "0".
bool IsHeadless();

// Shows a modal box with one OK button (UTF-8 texts); callable from any thread.
void ShowMessageBox(const std::string& caption, const std::string& text,
                    MessageBoxKind kind = MessageBoxKind::Info);

// First thing in the program's main. In a process this program started to show a box,
// shows it and ends that process; elsewhere lets later boxes run in such a process, which
// SIGINT or SIGTERM to the program closes (the close request then ends the program).
void ServeMessageBoxProcess(int argc, char** argv);

}  // namespace KAV::platform

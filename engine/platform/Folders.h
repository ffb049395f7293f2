#pragma once
// The user's folders and handing files to the desktop.
#include <string>

namespace KAV::platform {

// Where the user's application data goes: $XDG_DATA_HOME when set and absolute, else
// $HOME/.local/share (the account's home when HOME is unset). Never empty, no trailing "/".
std::string UserDataFolder();

// The folder holding the running program file (from /proc/self/exe), no trailing "/";
// "" when the system does not say.
std::string ProgramFolder();

// Opens the file with the desktop's default program (xdg-open, no shell involved).
// True when the opener was started; it runs on by itself.
bool OpenWithDefaultProgram(const std::string& path);

}  // namespace KAV::platform

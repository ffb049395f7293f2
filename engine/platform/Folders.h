#pragma once
// The user's folders and handing files to the desktop.
#include <string>

namespace KAV::platform {

// Where the user's application data goes: $XDG_DATA_HOME when set and absolute, else
// $HOME/.local/share (the account's home when HOME is unset). Never empty, no trailing "/".
std::string UserDataFolder();

// Opens the file with the desktop's default program (xdg-open, no shell involved).
// True when the opener was started; it runs on by itself.
bool OpenWithDefaultProgram(const std::string& path);

}  // namespace KAV::platform

#pragma once
// The game's window types: the ones the window registry makes by "_type" alone, and the
// ones the window manager's fallback factory makes, which also need a "_name".
namespace pugi {
class xml_document;
}

namespace KAV {
class KC_GUI_OBJECT;
class KCWindow;
}

// A new window of the document's "_type" (exact text), read and placed; null without
// "_type" or "_name", or for a type this factory does not make.
KAV::KCWindow* CreateGameWindow(const pugi::xml_document& document);

// Puts the game's registry types in the window registry. Called once before any window
// list loads: a registration left to a static initialiser could be dropped by the linker.
void RegisterGameWindows();

// Every label of the subtree shows anew the game's string-table text for the text it
// holds now; a text that is no key stays as it is. Nothing for null.
void RelocalizeGuiLabels(KAV::KC_GUI_OBJECT* widget);

#pragma once
// Widget trees from GUI XML: one element per widget, the element name its type (any
// letter case), upper-case attributes its settings, nested widgets in a "CONTEXT"
// child. Label texts in these files are string-table keys.
#include <string>

namespace pugi {
class xml_document;
class xml_node;
}  // namespace pugi

namespace KAV {

class KC_GUI_OBJECT;
class KCGuiLayers;
class KCStringTable;

// One new widget from one element (its attributes, then ReadGuiCommon), or null for
// an element that is not a widget or lacks a required attribute; each null of an
// element writes one line on standard error naming it, what it lacks and where it sits.
KC_GUI_OBJECT* CreateGuiObject(const pugi::xml_node& element);

// "ENABLE", "TRANSFORM", "SIZE", "POSITION", then the "CONTEXT" children appended in
// document order, then a false "VISIBLE" hiding the node with everything below it.
void ReadGuiCommon(KC_GUI_OBJECT* widget, const pugi::xml_node& element);

// The container's tree made anew from the element's children (document order), its
// depth lists rebuilt and grouped by texture.
void FillGuiLayers(KCGuiLayers* layers, const pugi::xml_node& gui);

// Every label of the subtree (kind 13) shows the string table's text for the key it
// holds; a key the table lacks stays as it is. Depth first.
void LocalizeGuiLabels(KC_GUI_OBJECT* widget, const KCStringTable& table);

// The named GUI document from the repository with one reference (give it back with
// ReleaseXml); a missing or unparsable file is the fatal load-error report naming it.
pugi::xml_document* AcquireGuiDocument(const std::string& name);

// The value forms of GUI XML. Bool: true when the text begins with 1, t, T, y or Y.
bool GuiBool(const char* text);
// Four decimal numbers a r g b, each taken modulo 256, as one ARGB word; 0 for fewer.
unsigned GuiArgb(const char* text);

}  // namespace KAV

/*
 * Builds widget trees from GUI XML. FillGuiLayers empties a container and passes each top-level
 * element to CreateGuiObject, which finds a reader in kElements by name and lets it construct the
 * widget from its required attributes. ReadGuiCommon then applies the settings that all widgets
 * share and calls CreateGuiObject again for the elements in "CONTEXT", so the two recurse through
 * the nesting, with gContextDepth as their shared level count. Settings that depend on size or on
 * the finished widget come last, chosen by its kind. An element that cannot be read is reported to
 * stderr and left out, while its siblings are still read.
 */
#include "engine/gui/GuiReader.h"

#include <pugixml.hpp>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <initializer_list>
#include <string>

#include "engine/data/StringTable.h"
#include "engine/gui/Button5.h"
#include "engine/gui/CheckBox.h"
#include "engine/gui/CheckBoxIos.h"
#include "engine/gui/GuiLayers.h"
#include "engine/gui/GuiObject.h"
#include "engine/gui/Image.h"
#include "engine/gui/Label.h"
#include "engine/gui/LineBox.h"
#include "engine/gui/ListBox.h"
#include "engine/gui/PageNumber.h"
#include "engine/gui/Panel.h"
#include "engine/gui/Panel9.h"
#include "engine/gui/ProgressBar.h"
#include "engine/gui/SimpleSlider.h"
#include "engine/gui/Slider13.h"
#include "engine/resources/Repository.h"
#include "engine/runtime/FatalLoadError.h"
#include "engine/runtime/Records.h"
#include "engine/runtime/TextConvert.h"
#include "engine/runtime/TextForms.h"

namespace KAV {

namespace {

//------------------------------------------------------------------------------
// Names and value forms
//------------------------------------------------------------------------------

bool SameName(const char* a, const char* b) {
    // The loop ends at the shorter name, and the last comparison is true only if both ended there:
    // "panel" matches "PANEL" but not "PANEL9". The cast to unsigned char is needed because
    // toupper is undefined for negative values.
    for (; *a != '\0' && *b != '\0'; ++a, ++b) {
        if (std::toupper(static_cast<unsigned char>(*a)) != std::toupper(static_cast<unsigned char>(*b)))
            return false;
    }
    return *a == *b;
}

// The first child element of that name, in any letter case.
pugi::xml_node Child(const pugi::xml_node& element, const char* name) {
    // Text and comments are siblings too, hence the type test. With no match the result is an
    // empty node, which tests false and can still be asked for children or text.
    for (pugi::xml_node child = element.first_child(); child; child = child.next_sibling()) {
        if (child.type() == pugi::node_element && SameName(child.name(), name)) return child;
    }
    return {};
}

// An absent attribute gives an empty string, just like an empty one; callers that must tell them
// apart ask Has first. Attribute names are matched in exact case, unlike element names.
std::string Text(const pugi::xml_node& element, const char* attribute) {
    return element.attribute(attribute).value();
}

bool Has(const pugi::xml_node& element, const char* attribute) { return bool(element.attribute(attribute)); }

int Int(const pugi::xml_node& element, const char* attribute) { return ReadInt(Text(element, attribute)); }

unsigned UInt(const pugi::xml_node& element, const char* attribute) {
    unsigned value = 0;
    // A text that does not parse counts as 0, whatever the parser left in value.
    return TryParseUInt(Text(element, attribute), value) ? value : 0u;
}

float Float(const pugi::xml_node& element, const char* attribute, float fallback) {
    // The fallback stands in for an absent attribute only; one that is present goes to ReadFloat
    // whatever it holds.
    return Has(element, attribute) ? ReadFloat(Text(element, attribute)) : fallback;
}

// Two floats, or (0, 0) for fewer.
KS_VECTOR2 TwoFloats(const pugi::xml_node& element, const char* attribute) {
    KS_VECTOR2 point;
    ParseVector2(Text(element, attribute), point);
    return point;
}

// Two ints, or (0, 0) for fewer.
KS_POINT TwoInts(const pugi::xml_node& element) {
    KS_POINT point;
    // The numbers come from the element's text, not from an attribute.
    ParsePoint(element.child_value(), point);
    return point;
}

//------------------------------------------------------------------------------
// Reports
//------------------------------------------------------------------------------

// "GUI/CONTEXT/BUTTON5": the element's ancestors and its own name.
std::string Where(const pugi::xml_node& element) {
    std::string path = element.name();
    // The walk ends at the document node, which is not an element, so the path begins with the
    // root element's name.
    for (pugi::xml_node node = element.parent(); node && node.type() == pugi::node_element; node = node.parent())
        path = std::string(node.name()) + "/" + path;
    return path;
}

void Report(const pugi::xml_node& element, const std::string& what) {
    std::string line = "GUI XML: element \"" + std::string(element.name()) + "\" " + what + " at " + Where(element);
    // pugixml gives the offset of the name; the element starts one byte before, at "<".
    const ptrdiff_t offset = element.offset_debug();
    // pugixml gives -1 when it cannot tell the offset, and the byte is then left out of the
    // message.
    if (offset > 0) line += " (byte " + std::to_string(offset - 1) + ")";
    std::fprintf(stderr, "%s; no widget made\n", line.c_str());
}

// True when every attribute is there; otherwise the first missing one is reported.
bool Requires(const pugi::xml_node& element, std::initializer_list<const char*> attributes) {
    // Only presence is tested; an empty value passes. The order of the list decides which of
    // several missing attributes is named.
    for (const char* attribute : attributes) {
        if (!Has(element, attribute)) {
            Report(element, "lacks \"" + std::string(attribute) + "\"");
            return false;
        }
    }
    return true;
}

// A callback record with a name and no function; nothing binds these yet.
KSCallback* NamedCallback(const std::string& name, void* user) {
    auto* record = new KSCallback();
    record->name = name;
    // The widget's address is kept as an integer. The caller owns the record until it hands it to
    // ReplaceCallback.
    record->user = reinterpret_cast<uintptr_t>(user);
    return record;
}

// The text of the last "SCRIPTS" child whose "EVENT" is `event`; empty when none.
std::string ScriptName(const pugi::xml_node& element, const char* event) {
    std::string name;
    // Without "SCRIPTS" the loop has nothing to visit. The children may have any name, but "EVENT"
    // must match in exact case. Entries with empty text are passed over, so they cannot wipe out a
    // name found earlier.
    for (pugi::xml_node script = Child(element, "SCRIPTS").first_child(); script; script = script.next_sibling()) {
        if (!Has(script, "EVENT") || *script.child_value() == '\0') continue;
        if (Text(script, "EVENT") == event) name = script.child_value();
    }
    return name;
}

//------------------------------------------------------------------------------
// The elements
//------------------------------------------------------------------------------

KC_GUI_OBJECT* ReadLabel(const pugi::xml_node& e) {
    if (!Requires(e, {"ID", "FONT_TEXTURE", "FONT"})) return nullptr;
    auto* label = new KC_GUI_WLABEL(Int(e, "ID"), Text(e, "FONT"), Text(e, "FONT_TEXTURE"),
                                    Utf8ToWide(Text(e, "TEXT")));
    // Optional settings are written only when the attribute exists, so the values from the
    // constructor otherwise stand.
    if (Has(e, "LINE_HEIGHT")) label->lineHeightOverride = UInt(e, "LINE_HEIGHT");
    if (Has(e, "HOT_SPOT")) label->font.alignment = Int(e, "HOT_SPOT");
    if (Has(e, "FONT_COLOR")) label->font.color = ColorFromHex(Text(e, "FONT_COLOR"));
    return label;
}

KC_GUI_OBJECT* ReadButton(const pugi::xml_node& e) {
    if (!Requires(e, {"ID", "TEXTURE"})) return nullptr;
    return new KC_GUI_BUTTON5(Int(e, "ID"), Text(e, "TEXTURE"));
}

KC_GUI_OBJECT* ReadPanel(const pugi::xml_node& e) {
    if (!Requires(e, {"ID", "TEXTURE"})) return nullptr;
    auto* panel = new KC_GUI_PANEL(Int(e, "ID"), Text(e, "TEXTURE"));
    if (Has(e, "MOVABLE")) panel->movable = GuiBool(e.attribute("MOVABLE").value());
    return panel;
}

KC_GUI_OBJECT* ReadPanel9(const pugi::xml_node& e) {
    if (!Requires(e, {"ID"})) return nullptr;
    // The names run row by row, and their order must agree with the order in which the panel takes
    // its pieces.
    static const char* const kSlices[KC_GUI_PANEL9::kPieces] = {"TX_1_1", "TX_1_2", "TX_1_3", "TX_2_1", "TX_2_2",
                                                                "TX_2_3", "TX_3_1", "TX_3_2", "TX_3_3"};
    std::string names[KC_GUI_PANEL9::kPieces];
    // The slices are optional: an absent one is passed on as an empty name.
    for (int i = 0; i < KC_GUI_PANEL9::kPieces; ++i) names[i] = Text(e, kSlices[i]);
    auto* panel = new KC_GUI_PANEL9(Int(e, "ID"), names);
    if (Has(e, "MOVABLE")) panel->movable = GuiBool(e.attribute("MOVABLE").value());
    return panel;
}

KC_GUI_OBJECT* ReadCheckBox(const pugi::xml_node& e) {
    if (!Requires(e, {"ID", "TEXTURE"})) return nullptr;
    return new KC_GUI_CHECKBOX5(Int(e, "ID"), Text(e, "TEXTURE"));
}

KC_GUI_OBJECT* ReadSwitch(const pugi::xml_node& e) {
    if (!Requires(e, {"ID", "TX_PANEL", "TX_BTN"})) return nullptr;
    return new KC_GUI_CHECKBOX_IOS(Int(e, "ID"), Text(e, "TX_PANEL"), Text(e, "TX_BTN"));
}

KC_GUI_OBJECT* ReadLineBox(const pugi::xml_node& e) {
    if (!Requires(e, {"ID", "TEXTURE", "FONT", "FONT_TEXTURE"})) return nullptr;
    return new KC_GUI_LINEBOX(Int(e, "ID"), Text(e, "TEXTURE"), Text(e, "FONT_TEXTURE"), Text(e, "FONT"));
}

// What the line box reads after the common part; the limits come before the text
// so that the text is held to them.
void ReadLineBoxAfter(KC_GUI_LINEBOX* box, const pugi::xml_node& e) {
    if (Has(e, "MAXLEN")) {
        const int value = Int(e, "MAXLEN");
        // 0 means no limit and becomes the largest unsigned value, since a plain 0 would read as a
        // limit of no characters.
        box->maxLength = value == 0 ? 0xFFFFFFFFu : uint32_t(value);
    }
    if (Has(e, "MAXLENPIX")) {
        const int value = Int(e, "MAXLENPIX");
        // Again 0 means no limit, here the largest int because the field is signed.
        box->maxPixelWidth = value == 0 ? 2147483647 : value;
    }
    if (Has(e, "TEXT")) box->SetText(Utf8ToWide(Text(e, "TEXT")));
    if (Has(e, "CARRY_BLINK_TIME")) {
        box->blinkTime = ReadFloat(Text(e, "CARRY_BLINK_TIME"));
        // The countdown is set along with the period; otherwise the first blink would still run on
        // the earlier time.
        box->blinkCountdown = box->blinkTime;
    }
    if (Has(e, "FONT_COLOR")) box->textColor = GuiArgb(e.attribute("FONT_COLOR").value());
    if (Has(e, "ALIGNMENT")) {
        const std::string alignment = Text(e, "ALIGNMENT");
        // The comparison is in exact case, and any other text, "LEFT" included, gives HS_ML.
        box->SetAlignment(alignment == "RIGHT" ? HS_MR : alignment == "CENTER" ? HS_MID : HS_ML);
    }
    if (pugi::xml_node area = Child(e, "INPUT_AREA")) {
        // Starts from the box's current margins, so a side that ParseRect does not write keeps its
        // value.
        KS_RECTf margins{box->marginLeft, box->marginTop, box->marginRight, box->marginBottom};
        ParseRect(area.child_value(), margins);
        box->SetInputArea(margins.left, margins.top, margins.right, margins.bottom);
    }
}

KC_GUI_OBJECT* ReadImage(const pugi::xml_node& e) {
    if (!Requires(e, {"ID"})) return nullptr;
    return new KC_GUI_IMAGE(e);
}

KC_GUI_OBJECT* ReadProgressBar(const pugi::xml_node& e) {
    auto* bar = new KC_GUI_PROGRESS_BAR();
    // The bar reads its own element, so it has to exist before a missing "ID" can show; on failure
    // it is deleted here, as nothing else owns it yet.
    if (!bar->ReadXml(e)) {
        delete bar;
        Report(e, "lacks \"ID\"");
        return nullptr;
    }
    return bar;
}

KC_GUI_OBJECT* ReadSimpleSlider(const pugi::xml_node& e) {
    if (!Requires(e, {"PROGRESS", "RUNNER", "ID"})) return nullptr;
    return new KC_GUI_SIMPLE_SLIDER(Int(e, "ID"), Text(e, "PROGRESS"), Text(e, "RUNNER"));
}

KC_GUI_OBJECT* ReadPageNumber(const pugi::xml_node& e) {
    if (!Requires(e, {"ID"})) return nullptr;
    return new KCGUI_PageNumber(e);
}

KC_GUI_OBJECT* ReadSlider(const pugi::xml_node& e) {
    if (!Requires(e, {"ID", "TEXTURE", "START", "END"})) return nullptr;
    const KS_VECTOR2 start = TwoFloats(e, "START");
    // "START" and "END" are the two end points, each written as a pair of numbers in one
    // attribute. The other settings are optional and fall back to the values in the call, such as
    // a range of 0 to 100 in steps of 5.
    const KS_VECTOR2 end = TwoFloats(e, "END");
    return new KC_GUI_SLIDER13(Int(e, "ID"), Text(e, "TEXTURE"), Float(e, "RADIUS", 20.0f),
                               Float(e, "BTN_DISTANCE", 1.5f), Float(e, "MIN", 0.0f), Float(e, "MAX", 100.0f),
                               Float(e, "STEP", 5.0f), Float(e, "VALUE", 0.0f), start.x, start.y, end.x, end.y);
}

KC_GUI_OBJECT* ReadListBox(const pugi::xml_node& e) {
    const float buttonDistance = Float(e, "SLIDER_BTN_DIST", 1.5f);
    if (!Requires(e, {"ID", "LIST_TEXTURE", "PANEL_TEXTURE", "SLIDER12_TEXTURE", "FONT", "FONT_TEXTURE"}))
        return nullptr;
    return new KC_GUI_LISTBOX(Int(e, "ID"), Text(e, "LIST_TEXTURE"), Text(e, "PANEL_TEXTURE"),
                              Text(e, "SLIDER12_TEXTURE"), Text(e, "FONT_TEXTURE"), Text(e, "FONT"), buttonDistance);
}

// What the list box reads after the common part (its size is known by then).
void ReadListBoxAfter(KC_GUI_LISTBOX* list, const pugi::xml_node& e) {
    // Each child element of "ITEMS" adds one line, whatever its name, in document order.
    for (pugi::xml_node item = Child(e, "ITEMS").first_child(); item; item = item.next_sibling()) {
        if (item.type() == pugi::node_element) list->AddLine(item.child_value());
    }
    // 0 rows would make rows of no height: one row at least.
    if (Has(e, "VISIBLE_COUNT")) list->SetVisibleRows(int(std::min(UInt(e, "VISIBLE_COUNT"), 99999u)));
    if (Has(e, "LEFT_MARGIN")) list->leftMargin = Int(e, "LEFT_MARGIN");
    if (Has(e, "UPPER_MARGIN")) list->upperMargin = Int(e, "UPPER_MARGIN");
    if (Has(e, "FONT_COLOR")) list->SetTextColour(GuiArgb(e.attribute("FONT_COLOR").value()));
    if (Has(e, "FONT_SELECTED_COLOR")) list->selectedTextColour = GuiArgb(e.attribute("FONT_SELECTED_COLOR").value());
    // Needs both attributes; one without the other changes nothing.
    if (Has(e, "ROW_TEXTURE") && Has(e, "DRAW_COUNT")) list->SetRows(Text(e, "ROW_TEXTURE"), Int(e, "DRAW_COUNT"));
    if (Has(e, "MAX_ROW")) list->maximumRows = UInt(e, "MAX_ROW");
    // "SLIDER_DISTANCE" is read by no setting: the list box draws no slider.
}

// Shipped GUI nests a few levels; a file nested thousands deep would exhaust the stack
// of the reader (and of every walk over the tree) rather than be read. A hundred levels
// of widgets at most.
constexpr int kMaxContextDepth = 100;
// Counts the "CONTEXT" elements open at the moment. ReadGuiCommon raises and lowers it in pairs,
// so it is 0 again after a complete read. It is one plain global, so only one read may run at a
// time.
int gContextDepth = 0;

using Reader = KC_GUI_OBJECT* (*)(const pugi::xml_node&);

struct ElementEntry {
    const char* name;
    Reader read;
};

// A new element needs a row here, and a case in CreateGuiObject if it has settings to read after
// the common part. Names must differ by more than letter case, because the lookup would take the
// last match.
const ElementEntry kElements[] = {
    {"WLABEL", ReadLabel},     {"BUTTON5", ReadButton},   {"PANEL", ReadPanel},       {"PANEL9", ReadPanel9},
    {"CHECKBOX", ReadCheckBox}, {"CHECKBOX_IOS", ReadSwitch}, {"LINEBOX", ReadLineBox}, {"IMAGE", ReadImage},
    {"LISTBOX", ReadListBox}, {"PROGRESS_BAR", ReadProgressBar}, {"SLIDER13", ReadSlider},
    {"SIMPLESLIDER", ReadSimpleSlider}, {"PAGE_NUMBER", ReadPageNumber},
};

}  // namespace

//------------------------------------------------------------------------------
// Value forms
//------------------------------------------------------------------------------

bool GuiBool(const char* text) {
    if (text == nullptr) return false;
    // Only the first character counts: "true", "Yes" and "10" are true, while "on", "0" and an
    // empty text are false.
    switch (text[0]) {
        case '1': case 't': case 'T': case 'y': case 'Y': return true;
        default: return false;
    }
}

unsigned GuiArgb(const char* text) {
    KS_COLOR color;
    ParseColor(text != nullptr ? text : "", color);
    return color.GetARGB();
}

//------------------------------------------------------------------------------
// Reader
//------------------------------------------------------------------------------

KC_GUI_OBJECT* CreateGuiObject(const pugi::xml_node& element) {
    // Text and comments between elements are skipped without a report; only an element of unknown
    // name earns one.
    if (element.type() != pugi::node_element) return nullptr;
    const ElementEntry* entry = nullptr;
    for (const ElementEntry& candidate : kElements) {
        if (SameName(element.name(), candidate.name)) entry = &candidate;
    }
    if (entry == nullptr) {
        Report(element, "is not a widget");
        return nullptr;
    }
    KC_GUI_OBJECT* widget = entry->read(element);
    if (widget == nullptr) return nullptr;
    // This reads the whole subtree below the widget and sets its size, so the steps below can rely
    // on both.
    ReadGuiCommon(widget, element);
    // The casts below are unchecked: each kind must be set only by the class named in its case.
    switch (widget->kind) {
        case GK_BUTTON5:
            // ReadGuiCommon has already passed "ENABLE" to SetEnabled; a button also has a state
            // of its own, which is set to disabled here.
            if (Has(element, "ENABLE") && !GuiBool(element.attribute("ENABLE").value()))
                static_cast<KC_GUI_BUTTON5*>(widget)->SetState(BS_DISABLED);
            break;
        case GK_PANEL: {
            const std::string grab = ScriptName(element, "GRAB");
            auto* panel = static_cast<KC_GUI_PANEL*>(widget);
            // The panel takes ownership of the record and is also the user stored in it. Without a
            // "GRAB" script the slot stays as it was.
            if (!grab.empty()) KC_GUI_OBJECT::ReplaceCallback(panel->grabCallback, NamedCallback(grab, panel));
            break;
        }
        case GK_LINEBOX: ReadLineBoxAfter(static_cast<KC_GUI_LINEBOX*>(widget), element); break;
        case GK_LISTBOX: ReadListBoxAfter(static_cast<KC_GUI_LISTBOX*>(widget), element); break;
        case GK_SLIDER13: {
            const std::string changed = ScriptName(element, "VALUE_CHANGED");
            auto* slider = static_cast<KC_GUI_SLIDER13*>(widget);
            if (!changed.empty())
                KC_GUI_OBJECT::ReplaceCallback(slider->valueChangedCallback, NamedCallback(changed, slider));
            break;
        }
        default: break;
    }
    return widget;
}

void ReadGuiCommon(KC_GUI_OBJECT* widget, const pugi::xml_node& element) {
    if (widget == nullptr) return;
    // Runs before the "CONTEXT" children exist, so their own flags are not touched. A disabled
    // container still keeps input and updates from them, because the walks stop at it.
    if (Has(element, "ENABLE")) widget->SetEnabled(GuiBool(element.attribute("ENABLE").value()));
    if (pugi::xml_node transform = Child(element, "TRANSFORM"))
        ParseTransformString(transform.child_value(), *widget->transform);
    if (pugi::xml_node size = Child(element, "SIZE")) {
        const KS_POINT wh = TwoInts(size);
        widget->SetSize(wh.x, wh.y);
    }
    if (pugi::xml_node position = Child(element, "POSITION")) {
        // Comes after "TRANSFORM", so with the base SetPosition a "POSITION" replaces the
        // transform's position and sets z to 0.
        const KS_POINT xy = TwoInts(position);
        widget->SetPosition(float(xy.x), float(xy.y), 0.0f);
    }
    if (pugi::xml_node context = Child(element, "CONTEXT")) {
        ++gContextDepth;
        for (pugi::xml_node child = context.first_child(); child; child = child.next_sibling()) {
            if (child.type() != pugi::node_element) continue;
            // A top-level widget's children are read at count 1, and the 100th nested "CONTEXT"
            // makes no widgets. Its first element is reported and the rest dropped without a word;
            // break, unlike a return, still reaches the decrement below.
            if (gContextDepth >= kMaxContextDepth) {
                Report(child, "lies deeper than " + std::to_string(kMaxContextDepth) + " \"CONTEXT\" levels");
                break;
            }
            // CreateGuiObject gives null for an element it could not read, and AddChild ignores
            // null, so the remaining children still follow.
            widget->AddChild(CreateGuiObject(child));
        }
        --gContextDepth;
    }
    // After the children exist, so that a hidden container hides what it holds; a
    // true value leaves the children's own flags alone.
    if (Has(element, "VISIBLE")) {
        // With a plain assignment, a child marked invisible stays hidden inside a container marked
        // visible.
        if (GuiBool(element.attribute("VISIBLE").value()))
            widget->visible = true;
        else
            widget->SetVisible(false);
    }
}

void FillGuiLayers(KCGuiLayers* layers, const pugi::xml_node& gui) {
    if (layers == nullptr) return;
    KC_GUI_OBJECT* root = layers->root;
    // A widget's destructor does not remove it from its parent's list, so the list holds dead
    // pointers until it is cleared below. The root itself stays in use.
    for (auto it = root->children.rbegin(); it != root->children.rend(); ++it) delete *it;
    root->children.clear();
    // The last hit may be the pair inside a widget just deleted.
    layers->lastHit = nullptr;
    for (pugi::xml_node child = gui.first_child(); child; child = child.next_sibling()) {
        if (child.type() != pugi::node_element) continue;
        root->AddChild(CreateGuiObject(child));
    }
    // Until this call the depth lists still point at the deleted widgets, so nothing may draw in
    // between. Grouping has to follow, since it only reorders what the rebuild put in the lists.
    layers->RebuildDepthLists();
    layers->GroupByTexture();
}

void LocalizeGuiLabels(KC_GUI_OBJECT* widget, const KCStringTable& table) {
    if (widget == nullptr) return;
    // The kind test is what makes the cast valid. The text the label holds now serves as the
    // lookup key, so the labels must still carry their keys when this pass runs.
    if (widget->kind == GK_WLABEL) {
        auto* label = static_cast<KC_GUI_WLABEL*>(widget);
        label->SetText(table.Find(WideToUtf8(label->text)));
    }
    for (KC_GUI_OBJECT* child : widget->children) LocalizeGuiLabels(child, table);
}

pugi::xml_document* AcquireGuiDocument(const std::string& name) {
    pugi::xml_document* document = GetXmlResource(name);
    // The name is handed on so that the failure can be tied to the document that was asked for.
    if (document == nullptr) FatalLoadError(name);
    return document;
}

}  // namespace KAV

#include "engine/data/StringTable.h"

#include <pugixml.hpp>

#include <cstdint>
#include <cstring>
#include <string>

#include "engine/runtime/TextConvert.h"

namespace KAV {

namespace {

// The name without its namespace prefix: LibreOffice writes "ss:Worksheet" and "ss:Data"
// beside unprefixed names.
const char* LocalName(const char* name) {
    const char* colon = std::strrchr(name, ':');
    return colon != nullptr ? colon + 1 : name;
}

bool IsNamed(const pugi::xml_node& node, const char* local) {
    return node.type() == pugi::node_element && std::strcmp(LocalName(node.name()), local) == 0;
}

pugi::xml_node ChildNamed(const pugi::xml_node& parent, const char* local) {
    for (pugi::xml_node child = parent.first_child(); child; child = child.next_sibling())
        if (IsNamed(child, local)) return child;
    return pugi::xml_node();
}

// The ss:Index of a row or cell: a plain decimal of at least 1, else 0.
int64_t IndexOf(const pugi::xml_node& node) {
    for (pugi::xml_attribute attribute = node.first_attribute(); attribute; attribute = attribute.next_attribute()) {
        if (std::strcmp(LocalName(attribute.name()), "Index") != 0) continue;
        const std::string text = attribute.value();
        if (text.empty() || text.find_first_not_of("0123456789") != std::string::npos) return 0;
        int value = 0;
        if (!TryParseInt(text, value) || value < 1) return 0;
        return value;
    }
    return 0;
}

// Every piece of text below `data`, in document order: rich text keeps its words inside
// Font / B / I children. Walked without recursion, as the nesting is the file's choice.
std::string TextBelow(const pugi::xml_node& data) {
    std::string text;
    pugi::xml_node node = data.first_child();
    while (node) {
        if (node.type() == pugi::node_pcdata || node.type() == pugi::node_cdata) text += node.value();
        if (node.first_child()) {
            node = node.first_child();
            continue;
        }
        while (node && node != data && !node.next_sibling()) node = node.parent();
        if (!node || node == data) break;
        node = node.next_sibling();
    }
    return text;
}

}  // namespace

KCStringTable::~KCStringTable() { Clear(); }

int KCStringTable::LoadRows(const pugi::xml_node& firstRow) {
    int read = 0;
    int64_t rowNumber = 0;
    for (pugi::xml_node row = firstRow; row; row = row.next_sibling()) {
        if (row.type() != pugi::node_element) continue;
        const int64_t rowIndex = IndexOf(row);
        rowNumber = rowIndex > 0 ? rowIndex : rowNumber + 1;
        auto entry = std::make_unique<KCStringEntry>();
        entry->row = rowNumber > INT32_MAX ? INT32_MAX : int(rowNumber);
        bool haveKey = false, haveText = false;
        int64_t position = 0;
        for (pugi::xml_node cell = row.first_child(); cell; cell = cell.next_sibling()) {
            if (cell.type() != pugi::node_element) continue;
            const int64_t index = IndexOf(cell);
            position = index > 0 ? index : position + 1;
            // Spreadsheet programs write an empty cell they keep (for its style, or to hold
            // the place of the cells after it) without "Data": it is there, and empty.
            const pugi::xml_node data = ChildNamed(cell, "Data");
            if (position == keyColumn && !haveKey) {
                entry->key = data ? TextBelow(data) : std::string();
                haveKey = true;
            }
            if (position == textColumn && !haveText) {
                entry->text = data ? TextBelow(data) : std::string();
                haveText = true;
            }
        }
        entries.push_back(std::move(entry));
        ++read;
    }
    entryCount = int(entries.size());
    return read;
}

int KCStringTable::LoadWorkbook(const pugi::xml_document* document) {
    if (document == nullptr) return 0;
    const pugi::xml_node table = ChildNamed(ChildNamed(ChildNamed(*document, "Workbook"), "Worksheet"), "Table");
    const pugi::xml_node first = ChildNamed(table, "Row");
    return first ? LoadRows(first) : 0;
}

std::string KCStringTable::Find(const std::string& key) const {
    for (const auto& entry : entries)
        if (entry->key.size() == key.size() && entry->key == key) return entry->text;
    return key;
}

std::wstring KCStringTable::Get(const char* key) const { return Get(std::string(key != nullptr ? key : "")); }

std::wstring KCStringTable::Get(const std::string& key) const {
    // The converter drops bytes that start no sequence but lets through what decodes to a
    // surrogate or beyond U+10FFFF; neither is a character a font can hold.
    std::wstring text = Utf8ToWide(Find(key));
    std::erase_if(text, [](wchar_t c) {
        const uint32_t code = uint32_t(c);
        return (code >= 0xD800 && code <= 0xDFFF) || code > 0x10FFFF;
    });
    return text;
}

void KCStringTable::Clear() {
    entries.clear();
    entryCount = 0;
}

}  // namespace KAV

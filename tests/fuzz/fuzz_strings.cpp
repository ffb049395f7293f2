// Any bytes as a strings file: parsed as the repository parses a resource, then read by
// the string table as the game reads it. Must never crash, and what it reads must answer.
#include <pugixml.hpp>

#include <cstdlib>
#include <string>

#include "engine/data/StringTable.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    pugi::xml_document document;
    if (!document.load_buffer(data, size)) return 0;

    KAV::KCStringTable table;
    const int rows = table.LoadWorkbook(&document);
    if (rows != table.entryCount || size_t(rows) != table.entries.size()) std::abort();
    for (const auto& entry : table.entries) {
        if (entry->row < 1) std::abort();
        // The first entry of a key answers for it; nothing decodes to a non-character.
        const std::string found = table.Find(entry->key);
        for (const auto& first : table.entries)
            if (first->key == entry->key) {
                if (found != first->text) std::abort();
                break;
            }
        for (wchar_t c : table.Get(entry->key))
            if ((c >= 0xD800 && c <= 0xDFFF) || uint32_t(c) > 0x10FFFF) std::abort();
    }
    // Texts from the document end at their first 0 byte, so no key holds one.
    const std::string absent("no\0key", 6);
    if (table.Find(absent) != absent) std::abort();

    // The same rows read again from every element of the document, other columns.
    KAV::KCStringTable other;
    other.keyColumn = 2;
    other.textColumn = 1;
    other.LoadRows(document.document_element().first_child());
    return 0;
}

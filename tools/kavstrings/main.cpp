// Prints the entries the game's string table reads from a strings file, one a line:
// row, key and text separated by tabs, with "\n", "\t" and "\\" escaped.
// Usage: kavstrings FILE. Exit 1 when the file does not parse or holds no row.
#include <pugixml.hpp>

#include <cstdio>
#include <string>

#include "engine/data/StringTable.h"

namespace {

std::string Escaped(const std::string& text) {
    std::string out;
    for (char c : text) {
        if (c == '\n')
            out += "\\n";
        else if (c == '\t')
            out += "\\t";
        else if (c == '\\')
            out += "\\\\";
        else
            out += c;
    }
    return out;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: kavstrings FILE\n");
        return 2;
    }
    pugi::xml_document document;
    const pugi::xml_parse_result parsed = document.load_file(argv[1]);
    if (!parsed) {
        std::fprintf(stderr, "kavstrings: %s: %s\n", argv[1], parsed.description());
        return 1;
    }
    KAV::KCStringTable table;
    if (table.LoadWorkbook(&document) == 0) {
        std::fprintf(stderr, "kavstrings: %s: no Workbook / Worksheet / Table / Row\n", argv[1]);
        return 1;
    }
    for (const auto& entry : table.entries)
        std::printf("%d\t%s\t%s\n", entry->row, Escaped(entry->key).c_str(), Escaped(entry->text).c_str());
    return 0;
}

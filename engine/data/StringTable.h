#pragma once
// The game's texts by key, read from a spreadsheet in the XML Spreadsheet 2003 form
// (Workbook / Worksheet / Table / Row / Cell / Data) as spreadsheet programs save it.
#include <memory>
#include <string>
#include <vector>

namespace pugi {
class xml_document;
class xml_node;
}  // namespace pugi

namespace KAV {

// What a key or text holds when its cell is missing.
inline constexpr const char* kValueNotLoaded = "Value not loaded";

struct KCStringEntry {
    int row = 0;  // from 1
    std::string key = kValueNotLoaded;   // UTF-8
    std::string text = kValueNotLoaded;  // UTF-8
};

class KCStringTable {
public:
    KCStringTable() = default;
    ~KCStringTable();
    KCStringTable(const KCStringTable&) = delete;
    KCStringTable& operator=(const KCStringTable&) = delete;

    // One entry per element from `firstRow` on, whatever its name; appends without
    // emptying first. Cells are placed by their ss:Index (1-based) when it holds a
    // number of at least 1, else right after the previous cell; a cell without a Data
    // child counts as empty. The number of rows read.
    int LoadRows(const pugi::xml_node& firstRow);
    // LoadRows on the first Row of Workbook / Worksheet / Table (first worksheet only;
    // elements matched by local name, prefixed or not). 0 when the path is missing.
    int LoadWorkbook(const pugi::xml_document* document);

    // The text of the first entry whose key equals `key` byte for byte; else the key.
    std::string Find(const std::string& key) const;
    // Find, as wide text; bytes that are not UTF-8 are dropped. A null key is "".
    std::wstring Get(const char* key) const;
    std::wstring Get(const std::string& key) const;

    void Clear();

    std::vector<std::unique_ptr<KCStringEntry>> entries;  // in row order
    int entryCount = 0;
    int keyColumn = 1;   // 1-based cell position
    int textColumn = 2;  // 1-based cell position
};

}  // namespace KAV

#pragma once
// Strings files in the form the shipped ones have (XML Spreadsheet 2003), built from rows.
#include <string>

namespace KAV::test {

// A whole file around some rows.
inline std::string Sheet(const std::string& rows) {
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<?mso-application progid=\"Excel.Sheet\"?>\n"
           "<Workbook xmlns=\"urn:schemas-microsoft-com:office:spreadsheet\" "
           "xmlns:ss=\"urn:schemas-microsoft-com:office:spreadsheet\">\n"
           "<Worksheet ss:Name=\"strings\"><Table>\n" +
           rows + "\n</Table></Worksheet></Workbook>\n";
}

inline std::string Cell(const std::string& text) { return "<Cell><Data ss:Type=\"String\">" + text + "</Data></Cell>"; }

inline std::string Row(const std::string& key, const std::string& text) {
    return "<Row>" + Cell(key) + Cell(text) + "</Row>";
}

}  // namespace KAV::test

// The string table: lookups, and reading spreadsheets in the XML Spreadsheet 2003 form
// as they are written by hand and as spreadsheet programs save them.
#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <fstream>
#include <iterator>
#include <string>

#include "engine/data/StringTable.h"
#include "tests/engine/data/StringsSheet.h"

namespace KAV::test {
namespace {

// Builds spreadsheet files as text, parses them with pugixml and checks what KCStringTable makes
// of them. Sheet, Row and Cell give the text, Parsed holds the document, LoadWorkbook fills the
// table and returns the number of entries it added, and then Find, Get or the entries are asked.
// Find gives narrow text and Get the same text as wide characters. Both answer an unmatched key
// with the key itself, so an expected text equal to the key stands for a miss in most cases. Ascii
// widens byte by byte and therefore fits only ASCII expectations.
std::wstring Ascii(const std::string& text) { return std::wstring(text.begin(), text.end()); }

// Parsed as the repository parses a resource (pugixml's default options).
struct Parsed {
    // load_buffer copies the text into the document, so the string passed in may be a temporary. A
    // parse failure shows only in ok, which is why the tests assert it before loading a table.
    explicit Parsed(const std::string& text) { ok = bool(document.load_buffer(text.data(), text.size())); }
    pugi::xml_document document;
    bool ok = false;
};

// A file that can't be opened gives an empty string, not an error, so the caller has to check for
// that. Binary mode keeps line ends and a byte-order mark exactly as they are on disk.
std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// KAVRO_SOURCE_DIR has to be a string literal, because it is joined to the path by literal
// concatenation. The closing slash lets a file name be appended directly.
const std::string kFixtures = KAVRO_SOURCE_DIR "/tests/engine/data/fixtures/";

// ----------------------------------------------------------------------------
// Lookups

class Lookup : public ::testing::Test {
protected:
    void SetUp() override {
        // The document is gone when SetUp returns, while every lookup comes later, so the table
        // can't keep pointers into it.
        Parsed parsed(Sheet(Row("key", "first") + Row("key2", "second") + Row("key", "duplicate") +
                            "<Row>" + Cell("half") + "</Row>" + Row("title", "Японский кроссворд") +
                            Row("loading", "Загрузка…") + "<Note>" + Cell("trailer") + Cell("read as a row") +
                            "</Note>"));
        ASSERT_TRUE(parsed.ok);
        // Seven entries: six Row elements and the Note. The second "key" row and the row with a
        // single cell count as well.
        ASSERT_EQ(table.LoadWorkbook(&parsed.document), 7);
    }
    KCStringTable table;
};

TEST_F(Lookup, AnswersTheFirstRowOfAKeyAndTheKeyItselfOtherwise) {
    // An expected text equal to the key means that no row matched. "half" is different: its row
    // matches, and the answer is the mark stored for a text that wasn't there.
    struct Case {
        const char* key;
        const char* text;
    } cases[] = {
        {"key", "first"},                    // the first of two rows
        {"key2", "second"},                  // a longer key with the same start
        {"Key", "Key"},                      // case counts
        {"ke", "ke"},                        // a prefix is no match
        {"key ", "key "},                    // nor a longer text
        {"unknown", "unknown"},              // untranslated keys show verbatim
        {"", ""},                            //
        {"half", kValueNotLoaded},           // a row without a text cell
        {"trailer", "read as a row"},        // an element of another name after the rows
        {kValueNotLoaded, kValueNotLoaded},  // no row lacks its key here
    };
    // Each key is asked three ways, so that Find and both overloads of Get are held to the same
    // matching rule.
    for (const Case& c : cases) {
        EXPECT_EQ(table.Find(c.key), c.text) << c.key;
        EXPECT_EQ(table.Get(c.key), Ascii(c.text)) << c.key;
        EXPECT_EQ(table.Get(std::string(c.key)), Ascii(c.text)) << c.key;
    }
    // A null key answers an empty text. It is the one question here that isn't answered by handing
    // the key back.
    EXPECT_EQ(table.Get(static_cast<const char*>(nullptr)), L"");
}

// The expected text is spelled with escapes, so the comparison doesn't depend on the encoding the
// compiler assumes for this file.
TEST_F(Lookup, CyrillicAndTheEllipsisArriveAsTheirCodePoints) {
    EXPECT_EQ(table.Get("title"), L"\u042F\u043F\u043E\u043D\u0441\u043A\u0438\u0439 "
                                  L"\u043A\u0440\u043E\u0441\u0441\u0432\u043E\u0440\u0434");
    const std::wstring loading = table.Get("loading");
    // Eight letters and the ellipsis take 19 bytes in UTF-8 (8 * 2 + 3) but 9 wide characters. The
    // size is asserted first because index 8 is read below.
    ASSERT_EQ(loading.size(), 9u);
    EXPECT_EQ(unsigned(loading[0]), 0x0417u);  // З
    EXPECT_EQ(unsigned(loading[8]), 0x2026u);  // …
}

TEST_F(Lookup, EntriesKeepRowOrderAndNumbers) {
    ASSERT_EQ(table.entryCount, 7);
    ASSERT_EQ(table.entries.size(), 7u);
    // Rows count from 1 and entries from 0, so entries[0] is row 1 and the Note at entries[6] is
    // row 7.
    for (int i = 0; i < 7; ++i) EXPECT_EQ(table.entries[size_t(i)]->row, i + 1);
    // The repeated key is kept as an entry of its own. Only the search order in Find hides it.
    EXPECT_EQ(table.entries[2]->text, "duplicate");
    EXPECT_EQ(table.entries[3]->key, "half");
    EXPECT_EQ(table.entries[3]->text, kValueNotLoaded);
}

TEST_F(Lookup, LoadRowsAppendsAndClearEmpties) {
    Parsed more(Sheet(Row("key", "later") + Row("extra", "appended")));
    ASSERT_TRUE(more.ok);
    // The return value counts this call's entries, 2, while entryCount holds the running total, 7
    // + 2 = 9.
    EXPECT_EQ(table.LoadWorkbook(&more.document), 2);
    EXPECT_EQ(table.entryCount, 9);
    EXPECT_EQ(table.Find("key"), "first");  // the earlier rows still answer first
    EXPECT_EQ(table.Find("extra"), "appended");
    table.Clear();
    EXPECT_EQ(table.entryCount, 0);
    EXPECT_TRUE(table.entries.empty());
    // After Clear the key that used to answer "first" is unknown again and comes back as itself.
    EXPECT_EQ(table.Find("key"), "key");
}

TEST(StringTable, GetDropsBytesThatAreNotUtf8) {
    // Two literals are split in the middle because a hex escape takes in all hex digits after it:
    // "\xFFb" would be one escape, not a byte and a letter. The surrogate bytes ED A0 80 would
    // decode to U+D800 and F4 90 80 80 to U+110000, so both are dropped whole and only the letter
    // after them stays. The valid four-byte case expects a single wide character, which takes a
    // 32-bit wchar_t.
    struct Case {
        const char* name;
        std::string text;
        std::wstring wide;
    } cases[] = {
        {"stray byte", "a\xFF" "b", L"ab"},
        {"cut-off sequence at the end", "ab\xE2\x80", L"ab"},
        {"cut-off sequence before text", "\xE2\x80" "c", L"c"},
        {"lone continuation byte", "\x80x", L"x"},
        {"encoded surrogate", "\xED\xA0\x80x", L"x"},
        {"beyond U+10FFFF", "\xF4\x90\x80\x80y", L"y"},
        {"four bytes, valid", "\xF0\x9F\x98\x80", std::wstring(1, wchar_t(0x1F600))},
    };
    for (const Case& c : cases) {
        KCStringTable table;
        Parsed parsed(Sheet(Row("k", "placeholder")));
        ASSERT_TRUE(parsed.ok);
        table.LoadWorkbook(&parsed.document);
        // The text is replaced after loading, so Get has to convert the entry's current text and
        // not a wide copy made during the load.
        table.entries[0]->text = c.text;  // pugixml would refuse to hand such bytes over
        EXPECT_EQ(table.Get("k"), c.wide) << c.name;
    }
}

// ----------------------------------------------------------------------------
// Reading what spreadsheet programs write

TEST(StringTable, ReadsTheFormsSpreadsheetProgramsWrite) {
    const std::string bom = "\xEF\xBB\xBF";
    // A cell without an index stands one column after the cell before it, and a usable ss:Index
    // moves it. With "k" in column 1, a note at index 3 leaves column 2 without a cell, which
    // gives kValueNotLoaded, whereas an empty cell in column 2 gives an empty text. Indexes such
    // as 0, -5, "two" and "5x" are ignored, so the cell lands in column 2 as usual. After the huge
    // index the next cell must not wrap round into column 2 either.
    struct Case {
        const char* name;
        std::string file;
        const char* key;
        std::string text;
    } cases[] = {
        {"prefixed worksheet, as LibreOffice writes it",
         "<Workbook xmlns=\"urn:schemas-microsoft-com:office:spreadsheet\" "
         "xmlns:ss=\"urn:schemas-microsoft-com:office:spreadsheet\"><ss:Worksheet ss:Name=\"s\"><Table>" +
             Row("k", "v") + "</Table></ss:Worksheet></Workbook>",
         "k", "v"},
        {"every name prefixed",
         "<ss:Workbook xmlns:ss=\"urn:schemas-microsoft-com:office:spreadsheet\"><ss:Worksheet><ss:Table>"
         "<ss:Row><ss:Cell><ss:Data>k</ss:Data></ss:Cell><ss:Cell><ss:Data>v</ss:Data></ss:Cell></ss:Row>"
         "</ss:Table></ss:Worksheet></ss:Workbook>",
         "k", "v"},
        {"columns before the first row",
         Sheet("<Column ss:Width=\"64\"/><Column ss:Span=\"2\"/>" + Row("k", "v")), "k", "v"},
        {"text cell numbered after an empty key cell",
         Sheet("<Row><Cell ss:Index=\"2\"><Data ss:Type=\"String\">orphan</Data></Cell></Row>" + Row("k", "v")),
         "orphan", "orphan"},
        {"numbered text cell after the key",
         Sheet("<Row>" + Cell("k") + "<Cell ss:Index=\"2\"><Data>v</Data></Cell></Row>"), "k", "v"},
        {"note numbered past an empty text cell",
         Sheet("<Row>" + Cell("k") + "<Cell ss:Index=\"3\"><Data>note</Data></Cell></Row>"), "k", kValueNotLoaded},
        {"empty styled cell saved without data", Sheet("<Row>" + Cell("k") + "<Cell ss:StyleID=\"s1\"/></Row>"),
         "k", ""},
        {"empty cell kept for the note after it",
         Sheet("<Row>" + Cell("k") + "<Cell/><Cell><Data>note</Data></Cell></Row>"), "k", ""},
        {"empty cell numbered into the text column",
         Sheet("<Row>" + Cell("k") + "<Cell ss:Index=\"2\" ss:StyleID=\"s1\"/>" + Cell("note") + "</Row>"), "k", ""},
        {"no cell in the text column", Sheet("<Row>" + Cell("k") + "</Row>"), "k", kValueNotLoaded},
        {"explicitly empty text", Sheet("<Row>" + Cell("k") + "<Cell><Data ss:Type=\"String\"></Data></Cell></Row>"),
         "k", ""},
        {"cells after a numbered one follow it",
         Sheet("<Row><Cell ss:Index=\"1\"><Data>k</Data></Cell>" + Cell("v") + Cell("third") + "</Row>"), "k", "v"},
        {"index 0 is ignored", Sheet("<Row>" + Cell("k") + "<Cell ss:Index=\"0\"><Data>v</Data></Cell></Row>"), "k",
         "v"},
        {"negative index is ignored",
         Sheet("<Row>" + Cell("k") + "<Cell ss:Index=\"-5\"><Data>v</Data></Cell></Row>"), "k", "v"},
        {"index that is no number is ignored",
         Sheet("<Row>" + Cell("k") + "<Cell ss:Index=\"two\"><Data>v</Data></Cell></Row>"), "k", "v"},
        {"index with trailing text is ignored",
         Sheet("<Row>" + Cell("k") + "<Cell ss:Index=\"5x\"><Data>v</Data></Cell></Row>"), "k", "v"},
        {"huge index is no text cell",
         Sheet("<Row>" + Cell("k") + "<Cell ss:Index=\"99999999999999999999\"><Data>far</Data></Cell>" +
               Cell("farther") + "</Row>"),
         "k", kValueNotLoaded},
        {"bold word as rich text",
         Sheet("<Row>" + Cell("k") +
               "<Cell><ss:Data ss:Type=\"String\" xmlns=\"http://www.w3.org/TR/REC-html40\">A <B>bold</B> "
               "word</ss:Data></Cell></Row>"),
         "k", "A bold word"},
        {"nested fonts as rich text",
         Sheet("<Row>" + Cell("k") +
               "<Cell><ss:Data xmlns=\"http://www.w3.org/TR/REC-html40\"><Font html:Color=\"#FF0000\" "
               "xmlns:html=\"http://www.w3.org/TR/REC-html40\">red <B><I>deep</I></B></Font>!</ss:Data></Cell></Row>"),
         "k", "red deep!"},
        {"comment before the data",
         Sheet("<Row>" + Cell("k") +
               "<Cell><Comment ss:Author=\"tr\"><ss:Data xmlns=\"http://www.w3.org/TR/REC-html40\">"
               "check this</ss:Data></Comment><Data ss:Type=\"String\">v</Data></Cell></Row>"),
         "k", "v"},
        {"line break as a character reference", Sheet(Row("k", "one&#10;two")), "k", "one\ntwo"},
        {"line break as written", Sheet(Row("k", "one\ntwo")), "k", "one\ntwo"},
        {"carriage return and line feed", Sheet(Row("k", "one\r\ntwo")), "k", "one\ntwo"},
        {"escaped markup", Sheet(Row("k", "a &lt;b&gt; &amp; c")), "k", "a <b> & c"},
        {"CDATA section", Sheet(Row("k", "<![CDATA[x < y]]>")), "k", "x < y"},
        {"byte-order mark", bom + Sheet(Row("k", "v")), "k", "v"},
        {"key with blanks around it", Sheet(Row(" k ", "v")), " k ", "v"},
    };
    for (const Case& c : cases) {
        // Line ends, character references and the byte-order mark are settled here by pugixml's
        // default options, before the table sees the text. A CDATA section arrives as a node of
        // its own kind, which the table has to read like plain text.
        Parsed parsed(c.file);
        ASSERT_TRUE(parsed.ok) << c.name;
        KCStringTable table;
        // This guards the "orphan" case, where key and expected text are equal: a table that
        // loaded nothing would pass the lookup below too.
        EXPECT_GE(table.LoadWorkbook(&parsed.document), 1) << c.name;
        EXPECT_EQ(table.Find(c.key), c.text) << c.name;
    }
}

TEST(StringTable, OnlyTheFirstWorksheetIsRead) {
    // This file has neither an XML declaration nor namespaces, and the table reads it all the
    // same.
    Parsed parsed("<Workbook><Worksheet><Table>" + Row("k", "first sheet") +
                  "</Table></Worksheet><Worksheet><Table>" + Row("k", "second sheet") + Row("only2", "x") +
                  "</Table></Worksheet></Workbook>");
    ASSERT_TRUE(parsed.ok);
    KCStringTable table;
    EXPECT_EQ(table.LoadWorkbook(&parsed.document), 1);
    EXPECT_EQ(table.Find("k"), "first sheet");
    // "only2" stands in the second sheet alone, so its own name comes back.
    EXPECT_EQ(table.Find("only2"), "only2");
}

TEST(StringTable, ColumnsAreTheTablesChoice) {
    Parsed parsed(Sheet("<Row>" + Cell("note") + Cell("k") + Cell("v") + "</Row>"));
    ASSERT_TRUE(parsed.ok);
    KCStringTable table;
    // Columns count from 1 and are used while loading, so they must be set before LoadWorkbook.
    // Here the note is column 1, the key 2 and the text 3.
    table.keyColumn = 2;
    table.textColumn = 3;
    table.LoadWorkbook(&parsed.document);
    EXPECT_EQ(table.Find("k"), "v");
    KCStringTable same;
    // One column may serve as both key and text; the cell's text then fills both.
    same.keyColumn = same.textColumn = 2;
    same.LoadWorkbook(&parsed.document);
    EXPECT_EQ(same.Find("k"), "k");
    EXPECT_EQ(same.entries[0]->text, "k");
}

TEST(StringTable, RowNumbersFollowTheRowsIndex) {
    // The row after a numbered one goes on from it: "a" is row 1, "b" is moved to 5, and "c"
    // becomes 6.
    Parsed parsed(Sheet(Row("a", "1") + "<Row ss:Index=\"5\">" + Cell("b") + Cell("2") + "</Row>" + Row("c", "3")));
    ASSERT_TRUE(parsed.ok);
    KCStringTable table;
    // The skipped rows 2 to 4 make no entries.
    ASSERT_EQ(table.LoadWorkbook(&parsed.document), 3);
    EXPECT_EQ(table.entries[0]->row, 1);
    EXPECT_EQ(table.entries[1]->row, 5);
    EXPECT_EQ(table.entries[2]->row, 6);
}

TEST(StringTable, DocumentsWithoutTheSpreadsheetPathLoadNothing) {
    // Each file breaks the path Workbook, Worksheet, Table, Row at some step. All of them parse,
    // so the zero comes from the table and not from pugixml.
    const char* files[] = {
        "<other/>",
        "<Workbook/>",
        "<Workbook><Table><Row><Cell><Data>k</Data></Cell></Row></Table></Workbook>",
        "<Workbook><Worksheet/></Workbook>",
        "<Workbook><Worksheet><Table/></Worksheet></Workbook>",
        "<Workbook><Worksheet><Table><Column/>text</Table></Worksheet></Workbook>",
        "<Worksheet><Table><Row><Cell><Data>k</Data></Cell></Row></Table></Worksheet>",
    };
    for (const char* file : files) {
        Parsed parsed(file);
        ASSERT_TRUE(parsed.ok) << file;
        KCStringTable table;
        EXPECT_EQ(table.LoadWorkbook(&parsed.document), 0) << file;
        EXPECT_EQ(table.entryCount, 0) << file;
    }
    KCStringTable table;
    // A null document and an empty node both count as nothing to read.
    EXPECT_EQ(table.LoadWorkbook(nullptr), 0);
    EXPECT_EQ(table.LoadRows(pugi::xml_node()), 0);
}

TEST(StringTable, DeeplyNestedRichTextIsReadWhole) {
    // Deep enough that reading with one recursive call per level could exhaust the stack.
    const int depth = 100000;
    std::string open, close;
    for (int i = 0; i < depth; ++i) {
        open += "<B>";
        close += "</B>";
    }
    // The text stands before, inside and after the nesting, so the expected "adeepz" also shows
    // that reading climbs back out and finds the "z".
    Parsed parsed(Sheet("<Row>" + Cell("k") + "<Cell><Data>a" + open + "deep" + close + "z</Data></Cell></Row>"));
    ASSERT_TRUE(parsed.ok);
    KCStringTable table;
    table.LoadWorkbook(&parsed.document);
    EXPECT_EQ(table.Find("k"), "adeepz");
}

// The translator's round trip: a sheet written in LibreOffice's own flat form
// (translator_sheet.fods) and the file LibreOffice Calc saved from it as
// "MS Excel 2003 XML" (translator_sheet.xml; tests/scripts/spreadsheet_roundtrip.sh
// makes it again).
TEST(StringTable, ReadsAFileSavedByLibreOfficeCalc) {
    const std::string saved = ReadFile(kFixtures + "translator_sheet.xml");
    ASSERT_FALSE(saved.empty());
    // If the fixture were saved again without the prefix, the other checks could still pass while
    // the prefixed form went unread.
    ASSERT_NE(saved.find("<ss:Worksheet"), std::string::npos) << "the fixture is no longer the saved form";
    Parsed parsed(saved);
    ASSERT_TRUE(parsed.ok);
    KCStringTable table;
    ASSERT_EQ(table.LoadWorkbook(&parsed.document), 5);
    EXPECT_EQ(table.Get("greeting"), L"\u041F\u0440\u0438\u0432\u0435\u0442, \u043C\u0438\u0440\u2026");
    EXPECT_EQ(table.Find("bold_word"), "A bold word");
    EXPECT_EQ(table.Find("no_text"), kValueNotLoaded);  // the note in column 3 is not its text
    EXPECT_EQ(table.entries[3]->key, kValueNotLoaded);  // the row without a key
    EXPECT_EQ(table.entries[3]->text, "keyless");
    // "keyless" is only the text of the row without a key. Find doesn't search texts, so this is a
    // miss that returns the key.
    EXPECT_EQ(table.Find("keyless"), "keyless");
    EXPECT_EQ(table.Find("two_lines"), "First line\nSecond line");
}

}  // namespace
}  // namespace KAV::test

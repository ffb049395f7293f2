// The look every window and cell GUI keeps: texts that fit their boxes in every language in
// their own fonts, buttons cut from the kit's five-frame strips, colours of the palette only,
// the text fonts only, a click sound on every clickable control and label keys every strings
// file holds.
#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <algorithm>
#include <cstdio>
#include <cwchar>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "ContentFiles.h"
#include "MountedResources.h"
#include "engine/render/Font.h"
#include "engine/render/FontList.h"
#include "engine/runtime/TextConvert.h"
#include "support/RenderFixture.h"

namespace {

namespace fs = std::filesystem;

// These are resource names: a folder below Resources, one space, then the file name. CollectGuis
// joins names the same way, and Stem relies on the space to cut the folder off.
constexpr const char* kWindowList = "data/share/main/other scenes.xml";
constexpr const char* kFontList = "data/share/font fonts.xml";
constexpr const char* kSoundList = "data/share/main/other sound.xml";
constexpr const char* kStore = "data/share/main/other store.xml";
constexpr const char* kTrophies = "data/share/main/other trophies.xml";
constexpr const char* kLanguages[] = {"en", "ru"};
// CheckFit takes it off twice per direction, so a box 200 px wide holds 184 px of text.
constexpr int kMargin = 8;  // each side of a box

// The palette table of the content README, and white and black (tints that leave a picture
// or a fade as drawn). Alpha is free.
const std::set<uint32_t> kPalette = {
    0x2E3A59, 0x3D4F7A,                      // night
    0x26304B,                                // night dim
    0xFFF7EC, 0xEADBC8,                      // cream
    0xFF8A5B, 0xFFA27F, 0xE56B3E, 0xC4552E,  // coral
    0xFFD166, 0xFFE08A,                      // sun
    0x3FB8AF, 0x2E948D,                      // teal
    0xE63946,                                // berry
    0x7BC67E,                                // leaf
    0x2B2D42,                                // ink
    0xC9D3E6,                                // grid
    0xFFFFFF, 0x000000,
};

// Widgets a player clicks: each needs its click sound in the window's "sounds".
const std::set<std::string> kClickable = {"BUTTON5", "CHECKBOX", "CHECKBOX_IOS", "LISTBOX", "PAGE_NUMBER"};

// A zero or negative side means the size is unknown, which is what ParseSize and PictureSize
// return when they can't read one. Callers test Known() before they use the numbers or pick a
// fallback box.
struct Size {
  int w = 0, h = 0;
  bool Known() const { return w > 0 && h > 0; }
};

// One GUI to check: the file it lies in, its element, and the box a label falls back to
// (the window's background, or the cell's size).
struct Gui {
  std::string file;  // resource name
  std::string stem;  // file name without extension, the key of the filled-label table
  pugi::xml_node gui;
  Size fallback;
  bool window = false;  // a window of the list: its controls carry their sounds
  pugi::xml_node cell;  // the cell element of a grid, else null
};

// What the code writes into a label instead of its file's text.
enum class Fill { Name, Coins, Time, Score, Stars, Level, Lives, Count, CatalogueName, CatalogueNote, TrophyName, TrophyNote };

// Labels the code fills, by file and label id.
const std::map<std::pair<std::string, int>, Fill> kFilled = {
    {{"GP_Finish", 4}, Fill::Time},    {{"GP_Finish", 5}, Fill::Count}, {{"GP_Finish", 6}, Fill::Lives},
    {{"GP_Finish", 7}, Fill::Coins},   {{"GP_Finish", 8}, Fill::Time},  {{"GP_Finish", 10}, Fill::Coins},
    {{"Tutorial_Finish", 4}, Fill::Time}, {{"Tutorial_Finish", 5}, Fill::Count},
    {{"Tutorial_Finish", 6}, Fill::Lives}, {{"Tutorial_Finish", 7}, Fill::Coins},
    {{"Tutorial_Finish", 8}, Fill::Time},  {{"Tutorial_Finish", 10}, Fill::Coins},
    {{"Shop", 2}, Fill::Coins},
    {{"shop_grid", 2}, Fill::CatalogueName}, {{"shop_grid", 3}, Fill::CatalogueNote}, {{"shop_grid", 4}, Fill::Coins},
    {{"pack", 13}, Fill::Score}, {{"pack", 14}, Fill::Coins},
    {{"pages", 3}, Fill::Level},
    {{"Heart", 1}, Fill::Lives}, {{"Heart", 2}, Fill::Time},
    {{"Sumie", 1}, Fill::Stars}, {{"Sumie", 2}, Fill::Coins},
    {{"trophy_grid", 2}, Fill::TrophyName}, {{"trophy_grid", 3}, Fill::TrophyNote}, {{"trophy_grid", 4}, Fill::Coins},
};

// Templates: the argument each is filled with, by key.
const std::map<std::string, Fill> kTemplates = {
    {"gp_bonus_money", Fill::Coins},        {"confirm_second_chance_buy", Fill::Coins},
    {"level_start_title", Fill::Level},     {"confirm_pack_buy", Fill::Coins},
    {"label_hello_player_with_name", Fill::Name}, {"finish_title", Fill::Level},
    {"tutorial_finish_title", Fill::Level}, {"trophy_get_bonus", Fill::Coins},
};

// Labels whose file text is replaced by another key's template.
const std::map<std::pair<std::string, int>, std::string> kReplaced = {
    {{"Title", 10}, "label_hello_player_with_name"},
};

// Always yields at least one line, and a trailing line break yields an empty last one: "a\n"
// counts as two lines in the height that CheckFit computes.
std::vector<std::wstring> Lines(const std::wstring& text) {
  std::vector<std::wstring> lines(1);
  for (wchar_t c : text) {
    if (c == L'\n')
      lines.emplace_back();
    else
      lines.back() += c;
  }
  return lines;
}

// "FF2B2D42" (hex ARGB) or "255 43 45 66" (decimal a r g b): the RGB part.
std::optional<uint32_t> ColourRgb(const std::string& text) {
  // A space selects the decimal form. "255 43 45 66" gives 0x2B, 0x2D and 0x42, so 0x2B2D42, the
  // same value as "FF2B2D42". Alpha is read only to step past it.
  if (text.find(' ') != std::string::npos) {
    std::istringstream in(text);
    unsigned a, r, g, b;
    if (!(in >> a >> r >> g >> b)) return std::nullopt;
    return ((r & 255) << 16) | ((g & 255) << 8) | (b & 255);
  }
  // Demands exactly eight hex digits, so a leading "#", a "0x" or a six-digit colour is refused,
  // and std::stoul below can neither throw nor stop halfway.
  if (text.size() != 8 || text.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos)
    return std::nullopt;
  return uint32_t(std::stoul(text, nullptr, 16) & 0xFFFFFF);
}

std::string Hex(uint32_t rgb) {
  // Room for six digits and the terminator, which suffices because ColourRgb has already masked
  // the value to 24 bits.
  char text[8];
  std::snprintf(text, sizeof text, "%06X", rgb);
  return text;
}

// "data/share/main/windows shop_grid.xml" becomes "shop_grid". The folder is lost, so files of the
// same name in different folders, such as the pack.xml of several packs, share their entries in
// kFilled and kReplaced.
std::string Stem(const std::string& resource) {
  const size_t space = resource.rfind(' ');
  std::string file = space == std::string::npos ? resource : resource.substr(space + 1);
  return file.substr(0, file.rfind('.'));
}

// Letters a name may hold: Latin, Latin-1 and Cyrillic.
bool IsLetter(unsigned c) {
  // 0xD7 and 0xF7 lie inside the Latin-1 letter range but are the multiplication and division
  // signs.
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= 0xC0 && c <= 0xFF && c != 0xD7 && c != 0xF7) ||
         (c >= 0x400 && c <= 0x4FF);
}

Size ParseSize(const char* text) {
  Size size;
  // Both numbers must parse. Otherwise the result is 0 by 0, even if the width was already
  // written, so an absent attribute, which pugixml reads as "", counts as unknown.
  if (std::sscanf(text, "%d %d", &size.w, &size.h) != 2) return {};
  return size;
}

// SetUp gathers the fonts, texts, sounds and GUIs once for each test, and the tests then mostly
// walk `guis`. Every test gets a fresh fixture, so what one test adds to the maps is not seen by
// another.
class ContentLook : public KAV::test::RenderFixture {
protected:
  void SetUp() override {
    RenderFixture::SetUp();
    files.Mount();
    // The list must be loaded before the loop below asks it for fonts by name. A fatal failure
    // here makes googletest skip the test body, but TearDown still runs.
    ASSERT_TRUE(fontList.LoadXml(kFontList));
    pugi::xml_document* list = files.Xml(kFontList);
    ASSERT_NE(list, nullptr);
    for (pugi::xml_node entry : list->child("fonts").children()) {
      const std::string name = entry.attribute("name").value();
      if (name == "clue") continue;  // the board's numbers, not a text font
      // Keyed by the font's XML resource because that is what a widget's FONT attribute holds.
      // Find may give null; FontOf then hands on null, and EveryFontIsATextFontOfTheFontList
      // reports it.
      textFonts[entry.attribute("xml").value()] = {entry.attribute("texture").value(), fontList.Find(name)};
    }
    for (const char* language : kLanguages) strings[language] = files.Strings(std::string("data/") + language + " strings.xml");
    // If the sound list can't be read the set stays empty, and the sound test stops at its first
    // assertion.
    if (pugi::xml_document* sounds = files.Xml(kSoundList))
      for (pugi::xpath_node item : sounds->select_nodes("//group/item")) soundNames.insert(item.node().attribute("name").value());
    // The store's notes need two steps: the item's name leads to an annotation key, and that key
    // leads to the text in each language. Widest follows this path for Fill::CatalogueNote.
    if (pugi::xml_document* store = files.Xml(kStore))
      for (pugi::xpath_node item : store->select_nodes("//item")) annotations[item.node().attribute("name").value()] = item.node().attribute("annotation").value();
    if (pugi::xml_document* trophies = files.Xml(kTrophies))
      for (pugi::xml_node trophy : trophies->child("trophies").children("trophy")) {
        trophyNames.insert(trophy.attribute("name").value());
        trophyNotes.insert(trophy.attribute("desc").value());
      }
    CollectGuis();
  }
  void TearDown() override {
    // Undoes SetUp in reverse, so the font textures are released while the files are still mounted
    // and the render fixture is still up.
    fontList.ReleaseTextures();
    files.Unmount();
    RenderFixture::TearDown();
  }

  // Every window of the list, and every cell GUI: the packs' cards, the level cards, the
  // cells of the windows folder's grids (store, help, credits, trophies).
  void CollectGuis() {
    pugi::xml_document* list = files.Xml(kWindowList);
    // A fatal assertion only leaves the function it stands in. SetUp calls this one last, so
    // nothing there goes on with a half-filled list.
    ASSERT_NE(list, nullptr);
    for (pugi::xml_node entry : list->document_element().children("window")) {
      const std::string name = entry.attribute("file").value();
      // Recorded before the file is read, so a window that fails to load is still expected by the
      // test that compares `listed` with the collected stems.
      listed.push_back(name);
      pugi::xml_document* doc = files.Xml(name);
      if (doc == nullptr) {
        ADD_FAILURE() << name << ": listed but does not read";
        continue;
      }
      pugi::xml_node window = doc->child("window");
      // The pugi nodes are handles into the document, not copies, so the document must stay alive
      // as long as `guis` is used. A window without a GUI child gives a null node, over which the
      // later loops simply do nothing.
      Gui gui{name, Stem(name), window.child("GUI"), ParseSize(window.child("background").attribute("SIZE").value()), true, {}};
      guis.push_back(gui);
    }
    // The tutorial's step windows, loaded by the tutorial from its packs' step folders.
    for (const std::string& group : files.groups) {
      if (group.find("/tutorial/") == std::string::npos) continue;
      std::vector<std::string> steps;
      for (const auto& entry : fs::directory_iterator(content::ResourcesDir() + "/" + group))
        if (entry.path().extension() == ".xml") steps.push_back(group + " " + entry.path().filename().string());
      // directory_iterator promises no order; sorting keeps the checks and their messages in the
      // same order on every run.
      std::sort(steps.begin(), steps.end());
      for (const std::string& name : steps) {
        pugi::xml_document* doc = files.Xml(name);
        if (doc == nullptr) {
          ADD_FAILURE() << name << ": does not read";
          continue;
        }
        pugi::xml_node window = doc->child("window");
        guis.push_back({name, Stem(name), window.child("GUI"), ParseSize(window.child("background").attribute("SIZE").value()), true, {}});
        ++stepWindows;
      }
    }
    std::vector<std::string> cellFiles;
    for (const auto& entry : fs::directory_iterator(content::ResourcesDir() + "/data/share/main/windows")) {
      const std::string file = entry.path().filename().string();
      // The suffix has nine characters. Testing the length first keeps size() - 9 from wrapping
      // around on a short name, and asks for at least one character before "_grid.xml".
      if (file.size() > 9 && file.compare(file.size() - 9, 9, "_grid.xml") == 0)
        cellFiles.push_back("data/share/main/windows " + file);
    }
    for (const std::string& group : files.groups) {
      if (group.size() < 5 || group.compare(group.size() - 5, 5, "/main") != 0) continue;
      // The leading space serves the resource name, group plus " pack.xml". The path on disk needs
      // none, so file + 1 steps over it. A group may hold either file, both or neither.
      for (const char* file : {" pack.xml", " pages.xml"})
        if (fs::exists(content::ResourcesDir() + "/" + group + "/" + (file + 1))) cellFiles.push_back(group + file);
    }
    std::sort(cellFiles.begin(), cellFiles.end());
    for (const std::string& name : cellFiles) {
      pugi::xml_document* doc = files.Xml(name);
      if (doc == nullptr) {
        ADD_FAILURE() << name << ": does not read";
        continue;
      }
      // One file may describe several cells, so each GUI element becomes its own entry. Its parent
      // is kept as `cell` because Widest reads the item's type from it, and `window` stays false
      // so that the checks for windows skip it.
      for (pugi::xpath_node found : doc->select_nodes("//GUI")) {
        pugi::xml_node cell = found.node().parent();
        guis.push_back({name, Stem(name), found.node(), ParseSize(cell.attribute("size").value()), false, cell});
      }
    }
  }

  // A picture's size from its PNG header, or unknown.
  Size PictureSize(const std::string& name) {
    // Unknown sizes are remembered too, so an unreadable picture is tried only once per test.
    auto known = pictures.find(name);
    if (known != pictures.end()) return known->second;
    Size size;
    // The indices below go up to 23, hence the length test. In a PNG the width and height follow
    // the 8-byte signature and the 8 bytes of the first chunk's length and type, high byte first:
    // 0, 0, 1, 244 reads as 256 + 244 = 500.
    if (auto bytes = files.Bytes(name); bytes && bytes->size() > 24) {
      const auto& b = *bytes;
      size.w = int(b[16] << 24 | b[17] << 16 | b[18] << 8 | b[19]);
      size.h = int(b[20] << 24 | b[21] << 16 | b[22] << 8 | b[23]);
    }
    return pictures[name] = size;
  }

  // The box a widget covers: its SIZE, else its picture (one frame of a five-frame strip).
  Size WidgetSize(pugi::xml_node widget) {
    if (pugi::xml_node size = widget.child("SIZE")) return ParseSize(size.child_value());
    const std::string type = widget.name();
    const char* texture = widget.attribute("TEXTURE").value();
    // Neither a SIZE nor a picture: the unknown size makes CheckLabels turn to the GUI's fallback
    // box.
    if (*texture == '\0') return {};
    Size size = PictureSize(texture);
    // A strip 500 px wide stands for a button 100 px wide. The other widget types keep the full
    // width of their picture.
    if (type == "BUTTON5" || type == "CHECKBOX") size.w /= 5;
    return size;
  }

  KAV::KCFont* FontOf(pugi::xml_node label) {
    auto found = textFonts.find(label.attribute("FONT").value());
    return found == textFonts.end() ? nullptr : found->second.font;
  }

  // Returns a text, not a width, so that CheckFit can measure it like any other and quote it in
  // its message. Most cases are fixed strings; the catalogue and trophy ones depend on the
  // language, and the name and trophy ones on the font, which must not be null there.
  std::wstring Widest(Fill fill, const std::string& language, KAV::KCFont* font, const Gui& gui) {
    switch (fill) {
      case Fill::Name: {
        // Stays 'W' if the font has no letter with a positive advance. The comparison is strict,
        // so among equally wide letters the first one met is kept. The result is that letter
        // twenty times over.
        wchar_t widest = L'W';
        unsigned advance = 0;
        for (const auto& [id, glyph] : font->glyphs)
          if (IsLetter(id) && glyph->xadvance > advance) {
            advance = glyph->xadvance;
            widest = wchar_t(id);
          }
        return std::wstring(20, widest);
      }
      case Fill::Coins: return L"999999";
      case Fill::Time: return L"99:59:59";
      case Fill::Score: return L"360/360";
      case Fill::Stars: return L"999";
      case Fill::Level: return L"16";
      case Fill::Lives: return L"5";
      case Fill::Count: return L"99";
      // A key without a text reads as empty here, and operator[] adds it to the map. Tests that
      // ask whether a key exists must therefore not run after this in the same fixture.
      case Fill::CatalogueName: return KAV::Utf8ToWide(strings[language][gui.cell.attribute("type").value()]);
      case Fill::CatalogueNote:
        return KAV::Utf8ToWide(strings[language][annotations[gui.cell.attribute("type").value()]]);
      case Fill::TrophyName: return WidestOf(trophyNames, language, font);
      case Fill::TrophyNote: return WidestOf(trophyNotes, language, font);
    }
    return {};
  }

  // The widest text of the keys in the font.
  std::wstring WidestOf(const std::set<std::string>& keys, const std::string& language, KAV::KCFont* font) {
    // Starts out empty, so an empty key set gives an empty text. On a tie the key that sorts first
    // wins.
    std::wstring widest;
    for (const std::string& key : keys) {
      const std::wstring text = KAV::Utf8ToWide(strings[language][key]);
      if (font->LineWidth(text) > font->LineWidth(widest)) widest = text;
    }
    return widest;
  }

  // "%d", "%s" (and their wide forms) replaced by the argument.
  static std::wstring FillTemplate(std::wstring text, const std::wstring& argument) {
    // Each search starts again from the beginning, so every occurrence is replaced: "%d / %d" with
    // "16" becomes "16 / 16". The argument must not contain a placeholder itself, or the loop
    // would never end.
    for (const wchar_t* spec : {L"%ls", L"%d", L"%s", L"%i", L"%u"})
      for (size_t at; (at = text.find(spec)) != std::wstring::npos;) text.replace(at, std::wcslen(spec), argument);
    return text;
  }

  // Every label of the GUI against its box; `parent` is the box of the widget it sits in.
  void CheckLabels(const Gui& gui, pugi::xml_node container, Size parent) {
    for (pugi::xml_node widget : container.children()) {
      // Skips comments and loose text between the widgets.
      if (widget.type() != pugi::node_element) continue;
      if (std::string(widget.name()) == "WLABEL") CheckLabel(gui, widget, parent);
      if (pugi::xml_node context = widget.child("CONTEXT")) {
        Size own = WidgetSize(widget);
        // Nested labels get the box of the widget directly around them. If its size is unknown
        // they get the GUI's fallback, not the box of a widget further out.
        CheckLabels(gui, context, own.Known() ? own : gui.fallback);
      }
    }
  }

  void CheckLabel(const Gui& gui, pugi::xml_node label, Size parent) {
    const int id = label.attribute("ID").as_int();
    const std::string where = gui.file + " label " + std::to_string(id);
    KAV::KCFont* font = FontOf(label);
    if (font == nullptr) return;  // reported by the font check
    // A SIZE element wins even when it doesn't parse; the label is then reported as having no box
    // instead of quietly taking its parent's.
    Size box = label.child("SIZE") ? ParseSize(label.child("SIZE").child_value()) : parent;
    if (!box.Known()) {
      ADD_FAILURE() << where << ": no box (no SIZE, no parent widget of known size, no background)";
      return;
    }
    const std::string key = label.attribute("TEXT").value();
    const auto filled = kFilled.find({gui.stem, id});
    const auto replaced = kReplaced.find({gui.stem, id});
    for (const char* language : kLanguages) {
      // The code's widest text, and the file's own text where it is a key (shown until the
      // code writes, or in turn with it).
      std::vector<std::wstring> texts;
      if (filled != kFilled.end()) texts.push_back(Widest(filled->second, language, font, gui));
      const std::string& shown = replaced != kReplaced.end() ? replaced->second : key;
      // Uses find, so an unknown key adds no entry and is simply not measured.
      // EveryLabelTextIsAKeyOfEveryStringsFileOrFilledByTheCode is the test that reports it.
      if (auto found = strings[language].find(shown); found != strings[language].end()) {
        std::wstring text = KAV::Utf8ToWide(found->second);
        if (text.find(L'%') != std::wstring::npos) {
          auto argument = kTemplates.find(shown);
          if (argument == kTemplates.end()) {
            ADD_FAILURE() << where << " (" << language << "): template \"" << shown << "\" with no widest argument known";
            continue;
          }
          // For "finish_title" the argument is Fill::Level, so the placeholder is measured as
          // "16".
          text = FillTemplate(text, Widest(argument->second, language, font, gui));
        }
        texts.push_back(text);
      }
      for (const std::wstring& text : texts) CheckFit(where, language, text, font, label, box);
    }
  }

  void CheckFit(const std::string& where, const char* language, const std::wstring& text, KAV::KCFont* font,
                pugi::xml_node label, Size box) {
    // The widest line decides the width and the number of lines the height. In a box of 300 by 80
    // with a LINE_HEIGHT of 30, two lines need 60 of the 64 px available and pass, while three
    // need 90 and fail.
    const std::vector<std::wstring> lines = Lines(text);
    unsigned width = 0;
    for (const std::wstring& line : lines) width = std::max(width, font->LineWidth(line));
    // `label` may also be a window's settings node, as in the test for the extra text; without a
    // LINE_HEIGHT the font's own line height applies.
    const unsigned lineHeight = label.attribute("LINE_HEIGHT") ? label.attribute("LINE_HEIGHT").as_uint() : font->lineHeight;
    const int height = int(lines.size() * lineHeight);
    // Negative for a box smaller than both margins. The width and height are compared as int so
    // that such a box fails, rather than turning into a huge unsigned number.
    const int roomW = box.w - 2 * kMargin, roomH = box.h - 2 * kMargin;
    EXPECT_LE(int(width), roomW) << where << " (" << language << ") \"" << KAV::WideToUtf8(text) << "\": " << width
                                 << " px wide, its box holds " << roomW;
    EXPECT_LE(height, roomH) << where << " (" << language << ") \"" << KAV::WideToUtf8(text) << "\": " << height
                             << " px high, its box holds " << roomH;
  }

  // Declared first and so destroyed last, after the nodes and font pointers in the members below.
  content::MountedResources files;
  KAV::KCFontList fontList;
  struct TextFont {
    std::string texture;
    KAV::KCFont* font = nullptr;
  };
  std::map<std::string, TextFont> textFonts;  // by font XML resource name
  // Language, then key, then the UTF-8 text.
  std::map<std::string, std::map<std::string, std::string>> strings;
  std::set<std::string> soundNames;
  std::map<std::string, std::string> annotations;  // store item -> annotation key
  std::set<std::string> trophyNames, trophyNotes;  // text keys
  std::map<std::string, Size> pictures;
  std::vector<std::string> listed;
  int stepWindows = 0;
  std::vector<Gui> guis;
};

TEST_F(ContentLook, TheChecksSeeEveryWindowOfTheListTheTutorialStepsAndTheCellsOfEveryKind) {
  std::set<std::string> stems;
  // The other tests loop over `guis` and would pass on an empty list. This one fails if a listed
  // window, a main kind of cell or the tutorial's steps were not collected.
  for (const Gui& gui : guis) stems.insert(gui.stem);
  for (const std::string& name : listed) EXPECT_TRUE(stems.count(Stem(name))) << name;
  for (const char* cells : {"pack", "pages", "shop_grid"}) EXPECT_TRUE(stems.count(cells)) << cells;
  EXPECT_GT(stepWindows, 0) << "no tutorial step window";
}

TEST_F(ContentLook, EveryLabelTextFitsItsBoxInEveryLanguage) {
  for (const Gui& gui : guis) CheckLabels(gui, gui.gui, gui.fallback);
}

// A question's extra text (a player's name, drawn by the code in the font its settings name)
// fits the question's background with the widest name.
TEST_F(ContentLook, AQuestionsExtraTextFitsItsBackgroundWithTheWidestName) {
  int checked = 0;
  for (const Gui& gui : guis) {
    if (!gui.window) continue;
    // The settings stand beside the GUI in the window, so they are reached through its parent. A
    // window that names no such font is skipped, and the count at the end makes sure that at least
    // one did.
    const pugi::xml_node settings = gui.gui.parent().child("settings");
    const std::string name = settings.attribute("font_extra_text").value();
    if (name.empty()) continue;
    KAV::KCFont* font = fontList.Find(name);
    ASSERT_NE(font, nullptr) << gui.file << ": no font \"" << name << "\"";
    ASSERT_TRUE(gui.fallback.Known()) << gui.file << ": no background";
    for (const char* language : kLanguages)
      CheckFit(gui.file + " extra text", language, Widest(Fill::Name, language, font, gui), font, settings, gui.fallback);
    ++checked;
  }
  EXPECT_GT(checked, 0);
}

TEST_F(ContentLook, EveryLabelTextIsAKeyOfEveryStringsFileOrFilledByTheCode) {
  for (const Gui& gui : guis)
    for (pugi::xpath_node found : gui.gui.select_nodes(".//WLABEL")) {
      const pugi::xml_node label = found.node();
      const int id = label.attribute("ID").as_int();
      // Only filled labels are excused. A label in kReplaced must still hold a valid key in its
      // file.
      if (kFilled.count({gui.stem, id})) continue;
      const std::string key = label.attribute("TEXT").value();
      for (const char* language : kLanguages)
        EXPECT_TRUE(strings[language].count(key))
            << gui.file << " label " << id << ": \"" << key << "\" is no key of " << language << " strings";
    }
}

TEST_F(ContentLook, EveryFontIsATextFontOfTheFontList) {
  ASSERT_FALSE(textFonts.empty());
  // Two queries, so that a widget naming an atlas but no font is caught as well; one with both
  // attributes is visited twice.
  for (const Gui& gui : guis)
    for (const char* path : {".//*[@FONT]", ".//*[@FONT_TEXTURE]"})
      for (pugi::xpath_node found : gui.gui.select_nodes(path)) {
        const pugi::xml_node widget = found.node();
        const std::string where = gui.file + " " + widget.name() + " " + widget.attribute("ID").value();
        auto font = textFonts.find(widget.attribute("FONT").value());
        if (font == textFonts.end()) {
          ADD_FAILURE() << where << ": font \"" << widget.attribute("FONT").value() << "\" is no text font of the list";
          continue;
        }
        EXPECT_EQ(widget.attribute("FONT_TEXTURE").value(), font->second.texture) << where << ": atlas of another font";
        EXPECT_NE(font->second.font, nullptr) << where;
      }
}

TEST_F(ContentLook, EveryColourIsAPaletteColour) {
  auto check = [](const std::string& where, pugi::xml_node node) {
    for (const char* attribute : {"FONT_COLOR", "FONT_SELECTED_COLOR", "START_COLOR", "END_COLOR"}) {
      // An absent attribute is fine, but one that is present and empty is reported, since
      // ColourRgb refuses it.
      if (!node.attribute(attribute)) continue;
      const auto rgb = ColourRgb(node.attribute(attribute).value());
      if (!rgb) {
        ADD_FAILURE() << where << ": " << attribute << " \"" << node.attribute(attribute).value() << "\" is no colour";
        continue;
      }
      EXPECT_TRUE(kPalette.count(*rgb)) << where << ": " << attribute << " #" << Hex(*rgb) << " is not in the palette";
    }
  };
  for (const Gui& gui : guis) {
    // The background is a sibling of the GUI, so the query below, which looks only at descendants,
    // would miss it.
    if (gui.window) check(gui.file + " background", gui.gui.parent().child("background"));
    for (pugi::xpath_node found : gui.gui.select_nodes(".//*"))
      check(gui.file + " " + found.node().name() + " " + found.node().attribute("ID").value(), found.node());
  }
}

TEST_F(ContentLook, EveryButtonIsAFiveFrameStripOfTheKit) {
  for (const Gui& gui : guis)
    for (pugi::xpath_node found : gui.gui.select_nodes(".//BUTTON5 | .//PAGE_NUMBER/BUTTONS/B")) {
      const std::string texture = found.node().attribute("TEXTURE").value();
      const std::string where = gui.file + " button " + found.node().attribute("ID").value() + " \"" + texture + "\"";
      EXPECT_TRUE(texture.size() > 10 && texture.compare(texture.size() - 10, 10, "_strip.png") == 0)
          << where << ": not a strip of the kit";
      const Size size = PictureSize(texture);
      // Ends the whole test at the first button without a readable picture, because the checks
      // after it need real numbers.
      ASSERT_TRUE(size.Known()) << where << ": no picture";
      EXPECT_EQ(size.w % 5, 0) << where << ": " << size.w << " px wide, not five frames";
      // A frame may be at most twice as high as it is wide. A 500 by 100 strip has frames 100 px
      // wide and a limit of 200. The same frames stacked, 100 by 500, would give a limit of 40 and
      // fail.
      EXPECT_LE(size.h, size.w / 5 * 2) << where << ": frames side by side, not stacked";
    }
}

TEST_F(ContentLook, AWindowHasAtMostOneCoralButtonItsMainAction) {
  for (const Gui& gui : guis) {
    if (!gui.window) continue;
    std::vector<std::string> coral;
    for (pugi::xpath_node found : gui.gui.select_nodes(".//BUTTON5"))
      if (Stem(found.node().attribute("TEXTURE").value()) == "button_strip") coral.push_back(found.node().attribute("ID").value());
    std::string ids;
    for (const std::string& id : coral) ids += " " + id;
    EXPECT_LE(coral.size(), 1u) << gui.file << ": coral buttons" << ids << "; the others of a window are teal or cream";
  }
}

TEST_F(ContentLook, EveryClickableControlOfAWindowClicksWithASoundOfTheSoundList) {
  // Stops here if the sound list came out empty or lacks the usual click, instead of failing once
  // for every control.
  ASSERT_TRUE(soundNames.count("buttonclick"));
  for (const Gui& gui : guis) {
    if (!gui.window) continue;
    // Should an id occur twice in the window's sounds, the later item counts.
    std::map<int, std::string> sounds;
    for (pugi::xml_node item : gui.gui.parent().child("sounds").children("item"))
      sounds[item.attribute("id").as_int()] = item.attribute("sound").value();
    // A page number's arrows answer with the widget's own id.
    for (pugi::xpath_node found : gui.gui.select_nodes(".//*[@ID]")) {
      const pugi::xml_node widget = found.node();
      if (!kClickable.count(widget.name())) continue;
      const int id = widget.attribute("ID").as_int();
      const std::string where = gui.file + " " + widget.name() + " " + std::to_string(id);
      auto sound = sounds.find(id);
      if (sound == sounds.end()) {
        ADD_FAILURE() << where << ": no \"sounds\" item";
        continue;
      }
      EXPECT_TRUE(soundNames.count(sound->second)) << where << ": sound \"" << sound->second << "\" is not in sound.xml";
    }
  }
}

}  // namespace

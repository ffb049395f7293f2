// Checks of the built Resources folder: the layout the game reads, every XML file in the form
// its reader expects, every picture, sound and font decodable and plausible.
#include "ContentFiles.h"
#include "MountedResources.h"
#include "engine/data/Localization.h"
#include "engine/data/StringTable.h"
#include "engine/render/Animation.h"
#include "engine/render/Cursor.h"
#include "engine/render/FontList.h"
#include "engine/render/Sprite.h"
#include "engine/render/Render.h"
#include "engine/resources/Repository.h"
#include "engine/resources/Resource.h"
#include "engine/runtime/TextConvert.h"
#include "engine/runtime/TextForms.h"
#include "engine/sound/Sound.h"
#include "support/RenderFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <set>
#include <string>

namespace {

namespace fs = std::filesystem;

// The Resources folder mounted through the engine's repository, as the game mounts it.
class Content : public ::testing::Test {
protected:
  void SetUp() override { files.Mount(); }
  void TearDown() override { files.Unmount(); }

  // A resource's document; a test failure names it when it is missing or broken.
  pugi::xml_node Root(const std::string& name) {
    // On failure an empty node is returned. pugixml answers questions to an empty node with empty
    // strings and no children, so the test goes on and fails in its checks instead of crashing.
    pugi::xml_document* doc = files.Xml(name);
    EXPECT_NE(doc, nullptr) << name;
    return doc ? doc->document_element() : pugi::xml_node();
  }

  content::MountedResources files;
};

// The same with a renderer, for the pictures.
class ContentPictures : public KAV::test::RenderFixture {
protected:
  // The mount lies inside the renderer's life: made after it here and taken down before it in
  // TearDown, so the mounted files do not outlast the renderer their textures were made with.
  void SetUp() override {
    RenderFixture::SetUp();
    files.Mount();
  }
  void TearDown() override {
    files.Unmount();
    RenderFixture::TearDown();
  }
  content::MountedResources files;
};

bool EndsWith(const std::string& s, const std::string& tail) {
  // The size is compared first because the subtraction is unsigned and would wrap for a string
  // shorter than the tail. "a.png" with ".png" compares the 4 characters from index 1.
  return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

// Reads key and value attributes of the direct children, whatever their element names. A repeated
// key keeps its last value, and an empty node gives an empty map.
std::map<std::string, std::string> ReadParams(pugi::xml_node parent) {
  std::map<std::string, std::string> out;
  for (pugi::xml_node c : parent.children()) out[c.attribute("key").value()] = c.attribute("value").value();
  return out;
}

TEST_F(Content, EveryBuiltFileExistsIsNamedWithoutBlanksAndIsFoundByTheRepository) {
  auto manifest = content::Manifest();
  // Without this an empty manifest would let the loop pass with nothing checked.
  ASSERT_FALSE(manifest.empty()) << "the content manifest is missing: is the content target built?";
  for (const auto& f : manifest) {
    EXPECT_TRUE(fs::is_regular_file(content::ResourcesDir() + "/" + f)) << f;
    // The blank is what parts group from file in a resource name, so a file name holding one could
    // not be split rightly.
    EXPECT_EQ(f.find(' '), std::string::npos) << f;
    EXPECT_NE(files.Find(content::MountedResources::NameOf(f)), nullptr) << f;
  }
}

TEST_F(Content, FilesTheGameOpensByNameArePresent) {
  const char* required[] = {
      "game.xml",
      "data data.xml",
      "data/en strings.xml",
      "data/ru strings.xml",
      "data/share/main/other sound.xml",
      "data/share/main/other gCursor.xml",
      "data/share/main/other editions.xml",
      "data/share/main/other screen_loading.xml",
      "data/share/font fonts.xml",
      "data/share/image/gui icon.png",
      "data/share/image/gui cursor.png",
  };
  for (const char* name : required) EXPECT_TRUE(files.Bytes(name).has_value()) << name;
}

TEST_F(Content, EveryXmlFileParsesThroughTheRepository) {
  int count = 0;
  for (const auto& f : content::Manifest()) {
    if (!EndsWith(f, ".xml")) continue;
    pugi::xml_document* doc = files.Xml(content::MountedResources::NameOf(f));
    ASSERT_NE(doc, nullptr) << f;
    EXPECT_TRUE(doc->document_element()) << f;
    ++count;
  }
  // Guards against a pass with hardly any file looked at, should the manifest lose its XML
  // entries.
  EXPECT_GT(count, 10);
}

TEST_F(Content, GameXmlHoldsTheKeysTheGameReads) {
  pugi::xml_node root = Root("game.xml");
  EXPECT_STREQ(root.name(), "game");
  auto params = ReadParams(root);
  for (const char* key : {"lang", "edition", "fullscreen", "company", "product"})
    EXPECT_TRUE(params.count(key)) << key;
  EXPECT_TRUE(fs::is_directory(content::ResourcesDir() + "/data/" + params["lang"])) << params["lang"];
  // The save folder is made of these two.
  for (const char* key : {"company", "product"}) {
    EXPECT_FALSE(params[key].empty());
    // Each of the two becomes part of a folder path, so a slash or backslash would add a level to
    // it.
    EXPECT_EQ(params[key].find_first_of("/\\ "), std::string::npos);
  }
}

// Entries are laid over one another in file order until the merged type equals the edition, so a
// later entry need only hold what it changes. With invented entries {type a, ad 1} and {type b,
// free 0}, edition b ends with type b, ad 1 and free 0. The order of the entries therefore
// matters, and those after the match are not read.
TEST_F(Content, EditionCascadeReachesTheChosenEditionWithEveryKey) {
  const std::string edition = ReadParams(Root("game.xml"))["edition"];
  std::map<std::string, std::string> merged;
  bool matched = false;
  for (pugi::xml_node entry : Root("data/share/main/other editions.xml").children()) {
    for (auto& [k, v] : ReadParams(entry)) merged[k] = v;
    if (merged["type"] == edition) {
      matched = true;
      break;
    }
  }
  ASSERT_TRUE(matched) << "no edition entry has type " << edition;
  const char* keys[] = {"type", "gameplay", "platform", "player", "pack_item", "trophies", "inapp", "ad",
                        "tutorial_postfix", "store", "leaderboard", "scenes", "gameplay_ad", "heart", "free",
                        "default_player", "unlock_pack_immediately", "pack_logic_stars", "run_if_url_lost",
                        "url_file", "run_if_exe_lost", "exe_file"};
  // Asked of the merged map, so a key may come from an earlier entry than the chosen one.
  for (const char* key : keys) EXPECT_TRUE(merged.count(key)) << key;
  // A desktop edition: the platform letter is none of O, I, A (which would take the system language).
  ASSERT_FALSE(merged["platform"].empty());
  EXPECT_EQ(std::string("OoIiAa").find(merged["platform"][0]), std::string::npos);
  // Nothing is opened at exit and no file is demanded at start-up.
  EXPECT_EQ(merged["url_file"], "");
  EXPECT_EQ(merged["exe_file"], "");

  // Two steps by name: the edition's "gameplay" value names a resource, and that resource's
  // "settings" value names the one whose attributes are checked.
  auto gameplay = ReadParams(Root(merged["gameplay"]));
  pugi::xml_node settings = Root(gameplay["settings"]);
  for (const char* a : {"sunime_one", "sunime_bonus", "max_hints"}) EXPECT_FALSE(settings.attribute(a).empty()) << a;
}

// A language's strings file read as the game reads it.
std::vector<std::pair<std::string, std::string>> ReadStrings(const content::MountedResources& files,
                                                             const std::string& lang) {
  // A vector of pairs, not a map, so that a key standing twice in the table's entries still shows
  // twice to the tests. The strings are copied out, as the table ends with this function.
  std::vector<std::pair<std::string, std::string>> rows;
  KAV::KCStringTable table;
  table.LoadWorkbook(files.Xml("data/" + lang + " strings.xml"));
  for (const auto& entry : table.entries) rows.push_back({entry->key, entry->text});
  return rows;
}

TEST_F(Content, EveryLanguageHasTheSameUniqueKeysAndNoEmptyText) {
  std::vector<std::string> langs;
  for (const auto& e : fs::directory_iterator(content::ResourcesDir() + "/data"))
    if (e.is_directory() && e.path().filename() != "share") langs.push_back(e.path().filename());
  // Directory order is unspecified. Sorting makes the same language the reference on each run and
  // keeps the failure messages comparable.
  std::sort(langs.begin(), langs.end());
  ASSERT_GE(langs.size(), 2u);
  std::set<std::string> first;
  for (const auto& lang : langs) {
    auto rows = ReadStrings(files, lang);
    ASSERT_FALSE(rows.empty()) << lang;
    std::set<std::string> keys;
    for (const auto& [k, t] : rows) {
      EXPECT_TRUE(keys.insert(k).second) << lang << ": repeated key " << k;
      // kValueNotLoaded is the marker an entry carries when its cell is absent, which is a
      // different case from a cell that is there but empty.
      EXPECT_NE(k, KAV::kValueNotLoaded) << lang << ": a row without a key";
      EXPECT_FALSE(t.empty()) << lang << ": " << k;
      EXPECT_NE(t, KAV::kValueNotLoaded) << lang << ": " << k << " has no text cell";
    }
    for (const char* k : {"window_title", "m_notification_health"}) EXPECT_TRUE(keys.count(k)) << lang << " " << k;
    // The first language's keys become the reference. Rows were asserted to be present, so first
    // is no longer empty after one round and later languages are compared with it.
    if (first.empty()) first = keys;
    else EXPECT_EQ(keys, first) << lang;
  }
}

// Translators open these files in a spreadsheet program: the instruction that makes it
// one, every row a key and a text as plain strings, no gaps and no rich text.
TEST_F(Content, StringsFilesKeepTheFormSpreadsheetProgramsOpen) {
  for (const char* lang : {"en", "ru"}) {
    SCOPED_TRACE(lang);
    auto bytes = files.Bytes(std::string("data/") + lang + " strings.xml");
    ASSERT_TRUE(bytes.has_value());
    pugi::xml_document doc;
    // pugixml drops processing instructions by default. parse_pi keeps them, or the search on the
    // next line would find nothing.
    ASSERT_TRUE(doc.load_buffer(bytes->data(), bytes->size(), pugi::parse_default | pugi::parse_pi));
    pugi::xml_node pi = doc.find_child([](pugi::xml_node n) { return n.type() == pugi::node_pi; });
    EXPECT_STREQ(pi.name(), "mso-application");
    EXPECT_STREQ(pi.value(), "progid=\"Excel.Sheet\"");
    pugi::xml_node workbook = doc.child("Workbook");
    EXPECT_STREQ(workbook.attribute("xmlns").value(), "urn:schemas-microsoft-com:office:spreadsheet");
    EXPECT_STREQ(workbook.attribute("xmlns:ss").value(), "urn:schemas-microsoft-com:office:spreadsheet");
    pugi::xml_node table = workbook.child("Worksheet").child("Table");
    ASSERT_TRUE(table.child("Row"));
    // Walks every child of the table, not just the rows, so any other element there fails the name
    // check.
    for (pugi::xml_node row : table.children()) {
      const std::string key = row.first_child().child("Data").child_value();
      SCOPED_TRACE(key);
      EXPECT_STREQ(row.name(), "Row");
      // In this format ss:Index moves a row or cell to a given position and leaves a gap before
      // it, so neither may carry it.
      EXPECT_FALSE(row.attribute("ss:Index"));
      int cells = 0;
      for (pugi::xml_node cell : row.children()) {
        ++cells;
        EXPECT_STREQ(cell.name(), "Cell");
        EXPECT_FALSE(cell.attribute("ss:Index"));
        pugi::xml_node data = cell.first_child();
        EXPECT_STREQ(data.name(), "Data");
        EXPECT_STREQ(data.attribute("ss:Type").value(), "String");
        // First and last child being equal means at most one child. The next check then demands
        // that it is plain text, which rules out both an empty cell and formatted text in nested
        // elements.
        EXPECT_EQ(data.first_child(), data.last_child());
        EXPECT_EQ(data.first_child().type(), pugi::node_pcdata);
      }
      EXPECT_EQ(cells, 2);
    }
  }
}

TEST_F(Content, TheLanguageOfGameXmlIsFoundAsTheGameMountsTheFolders) {
  const std::string lang = ReadParams(Root("game.xml"))["lang"];
  ASSERT_EQ(lang, "en");
  // Read through the fixture's full mount before the global repository is swapped, to serve as the
  // expected table below.
  const auto shipped = ReadStrings(files, lang);
  ASSERT_FALSE(shipped.empty());
  // The configuration mounts the main folder and "data" only; the language folder is
  // the localisation's to mount.
  KAV::KCRepository* all = KAV::gRepository;
  // A second repository stands in for the global one so that only the two groups below are
  // mounted. The fixture has everything mounted and would hide a language folder that nobody
  // loads.
  KAV::KCRepository own;
  KAV::gRepository = &own;
  ASSERT_EQ(own.LoadMain(), 1);
  ASSERT_EQ(own.LoadGroup("data"), 1);
  {
    // The block ends the lives of the localisation and the tables before own.CollectUnused runs
    // and before own itself goes.
    KAV::KCLocalization localization;
    localization.basePath = "data/";
    localization.currentLanguage = localization.defaultLanguage = lang;
    // An empty name asks for the current language, set to "en" just above. The call must mount
    // "data/en" itself, as the group check below confirms.
    pugi::xml_document* document = localization.SetLanguage("");
    EXPECT_EQ(localization.loadedLanguage, "en");
    EXPECT_NE(own.FindGroup("data/en"), nullptr);
    KAV::KCStringTable table;
    // LoadWorkbook returns the number of rows it took, so a short read is caught here even before
    // the texts are compared.
    EXPECT_EQ(table.LoadWorkbook(document), int(shipped.size()));
    for (const auto& [key, text] : shipped) EXPECT_EQ(table.Find(key), text) << key;

    KAV::KCStringTable russian;
    russian.LoadWorkbook(localization.SetLanguage("ru"));
    EXPECT_EQ(localization.loadedLanguage, "ru");
    // Changing language must drop the old folder, not add a second one. The English table is still
    // asked on the next line, so it has to answer without its group.
    EXPECT_EQ(own.FindGroup("data/en"), nullptr);
    EXPECT_NE(russian.Find("window_title"), table.Find("window_title"));
    // A language the game does not ship falls back to the one of game.xml.
    localization.SetLanguage("xx");
    EXPECT_EQ(localization.loadedLanguage, "en");
  }
  own.CollectUnused();
  // own is a local of this test, so the global pointer must be back on the fixture's repository
  // before the function ends.
  KAV::gRepository = all;
}

struct SoundDef {
  std::string group, name, path;
  // Taken from the attribute named "streamed", where true stands for a sound decoded whole at
  // loading; false, also the result when the attribute is absent, stands for one decoded while it
  // plays.
  bool whole = false;
};

std::vector<SoundDef> ReadSounds(const content::MountedResources& files) {
  std::vector<SoundDef> out;
  pugi::xml_document* doc = files.Xml("data/share/main/other sound.xml");
  // A missing file or another root element gives an empty list, so callers check that the list is
  // not empty before trusting a loop over it.
  if (!doc || std::string(doc->document_element().name()) != "sound") return out;
  for (pugi::xml_node g : doc->document_element().children())
    for (pugi::xml_node s : g.children())
      out.push_back({g.attribute("name").value(), s.attribute("name").value(), s.attribute("path").value(),
                     s.attribute("streamed").as_bool()});
  return out;
}

TEST_F(Content, EverySoundTheGamePlaysIsDefined) {
  std::set<std::string> effects, music;
  // Only the group "sounds" counts as effects; a sound of any other group goes to the music set.
  for (const auto& s : ReadSounds(files)) (s.group == "sounds" ? effects : music).insert(s.name);
  // Played by name by the level scene, the level end, the hints and the windows.
  for (const char* name : {"levelshow", "levelwin", "levelloose", "fulltileclick", "emptytileclick", "errorclick",
                           "hint", "buttonclick", "pageslide", "coins", "trophy"})
    EXPECT_TRUE(effects.count(name)) << name;
  EXPECT_FALSE(music.empty());
}

TEST_F(Content, EverySoundOpensInTheSoundCodeAsStereoOfAPlausibleLengthAndLevel) {
  auto sounds = ReadSounds(files);
  ASSERT_FALSE(sounds.empty());
  for (const auto& s : sounds) {
    SCOPED_TRACE(s.group + "/" + s.name);
    auto bytes = files.Bytes(s.path);
    ASSERT_TRUE(bytes.has_value()) << s.path;
    // The engine's own decoder, as the sound library opens it (no device: nothing plays).
    KAV::KCSound sound;
    // Opened in the way its definition asks for, whole or not, so both paths of the decoder are
    // exercised by the shipped files.
    ASSERT_EQ(sound.Open(bytes->data(), bytes->size(), s.whole), 1);
    EXPECT_EQ(sound.GetChannels(), 2);
    EXPECT_EQ(sound.GetSampleRate(), 44100);
    // A second decoder gives the length to compare with and the levels, which KCSound is not asked
    // for here.
    auto audio = content::DecodeOgg(*bytes);
    ASSERT_TRUE(audio.has_value());
    EXPECT_NEAR(sound.GetLength(), audio->seconds, 1e-6);
    // Stereo is never placed in space by OpenAL, so effects sound the same wherever the listener is.
    EXPECT_EQ(audio->channels, 2);
    EXPECT_EQ(audio->rate, 44100);
    // Peaks are on the 16-bit scale, whose top is 32767: 3000 is about a tenth of it, and 32700
    // leaves a small margin below full scale.
    EXPECT_GT(audio->peak, 3000) << "too quiet";
    EXPECT_LT(audio->peak, 32700) << "clipped";
    // No click at either end: the first frame starts near silence and the last 10 ms have
    // faded out (a sound cut before its release ends on a step); no DC offset.
    EXPECT_LT(audio->first, 1000) << "starts with a click";
    EXPECT_LT(audio->endPeak, 400) << "ends with a click";
    EXPECT_LT(std::abs(audio->mean), 0.005) << "DC offset";
    // The group decides the limits: music must last at least a minute and not be decoded whole,
    // which would keep all its samples in memory; an effect must be whole and last between 0.05
    // and 5 seconds.
    if (s.group == "music") {
      EXPECT_FALSE(s.whole) << "music is decoded while it plays";
      EXPECT_GE(audio->seconds, 60.0);
      EXPECT_GT(audio->rms, 0.05);
    } else {
      EXPECT_TRUE(s.whole) << "effects are decoded whole when loaded";
      EXPECT_GT(audio->seconds, 0.05);
      EXPECT_LT(audio->seconds, 5.0);
    }
  }
}

TEST_F(Content, SoundArchiveHoldsExactlyTheDefinedFilesAndNoFolders) {
  std::set<std::string> expected;
  for (const auto& s : ReadSounds(files)) {
    // The prefix ends in the blank that parts archive from entry, so the next line can cut at the
    // first blank: "data/share/sound.zip a.ogg" would leave "a.ogg".
    ASSERT_EQ(s.path.rfind("data/share/sound.zip ", 0), 0u) << s.path;
    expected.insert(s.path.substr(s.path.find(' ') + 1));
  }
  auto entries = content::ListZip(content::ResourcesDir() + "/data/share/sound.zip");
  ASSERT_TRUE(entries.has_value());
  // Equality of the sets works both ways: a defined sound missing from the archive fails, and so
  // does an entry no sound uses, folder entries included. Two sounds may share one file, as they
  // fall together in the set.
  EXPECT_EQ(std::set<std::string>(entries->begin(), entries->end()), expected);
}

TEST_F(ContentPictures, EveryPictureLoadsAsARealTexture) {
  int count = 0;
  for (const auto& f : content::Manifest()) {
    if (!EndsWith(f, ".png")) continue;
    // The expected size comes from the file on disk through the test's own decoder, while the
    // texture below goes through the repository and the engine.
    auto bytes = content::ReadFile(content::ResourcesDir() + "/" + f);
    ASSERT_TRUE(bytes.has_value()) << f;
    auto image = content::DecodeImage(*bytes);
    ASSERT_TRUE(image.has_value()) << f;
    KAV::KSTextureRecord* texture = KAV::GetTexture(files.Find(content::MountedResources::NameOf(f)));
    ASSERT_NE(texture, nullptr) << f;
    // A picture that cannot be loaded yields the default texture and not null, so the null check
    // alone would miss it.
    EXPECT_NE(texture, render().defaultTexture) << f << " fell back to the default texture";
    EXPECT_EQ(texture->width, image->width) << f;
    EXPECT_EQ(texture->height, image->height) << f;
    ++count;
  }
  EXPECT_GT(count, 10);
}

TEST_F(ContentPictures, GameCursorLoadsWithItsPicture) {
  KAV::KCCursor cursor;
  ASSERT_TRUE(cursor.LoadXml("data/share/main/other gCursor.xml"));
  ASSERT_NE(cursor.sprite, nullptr);
  // The sprite's texture is looked at between acquire and release; the two calls must stay paired.
  cursor.sprite->AcquireTexture();
  EXPECT_NE(cursor.sprite->texture, render().defaultTexture);
  cursor.sprite->ReleaseTexture();
}

// The loading screen as the loader builds it from its XML, drawn and read back.
TEST_F(ContentPictures, LoadingScreenDrawsBackgroundLogoAndSpinnerWhereItsXmlSays) {
  pugi::xml_document* doc = files.Xml("data/share/main/other screen_loading.xml");
  ASSERT_NE(doc, nullptr);
  pugi::xml_node root = doc->document_element();
  KAV::G_SPRITE background(root.child("background")), logo(root.child("logo"));
  KAV::G_ANIMATION spinner;
  spinner.Reset();
  ASSERT_TRUE(spinner.LoadXml(root.child("animation")));
  // The cast gives all three pointers one type, without which the braced list would not compile.
  // Real textures are demanded before drawing, so that a missing picture is reported by name and
  // not as a wrong pixel.
  for (KAV::G_SPRITE* s : {&background, &logo, static_cast<KAV::G_SPRITE*>(&spinner)}) {
    s->AcquireTexture();
    ASSERT_TRUE(s->HasRealTexture()) << s->textureName;
  }
  EXPECT_FLOAT_EQ(background.width, 1024);
  EXPECT_FLOAT_EQ(background.height, 768);
  // A frame of 64 by 64 in a 4 by 2 grid means a sheet of 256 by 128; the loader must set the size
  // of one frame and not of the sheet.
  EXPECT_FLOAT_EQ(spinner.width, 64) << "one frame of the 4 x 2 sheet";
  EXPECT_FLOAT_EQ(spinner.height, 64);

  // Black lies outside the tolerance of all three colours tested, so an undrawn picture cannot
  // pass for a drawn one. The background goes first, as it would cover the other two.
  Begin(0xFF000000);
  background.Draw();
  logo.Draw();
  spinner.Draw();
  // Compares channel by channel within a tolerance, because filtering and blending may shift a
  // colour slightly. The top byte, alpha, is not compared.
  auto near = [](uint32_t argb, int r, int g, int b, int tolerance) {
    int pr = (argb >> 16) & 255, pg = (argb >> 8) & 255, pb = argb & 255;
    return std::abs(pr - r) <= tolerance && std::abs(pg - g) <= tolerance && std::abs(pb - b) <= tolerance;
  };
  // A corner of the night background, a painted cell of the logo's heart, the top dot of the
  // spinner's first frame (sun yellow).
  EXPECT_TRUE(near(Pixel(4, 4), 0x26, 0x30, 0x4B, 12)) << std::hex << Pixel(4, 4);
  // The point is 31 right of and 77 below the logo's top left corner at (232, 220), that is (263,
  // 297). Moving or resizing the logo in the XML means changing these numbers.
  EXPECT_TRUE(near(Pixel(512 - 280 + 31, 320 - 100 + 77), 0xFF, 0x96, 0x6D, 16)) << std::hex << Pixel(263, 297);
  // The dot sits 20 pixels above the spinner's centre at (512, 560), so the point is (512, 540).
  // This holds only for the first frame, the one shown when no time has passed since loading.
  EXPECT_TRUE(near(Pixel(512, 560 - 20), 0xFF, 0xD1, 0x66, 16)) << std::hex << Pixel(512, 540);
  End();
  for (KAV::G_SPRITE* s : {&background, &logo, static_cast<KAV::G_SPRITE*>(&spinner)}) s->ReleaseTexture();
}

TEST_F(Content, CursorPointsWithItsTopLeftCorner) {
  std::string file = Root("data/share/main/other gCursor.xml").child_value("file");
  auto bytes = files.Bytes(file);
  ASSERT_TRUE(bytes.has_value()) << file;
  auto image = content::DecodeImage(*bytes);
  ASSERT_TRUE(image.has_value());
  EXPECT_LE(image->width, 64);
  // The hot spot is the picture's top-left pixel: the outline's point is drawn there, so
  // the click lands where the player sees the tip.
  EXPECT_GT(image->Alpha(0, 0), 100) << "the tip is not on the hot spot";
  EXPECT_GT(image->Alpha(1, 1), 200);
  EXPECT_GT(image->Alpha(2, 3), 200);
  EXPECT_EQ(image->Alpha(image->width - 2, 1), 0);      // nothing at the top right
  EXPECT_EQ(image->Alpha(1, image->height - 1), 0);     // nor at the bottom left
}

// Pictures drawn free-standing over other things keep a clear outermost ring, so nothing of
// them is cut off at their edge (full-screen cards, repeated tiles and the cursor, whose tip
// is its corner, excepted; the spinner's sheet is checked frame by frame).
TEST_F(Content, FreeStandingPicturesAreNotCutAtTheirEdges) {
  // Backgrounds, tiles and the pieces of repeated or joined pictures run to their edges.
  std::set<std::string> edgeToEdge = {"loading_bg.png", "splash.png", "fade_cover.png", "menu_bg.png", "sidebar_bg.png", "shop_bg.png", "ear_tile.png", "ear_line.png",
                                      "cursor.png", "block5x5.png", "highlight.png", "clue_strip.png",
                                      "clue_stick.png", "clue_stick_block.png"};
  // Each code makes a name such as "frame_ul.png". The eight are the corners and sides of one
  // frame, which must meet without a gap.
  for (const char* piece : {"ul", "up", "ur", "lt", "rt", "dl", "dn", "dr"})
    edgeToEdge.insert(std::string("frame_") + piece + ".png");
  // The in-level cards: a card on a full-screen dim.
  for (const char* card : {"start", "menu", "finish", "question", "question_wide"}) edgeToEdge.insert(std::string("card_") + card + ".png");
  pugi::xml_node grid = Root("data/share/main/other screen_loading.xml").child("animation").child("ANIMATION");
  int cols = 1, rows = 1;
  // Both numbers must be read, since they divide the spinner's sheet into frames further down.
  ASSERT_EQ(std::sscanf(grid.attribute("grid").value(), "%d %d", &cols, &rows), 2);
  int checked = 0;
  for (const auto& f : content::Manifest()) {
    const std::string dir = "data/share/image/gui/";
    if (f.rfind(dir, 0) != 0 || !EndsWith(f, ".png")) continue;
    const std::string name = f.substr(dir.size());
    if (edgeToEdge.count(name)) continue;
    auto image = content::DecodeImage(*content::ReadFile(content::ResourcesDir() + "/" + f));
    ASSERT_TRUE(image.has_value()) << f;
    // The spinner's sheet is measured frame by frame, since a frame cut at an inner border would
    // not show on the sheet's outer edge. A sheet of 256 by 128 with grid "4 2" gives frames of 64
    // by 64; any other picture is a single frame of its full size.
    const int fw = name == "spinner.png" ? image->width / cols : image->width;
    const int fh = name == "spinner.png" ? image->height / rows : image->height;
    int worst = 0, wx = 0, wy = 0;
    auto look = [&](int x, int y) {
      // Keeps the strongest alpha seen and where it was, so that one message per picture names the
      // worst pixel instead of one for each pixel over the limit.
      if (image->Alpha(x, y) > worst) worst = image->Alpha(x, y), wx = x, wy = y;
    };
    for (int y0 = 0; y0 + fh <= image->height; y0 += fh)
      for (int x0 = 0; x0 + fw <= image->width; x0 += fw) {
        // Top and bottom rows here, left and right columns in the next loop; the corners are
        // looked at twice, which does no harm to a maximum.
        for (int x = x0; x < x0 + fw; ++x) look(x, y0), look(x, y0 + fh - 1);
        for (int y = y0; y < y0 + fh; ++y) look(x0, y), look(x0 + fw - 1, y);
      }
    // An alpha of up to 8 out of 255 is let through, as the faint end of a soft edge cannot be
    // seen.
    EXPECT_LE(worst, 8) << name << " is cut at (" << wx << ", " << wy << ")";
    ++checked;
  }
  EXPECT_GE(checked, 5);
}

TEST_F(Content, LoadingScreenAndSideBarPicturesExist) {
  pugi::xml_node root = Root("data/share/main/other screen_loading.xml");
  for (const char* part : {"background", "logo", "animation"}) {
    std::string file = root.child(part).child_value("FILE");
    auto bytes = files.Bytes(file);
    ASSERT_TRUE(bytes.has_value()) << part << ": " << file;
    ASSERT_TRUE(content::DecodeImage(*bytes).has_value()) << file;
  }
  // The animation's grid splits its sheet into whole frames.
  auto sheet = content::DecodeImage(*files.Bytes(root.child("animation").child_value("FILE")));
  int cols = 0, rows = 0;
  ASSERT_EQ(std::sscanf(root.child("animation").child("ANIMATION").attribute("grid").value(), "%d %d", &cols, &rows), 2);
  // Must come before the two remainders below, which would divide by zero if a count were 0.
  ASSERT_GT(cols * rows, 0);
  EXPECT_EQ(sheet->width % cols, 0);
  EXPECT_EQ(sheet->height % rows, 0);
  // The sheet may have spare cells at its end, but an animation with more frames than cells would
  // run past the sheet.
  EXPECT_LE(root.child("animation").child("ANIMATION").attribute("frames").as_int(), cols * rows);
  // Splashes are plain paths below Resources.
  pugi::xml_node splashes = root.child("splashes");
  ASSERT_TRUE(splashes);
  // The timing attributes are plain numbers (an empty one would read as 0 and skip the card);
  // the back colour is "a r g b" and opaque, so each card hides what is drawn before it.
  EXPECT_GT(splashes.attribute("time_per_splash").as_float(), 0.5f);
  EXPECT_GT(splashes.attribute("time_fade").as_float(), 0.0f);
  // The start values tell whether anything was parsed: if ParseColor leaves the colour alone, b, g
  // and r are still 1, 2 and 3, which the check below looks for.
  KAV::KS_COLOR back{1, 2, 3, 4};
  KAV::ParseColor(splashes.attribute("back_color").value(), back);
  EXPECT_EQ(back.a, 255) << splashes.attribute("back_color").value();
  EXPECT_FALSE(back.b == 1 && back.g == 2 && back.r == 3) << "back_color is not four numbers";
  for (pugi::xml_node s : splashes.children())
    EXPECT_TRUE(fs::is_regular_file(content::ResourcesDir() + "/" + s.child_value("FILE"))) << s.child_value("FILE");

  pugi::xml_node data = Root("data data.xml");
  for (const char* ear : {"ear_tile", "ear_line"}) {
    std::string file = data.child("ear").child(ear).child_value("FILE");
    EXPECT_TRUE(files.Bytes(file).has_value()) << ear << ": " << file;
  }
}

// A glyph's place in the atlas in pixels. The right and bottom edges are exclusive: x 10 with w 8
// covers columns 10 to 17.
struct Rect {
  int x, y, w, h;
};

// Goes through each font in three passes. The glyph rectangles are marked in a map of the atlas,
// then each pixel is held against that map, and last the ring round each glyph is checked. The
// character set and the kernings follow.
TEST_F(Content, EveryFontIsAWhiteAtlasWithSeparatedGlyphsAndKnownKernings) {
  pugi::xml_node list = Root("data/share/font fonts.xml");
  ASSERT_STREQ(list.name(), "fonts");
  std::set<unsigned> lineHeights;
  int fonts = 0;
  for (pugi::xml_node entry : list.children()) {
    std::string name = entry.attribute("name").value();
    SCOPED_TRACE(name);
    ++fonts;
    pugi::xml_node font = Root(entry.attribute("xml").value());
    ASSERT_STREQ(font.name(), "font");
    auto bytes = files.Bytes(entry.attribute("texture").value());
    ASSERT_TRUE(bytes.has_value());
    auto atlas = content::DecodeImage(*bytes);
    ASSERT_TRUE(atlas.has_value());

    EXPECT_FALSE(font.child("info").attribute("face").empty());
    pugi::xml_node common = font.child("common");
    EXPECT_EQ(common.attribute("scaleW").as_int(), atlas->width);
    EXPECT_EQ(common.attribute("scaleH").as_int(), atlas->height);
    // A power of two has a single bit set, so it shares none with the number below it: 512 & 511
    // is 0, while 500 & 499 is 496.
    EXPECT_EQ(atlas->width & (atlas->width - 1), 0) << "power of two";
    EXPECT_EQ(atlas->height & (atlas->height - 1), 0) << "power of two";
    unsigned lineHeight = common.attribute("lineHeight").as_uint();
    EXPECT_GT(lineHeight, 0u);
    EXPECT_GT(common.attribute("base").as_uint(), 0u);
    lineHeights.insert(lineHeight);

    std::map<unsigned, Rect> glyphs;
    // One flag per atlas pixel, row by row, set where a glyph's rectangle lies. The overlap, stray
    // pixel and ring checks all read it.
    std::vector<bool> covered(static_cast<size_t>(atlas->width) * atlas->height, false);
    for (pugi::xml_node c : font.child("chars").children("char")) {
      unsigned id = c.attribute("id").as_uint();
      Rect r{c.attribute("x").as_int(), c.attribute("y").as_int(), c.attribute("width").as_int(),
             c.attribute("height").as_int()};
      // Zero-sized glyphs are recorded too, before the skip below, because the space and the
      // kernings are looked up in this map.
      EXPECT_TRUE(glyphs.emplace(id, r).second) << "repeated glyph " << id;
      EXPECT_FALSE(c.attribute("xadvance").empty());
      if (r.w == 0 || r.h == 0) continue;
      // These four limits leave one pixel free on every side. The ring loops here and further down
      // index the map at x - 1 and x + w, and would leave it or land in the next row without them.
      ASSERT_GE(r.x, 1);
      ASSERT_GE(r.y, 1);
      ASSERT_LT(r.x + r.w, atlas->width) << id;
      ASSERT_LT(r.y + r.h, atlas->height) << id;
      // A one-pixel clear ring around every glyph: linear filtering never picks up a neighbour.
      for (int y = r.y - 1; y <= r.y + r.h; ++y)
        for (int x = r.x - 1; x <= r.x + r.w; ++x) {
          size_t i = static_cast<size_t>(y) * atlas->width + x;
          bool inside = x >= r.x && x < r.x + r.w && y >= r.y && y < r.y + r.h;
          if (inside) {
            // Stops at the first shared pixel, as two overlapping rectangles would otherwise give
            // a failure for each one.
            ASSERT_FALSE(covered[i]) << "glyph " << id << " overlaps another";
            covered[i] = true;
          }
        }
    }
    size_t stray = 0, grey = 0;
    for (int y = 0; y < atlas->height; ++y)
      for (int x = 0; x < atlas->width; ++x) {
        size_t i = static_cast<size_t>(y) * atlas->width + x;
        const uint8_t* p = &atlas->rgba[i * 4];
        // Ink outside every rectangle would never be drawn as part of its own glyph. A pixel with
        // alpha 0 may have any colour, so both counts pass over it.
        if (!covered[i] && p[3] != 0) ++stray;
        if (p[3] != 0 && (p[0] != 255 || p[1] != 255 || p[2] != 255)) ++grey;
      }
    EXPECT_EQ(stray, 0u) << "coverage outside the glyph rectangles";
    EXPECT_EQ(grey, 0u) << "glyphs are white; the alpha is the coverage";
    // Rings: no covered pixel touches another glyph's rectangle.
    for (const auto& [id, r] : glyphs) {
      // Done in a second pass because a glyph placed later can land in the ring of an earlier one,
      // which is known only when all are marked.
      if (r.w == 0) continue;
      // The rows above and below, corners included. Neighbours may share one clear line: with x 10
      // and w 8 the ring is columns 9 and 18, so the next glyph may begin at 19.
      for (int x = r.x - 1; x <= r.x + r.w; ++x)
        for (int y : {r.y - 1, r.y + r.h})
          EXPECT_FALSE(covered[static_cast<size_t>(y) * atlas->width + x]) << "glyph " << id << " has no padding";
      for (int y = r.y; y < r.y + r.h; ++y)
        for (int x : {r.x - 1, r.x + r.w})
          EXPECT_FALSE(covered[static_cast<size_t>(y) * atlas->width + x]) << "glyph " << id << " has no padding";
    }

    ASSERT_TRUE(glyphs.count(' ')) << "the space is always present";
    // The space has no picture, only an advance, so its rectangle is empty but it must still move
    // the pen.
    EXPECT_EQ(glyphs[' '].w, 0);
    EXPECT_GT(font.child("chars").find_child_by_attribute("char", "id", "32").attribute("xadvance").as_int(), 0);
    for (unsigned c = '0'; c <= '9'; ++c) EXPECT_TRUE(glyphs.count(c)) << c;
    // The clue font prints the board's numbers, so the digits and the space are enough for it.
    if (name != "clue") {
      for (unsigned c = 0x21; c <= 0x7E; ++c) EXPECT_TRUE(glyphs.count(c)) << c;
      // The Russian letters from capital A to small ya. The letter io lies outside this range in
      // both cases, so the next line asks for it, along with e acute, u umlaut, the ellipsis, the
      // long dash and the angle quotes.
      for (unsigned c = 0x410; c <= 0x44F; ++c) EXPECT_TRUE(glyphs.count(c)) << c;
      for (unsigned c : {0x401u, 0x451u, 0xE9u, 0xFCu, 0x2026u, 0x2014u, 0xABu, 0xBBu}) EXPECT_TRUE(glyphs.count(c)) << c;
    }

    int kerningCount = 0;
    std::map<std::pair<unsigned, unsigned>, int> kernings;
    for (pugi::xml_node k : font.child("kernings").children("kerning")) {
      unsigned first = k.attribute("first").as_uint(), second = k.attribute("second").as_uint();
      EXPECT_TRUE(glyphs.count(first) && glyphs.count(second)) << first << "," << second;
      // A pair with amount 0 would move nothing and only add to the table.
      EXPECT_NE(k.attribute("amount").as_int(), 0);
      kernings[{first, second}] = k.attribute("amount").as_int();
      ++kerningCount;
    }
    if (name != "clue") {
      EXPECT_GT(kerningCount, 50);
      // The extra parentheses are needed: braces do not shield a comma from the preprocessor,
      // which would split the macro's argument there. A pair missing from the map reads as 0 and
      // fails the check.
      EXPECT_LT((kernings[{'A', 'V'}]), 0) << "A and V move together";
    }
  }
  EXPECT_GE(fonts, 3);
  // Counts different heights, so fonts that repeat one size do not help.
  EXPECT_GE(lineHeights.size(), 3u) << "at least a small, a medium and a big size";
}

// The fonts as the game loads them: the fonts file through the engine's font list over the
// whole mounted Resources folder, each font's atlas a real texture, and every text the game
// holds, in every language, printable with every text font.
TEST_F(ContentPictures, EveryFontLoadsThroughTheFontListAndCoversEveryText) {
  pugi::xml_document* listDoc = files.Xml("data/share/font fonts.xml");
  ASSERT_NE(listDoc, nullptr);
  KAV::KCFontList list;
  ASSERT_TRUE(list.LoadXml("data/share/font fonts.xml"));
  size_t entries = 0;
  for (pugi::xml_node entry : listDoc->child("fonts").children()) {
    ++entries;
    const std::string name = entry.attribute("name").value();
    SCOPED_TRACE(name);
    KAV::KCFont* font = list.Find(name);
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(font->loaded, 1);
    // An assertion, since the sizes compared next would otherwise be those of the default texture.
    ASSERT_NE(font->texture, render().defaultTexture) << "the atlas fell back to the default texture";
    EXPECT_EQ(unsigned(font->texture->width), font->scaleW);
    EXPECT_EQ(unsigned(font->texture->height), font->scaleH);
    EXPECT_EQ(font->Capacity(), KAV::KCFontList::kFontCapacity);
    pugi::xml_document* xml = files.Xml(entry.attribute("xml").value());
    ASSERT_NE(xml, nullptr);
    const pugi::xml_node chars = xml->document_element().child("chars");
    // The loader must keep every glyph of the file; a font that took only part of them would show
    // here before any text is tried.
    EXPECT_EQ(font->glyphs.size(), size_t(std::distance(chars.children().begin(), chars.children().end())));
    EXPECT_GT(font->LineWidth(L"0123456789"), 0u);
  }
  // The engine's list is keyed by name, so two entries of one name leave it shorter than the file.
  EXPECT_EQ(list.fonts.size(), entries) << "a name is listed twice";

  std::vector<std::string> langs;
  for (const auto& e : fs::directory_iterator(content::ResourcesDir() + "/data"))
    if (e.is_directory() && e.path().filename() != "share") langs.push_back(e.path().filename());
  std::sort(langs.begin(), langs.end());
  ASSERT_FALSE(langs.empty());
  for (const auto& lang : langs)
    for (const auto& [key, text] : ReadStrings(files, lang)) {
      // Widened first so that a letter of several UTF-8 bytes is looked up as one code and not
      // byte by byte.
      const std::wstring wide = KAV::Utf8ToWide(text);
      for (const auto& [name, font] : list.fonts) {
        if (name == "clue") continue;  // the board's numbers only
        for (wchar_t c : wide) {
          // A line break only moves to the next line, so no font needs a glyph for it.
          if (c == L'\n') continue;
          EXPECT_NE(font->FindGlyph(unsigned(c)), nullptr)
              << lang << " " << key << ": font " << name << " has no glyph U+" << std::hex << unsigned(c);
        }
        EXPECT_GT(font->LineWidth(wide), 0u) << lang << " " << key << " in " << name;
      }
    }
  // Gives the atlases back while the renderer and the mount still stand; a count of 0 would mean
  // the list held none of them.
  EXPECT_GT(list.ReleaseTextures(), 0);
}

} // namespace

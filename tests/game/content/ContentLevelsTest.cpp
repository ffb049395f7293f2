// Checks of the built level packs: every level file as the board layout and the puzzle read it,
// its cells the picture of its source, the picture proven by the level tool's solver; every
// name a pack's files refer to present with its exact case.
#include "ContentFiles.h"
#include "MountedResources.h"
#include "engine/runtime/TextConvert.h"
#include "tools/levelgen/LevelSource.h"
#include "tools/levelgen/LineSolver.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>

namespace {

namespace fs = std::filesystem;

class ContentLevels : public ::testing::Test {
protected:
  void SetUp() override {
    files.Mount();
    for (const auto& f : content::Manifest()) manifest.insert(f);
  }
  void TearDown() override { files.Unmount(); }

  // Pack folders of the built Resources, by name.
  std::vector<std::string> Packs() const {
    std::vector<std::string> out;
    for (const auto& e : fs::directory_iterator(content::ResourcesDir()))
      if (e.is_directory()) {
        const std::string n = e.path().filename().string();
        if (n.rfind("pack", 0) == 0 || n.rfind("tutorial", 0) == 0) out.push_back(n);
      }
    std::sort(out.begin(), out.end());
    return out;
  }
  static std::vector<std::string> LevelFiles(const std::string& pack) {
    std::vector<std::string> out;
    for (const auto& e : fs::directory_iterator(content::ResourcesDir() + "/" + pack))
      if (e.is_regular_file()) out.push_back(e.path().filename().string());
    std::sort(out.begin(), out.end());
    return out;
  }
  // A texture or file named "GROUP ENTRY" is a built file of exactly that path.
  void ExpectNamed(const std::string& name, const std::string& where) {
    const size_t blank = name.find(' ');
    ASSERT_NE(blank, std::string::npos) << where << ": " << name;
    EXPECT_TRUE(manifest.count(name.substr(0, blank) + "/" + name.substr(blank + 1))) << where << " names " << name;
  }
  void ExpectTexturesNamed(pugi::xml_node node, const std::string& where) {
    for (const auto& x : node.select_nodes(".//*[@TEXTURE or @FONT or @FONT_TEXTURE]"))
      for (const char* a : {"TEXTURE", "FONT", "FONT_TEXTURE"})
        if (pugi::xml_attribute attr = x.node().attribute(a)) ExpectNamed(attr.value(), where);
  }

  content::MountedResources files;
  std::set<std::string> manifest;
};

TEST_F(ContentLevels, PacksAreThereWithZeroPaddedLevelsAndOnlyTheirOwnFolders) {
  const auto packs = Packs();
  int normal = 0, tutorial = 0, levels = 0;
  for (const auto& pack : packs) {
    EXPECT_EQ(pack.find('.'), std::string::npos) << pack;
    (pack.rfind("tutorial", 0) == 0 ? tutorial : normal) += 1;
    std::set<std::string> folders;
    for (const auto& e : fs::directory_iterator(content::ResourcesDir() + "/" + pack))
      if (e.is_directory()) folders.insert(e.path().filename().string());
    // A tutorial pack also holds its levels' steps.
    std::set<std::string> own{"image", "main"};
    if (pack.rfind("tutorial", 0) == 0) own.insert("tutorial");
    EXPECT_EQ(folders, own) << pack;
    const auto names = LevelFiles(pack);
    for (size_t i = 0; i < names.size(); ++i) {
      char want[32];
      std::snprintf(want, sizeof want, "%02zu.xml", i + 1);
      EXPECT_EQ(names[i], want) << pack;
    }
    levels += static_cast<int>(names.size());
    if (pack.rfind("pack", 0) == 0) {
      EXPECT_EQ(names.size(), 16u) << pack;
    } else {
      EXPECT_GE(names.size(), 3u) << pack;
    }
  }
  EXPECT_GE(tutorial, 1);
  EXPECT_GE(normal, 1);
}

TEST_F(ContentLevels, EveryLevelIsItsSourcesPictureAndLineLogicSolvesIt) {
  for (const auto& pack : Packs()) {
    for (const auto& file : LevelFiles(pack)) {
      const std::string where = pack + "/" + file;
      pugi::xml_document* doc = files.Xml(pack + " " + file);
      ASSERT_NE(doc, nullptr) << where;
      pugi::xml_node root = doc->document_element();
      pugi::xml_node settings = root.child("settings");
      ASSERT_TRUE(settings) << where;
      for (const char* a : {"elSize", "grid", "block", "shiftBlock", "position", "bonuses"})
        EXPECT_TRUE(settings.attribute(a)) << where << " lacks " << a;
      for (const char* c : {"block", "selection_yes", "selection_no"}) {
        ASSERT_TRUE(settings.child(c)) << where << " lacks " << c;
        ExpectNamed(settings.child(c).attribute("TEXTURE").value(), where);
      }
      int columns = 0, rows = 0;
      ASSERT_EQ(std::sscanf(settings.attribute("grid").value(), "%d %d", &columns, &rows), 2) << where;
      ASSERT_TRUE(columns >= 1 && columns <= 30 && rows >= 1 && rows <= 30) << where;
      std::vector<bool> picture;
      for (pugi::xml_node e : root.child("gElements").children()) {
        const std::string type = e.attribute("type").value();
        EXPECT_TRUE(type == "100" || type == "101") << where << ": type " << type;
        picture.push_back(type == "100");
      }
      ASSERT_EQ(picture.size(), static_cast<size_t>(columns) * rows) << where;

      // The source the level was made from.
      const std::string stem = file.substr(0, file.find('.'));
      std::ifstream in(std::string(KAVRO_SOURCE_DIR) + "/assets/levels/" + pack + "/" + stem + ".txt");
      ASSERT_TRUE(in) << where << " has no source";
      std::stringstream text;
      text << in.rdbuf();
      std::string error;
      auto source = levelgen::ParseLevelSource(text.str(), where, &error);
      ASSERT_TRUE(source) << error;
      EXPECT_EQ(source->columns, columns) << where;
      EXPECT_EQ(source->rows, rows) << where;
      EXPECT_EQ(levelgen::RowClues(picture, columns, rows), levelgen::RowClues(source->picture, columns, rows)) << where;
      EXPECT_EQ(levelgen::ColumnClues(picture, columns, rows), levelgen::ColumnClues(source->picture, columns, rows))
          << where;
      const auto board = levelgen::SolveBoard(levelgen::RowClues(picture, columns, rows),
                                              levelgen::ColumnClues(picture, columns, rows));
      EXPECT_TRUE(board.Solved()) << where << " is not solvable by line logic alone";
    }
  }
}

// A shipped level's picture as its file holds it: rows of '#' and '.'.
struct ShippedPicture {
  std::string where;
  std::vector<std::string> rows;
  int Columns() const { return rows.empty() ? 0 : static_cast<int>(rows[0].size()); }
  int Rows() const { return static_cast<int>(rows.size()); }
};

// The picture under the board's mirrors: left-right, top-bottom, both, and for a square board
// also across both diagonals and the quarter turns.
std::vector<std::vector<std::string>> Mirrors(const std::vector<std::string>& g) {
  const size_t h = g.size(), w = g.empty() ? 0 : g[0].size();
  std::vector<std::vector<std::string>> out;
  auto make = [&](size_t outW, size_t outH, auto cell) {
    std::vector<std::string> m(outH, std::string(outW, '.'));
    for (size_t y = 0; y < outH; ++y)
      for (size_t x = 0; x < outW; ++x) m[y][x] = cell(x, y);
    out.push_back(m);
  };
  make(w, h, [&](size_t x, size_t y) { return g[y][w - 1 - x]; });
  make(w, h, [&](size_t x, size_t y) { return g[h - 1 - y][x]; });
  make(w, h, [&](size_t x, size_t y) { return g[h - 1 - y][w - 1 - x]; });
  if (w == h) {
    make(w, h, [&](size_t x, size_t y) { return g[x][y]; });
    make(w, h, [&](size_t x, size_t y) { return g[w - 1 - x][h - 1 - y]; });
    make(w, h, [&](size_t x, size_t y) { return g[w - 1 - x][y]; });
    make(w, h, [&](size_t x, size_t y) { return g[x][h - 1 - y]; });
  }
  return out;
}

int CellsApart(const std::vector<std::string>& a, const std::vector<std::string>& b) {
  int d = 0;
  for (size_t y = 0; y < a.size(); ++y)
    for (size_t x = 0; x < a[y].size(); ++x) d += a[y][x] != b[y][x] ? 1 : 0;
  return d;
}

TEST(ContentLevelPictureCompare, MirrorsAndDistance) {
  const std::vector<std::string> l = {"#..", "##."};
  const auto m = Mirrors(l);
  ASSERT_EQ(m.size(), 3u);
  EXPECT_EQ(m[0], (std::vector<std::string>{"..#", ".##"}));
  EXPECT_EQ(m[1], (std::vector<std::string>{"##.", "#.."}));
  EXPECT_EQ(m[2], (std::vector<std::string>{".##", "..#"}));
  const std::vector<std::string> s = {"##", "#."};
  const auto q = Mirrors(s);
  ASSERT_EQ(q.size(), 7u);
  EXPECT_NE(std::find(q.begin(), q.end(), std::vector<std::string>{"#.", "##"}), q.end());
  EXPECT_EQ(CellsApart(l, m[0]), 4);
}

class ContentLevelPictures : public ContentLevels {
protected:
  // Every level of the normal packs in play order (packs by name, levels by file name), and
  // the tutorial levels after them.
  void SetUp() override {
    ContentLevels::SetUp();
    for (bool tutorial : {false, true})
      for (const auto& pack : Packs()) {
        if ((pack.rfind("tutorial", 0) == 0) != tutorial) continue;
        for (const auto& file : LevelFiles(pack)) {
          pugi::xml_document* doc = files.Xml(pack + " " + file);
          ASSERT_NE(doc, nullptr) << pack << "/" << file;
          int columns = 0, rows = 0;
          std::sscanf(doc->document_element().child("settings").attribute("grid").value(), "%d %d", &columns, &rows);
          ShippedPicture p{pack + "/" + file, std::vector<std::string>(rows, std::string(columns, '.'))};
          int i = 0;
          for (pugi::xml_node e : doc->document_element().child("gElements").children()) {
            if (i < columns * rows && std::string(e.attribute("type").value()) == "100") p.rows[i / columns][i % columns] = '#';
            ++i;
          }
          (tutorial ? tutorials : normal).push_back(p);
        }
      }
  }
  std::vector<ShippedPicture> normal, tutorials;
};

TEST_F(ContentLevelPictures, SixPacksAndMoreGrowFromFiveByFiveToTwentyByTwentyAndNeverPastThirty) {
  std::set<std::string> packs;
  for (const auto& p : normal) packs.insert(p.where.substr(0, p.where.find('/')));
  EXPECT_GE(packs.size(), 6u);
  EXPECT_GE(normal.size() + tutorials.size(), 120u);
  ASSERT_FALSE(normal.empty());
  EXPECT_EQ(normal.front().Columns(), 5);
  EXPECT_EQ(normal.front().Rows(), 5);
  EXPECT_GE(normal.back().Columns(), 20);
  EXPECT_GE(normal.back().Rows(), 20);
  for (size_t i = 0; i < normal.size(); ++i) {
    const auto& p = normal[i];
    EXPECT_TRUE(p.Columns() >= 5 && p.Columns() <= 30 && p.Rows() >= 5 && p.Rows() <= 30)
        << p.where << " is " << p.Columns() << " x " << p.Rows();
    // Never a smaller board after a larger one.
    if (i > 0) {
      EXPECT_GE(p.Columns(), normal[i - 1].Columns()) << p.where;
      EXPECT_GE(p.Rows(), normal[i - 1].Rows()) << p.where;
    }
  }
  // The tutorial teaches on small boards.
  ASSERT_GE(tutorials.size(), 3u);
  for (const auto& p : tutorials) EXPECT_TRUE(p.Columns() <= 10 && p.Rows() <= 10) << p.where;
}

// No picture is another's copy, mirror or turn, nor one a few cells away from it: a tenth
// of the cells at least tell any two boards of a size apart.
TEST_F(ContentLevelPictures, NoTwoPicturesAreAlike) {
  std::vector<ShippedPicture> all = normal;
  all.insert(all.end(), tutorials.begin(), tutorials.end());
  for (size_t i = 0; i < all.size(); ++i)
    for (size_t j = i + 1; j < all.size(); ++j) {
      const auto& a = all[i];
      const auto& b = all[j];
      auto views = Mirrors(b.rows);
      views.push_back(b.rows);
      const int cells = a.Columns() * a.Rows();
      int apart = cells;
      for (const auto& v : views)
        if (v.size() == a.rows.size() && v[0].size() == a.rows[0].size()) apart = std::min(apart, CellsApart(a.rows, v));
      EXPECT_GE(apart * 10, cells) << a.where << " and " << b.where << " (or its mirror) differ in only " << apart
                                   << " of " << cells << " cells";
    }
}

TEST_F(ContentLevels, GridsHoldOneCellPerLevelAndPackCardsNameWhatExists) {
  std::set<std::string> keys;
  {
    std::ifstream in(content::ResourcesDir() + "/data/en/strings.xml");
    std::stringstream text;
    text << in.rdbuf();
    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_string(text.str().c_str()));
    for (const auto& x : doc.select_nodes("//*[local-name()='Row']"))
      keys.insert(x.node().first_child().first_child().child_value());
  }
  for (const auto& pack : Packs()) {
    pugi::xml_document* pages = files.Xml(pack + "/main pages.xml");
    ASSERT_NE(pages, nullptr) << pack;
    const auto cells = pages->document_element().children();
    EXPECT_EQ(static_cast<size_t>(std::distance(cells.begin(), cells.end())), LevelFiles(pack).size()) << pack;
    ExpectTexturesNamed(pages->document_element(), pack + "/main/pages.xml");

    pugi::xml_document* card = files.Xml(pack + "/main pack.xml");
    ASSERT_NE(card, nullptr) << pack;
    pugi::xml_node root = card->document_element();
    ExpectTexturesNamed(root, pack + "/main/pack.xml");
    std::map<std::string, std::string> props;
    for (pugi::xml_node p : root.child("property").children("param"))
      props[p.attribute("key").value()] = p.attribute("value").value();
    // The folder name is the pack's name: a "name" here would rename the pack.
    EXPECT_EQ(props.count("name"), 0u) << pack;
    for (const char* k : {"is_open", "is_lock", "price", "condition_to_pass", "background"})
      EXPECT_TRUE(props.count(k)) << pack << " lacks " << k;
    ExpectNamed(props["background"], pack + "/main/pack.xml");
    for (const auto& x : root.select_nodes(".//WLABEL[@TEXT!='']"))
      EXPECT_TRUE(keys.count(x.node().attribute("TEXT").value())) << pack << ": " << x.node().attribute("TEXT").value();
  }
}

TEST_F(ContentLevels, TheFirstPackIsOpenAndLaterOnesOpenWithMoreStars) {
  int previous = -1;
  bool first = true;
  for (const auto& pack : Packs()) {
    if (pack.rfind("pack", 0) != 0) continue;
    pugi::xml_document* card = files.Xml(pack + "/main pack.xml");
    ASSERT_NE(card, nullptr) << pack;
    pugi::xml_node root = card->document_element();
    std::map<std::string, std::string> props;
    for (pugi::xml_node p : root.child("property").children("param"))
      props[p.attribute("key").value()] = p.attribute("value").value();
    const int need = std::stoi(props["condition_to_pass"]);
    if (first) {
      EXPECT_EQ(props["is_open"], "true") << pack;
      first = false;
    } else {
      EXPECT_EQ(props["is_open"], "false") << pack;
      EXPECT_GT(need, previous) << pack;
    }
    // Only a pack sold for coins is locked, and only such a pack has a price.
    EXPECT_EQ(props["is_lock"], props["price"] != "0" ? "true" : "false") << pack;
    previous = need;
  }
}

// A pack sold for coins costs no more than painting every level of the packs before it
// earns at the level end's rate (coins per painted cell, no bonus cells counted); the last
// pack is such a pack, and its trophy is in the trophy list.
TEST_F(ContentLevels, TheLastPackIsSoldForCoinsThePacksBeforeItEarn) {
  pugi::xml_document* settings = files.Xml("data/share/main/gameplay settings.xml");
  ASSERT_NE(settings, nullptr);
  const long perCell = settings->document_element().attribute("sunime_one").as_int(0);
  ASSERT_GT(perCell, 0);
  long earned = 0;
  std::string last;
  int lastPrice = 0;
  bool lastLocked = false;
  for (const auto& pack : Packs()) {
    if (pack.rfind("pack", 0) != 0) continue;
    pugi::xml_document* card = files.Xml(pack + "/main pack.xml");
    ASSERT_NE(card, nullptr) << pack;
    std::map<std::string, std::string> props;
    for (pugi::xml_node p : card->document_element().child("property").children("param"))
      props[p.attribute("key").value()] = p.attribute("value").value();
    int price = -1;
    ASSERT_TRUE(KAV::TryParseInt(props["price"], price)) << pack << ": \"" << props["price"] << "\"";
    const bool locked = props["is_lock"] == "true";
    if (locked) {
      EXPECT_GT(price, 0) << pack;
      EXPECT_LE(price, earned) << pack << " costs " << price << " coins; the packs before it earn " << earned;
    }
    last = pack;
    lastPrice = price;
    lastLocked = locked;
    for (const auto& file : LevelFiles(pack)) {
      pugi::xml_document* level = files.Xml(pack + " " + file);
      ASSERT_NE(level, nullptr) << pack << "/" << file;
      for (pugi::xml_node e : level->document_element().child("gElements").children())
        if (std::string(e.attribute("type").value()) == "100") earned += perCell;
    }
  }
  EXPECT_TRUE(lastLocked) << last << " is not sold for coins";
  EXPECT_GT(lastPrice, 0) << last;
  pugi::xml_document* trophies = files.Xml("data/share/main/other trophies.xml");
  ASSERT_NE(trophies, nullptr);
  EXPECT_TRUE(trophies->document_element().find_child_by_attribute("trophy", "name", ("tr_complete_" + last).c_str()))
      << "no trophy for " << last;
}

// A pack card's texts are keys of every shipped strings file, so no language shows a bare key.
TEST_F(ContentLevels, PackTitlesAreKeysOfEveryStringsFile) {
  std::vector<std::string> langs;
  for (const auto& e : fs::directory_iterator(content::ResourcesDir() + "/data"))
    if (e.is_directory() && fs::exists(e.path() / "strings.xml")) langs.push_back(e.path().filename().string());
  std::sort(langs.begin(), langs.end());
  ASSERT_GE(langs.size(), 2u);
  for (const auto& lang : langs) {
    pugi::xml_document* strings = files.Xml("data/" + lang + " strings.xml");
    ASSERT_NE(strings, nullptr) << lang;
    std::set<std::string> keys;
    for (const auto& x : strings->select_nodes("//*[local-name()='Row']"))
      keys.insert(x.node().first_child().first_child().child_value());
    for (const auto& pack : Packs()) {
      pugi::xml_document* card = files.Xml(pack + "/main pack.xml");
      ASSERT_NE(card, nullptr) << pack;
      int texts = 0;
      for (const auto& x : card->document_element().select_nodes(".//WLABEL[@TEXT!='']")) {
        ++texts;
        EXPECT_TRUE(keys.count(x.node().attribute("TEXT").value()))
            << lang << " lacks " << x.node().attribute("TEXT").value() << " of " << pack;
      }
      EXPECT_GE(texts, 1) << pack << " has no title";
    }
  }
}

// Any value in a pack's files shaped as a resource name ("GROUP FILE.EXT") names a built file
// of exactly that case, whichever attribute, parameter or text holds it.
TEST_F(ContentLevels, EveryResourceNameInAPacksFilesIsBuilt) {
  const auto check = [&](pugi::xml_node root, const std::string& where) {
    int names = 0;
    const auto value = [&](const std::string& v) {
      const size_t blank = v.find(' ');
      if (blank == std::string::npos || v.find(' ', blank + 1) != std::string::npos) return;
      const std::string file = v.substr(blank + 1);
      const size_t dot = file.rfind('.');
      if (dot == std::string::npos || dot == 0 || file.size() - dot > 5 || file.size() - dot < 2) return;
      for (size_t i = dot + 1; i < file.size(); ++i)
        if (!std::isalpha(static_cast<unsigned char>(file[i]))) return;  // "674.5 437.5" is a position
      ++names;
      ExpectNamed(v, where);
    };
    for (const auto& x : root.select_nodes("descendant-or-self::*")) {
      for (pugi::xml_attribute a : x.node().attributes()) value(a.value());
      for (pugi::xml_node t : x.node().children())
        if (t.type() == pugi::node_pcdata) value(t.value());
    }
    EXPECT_GT(names, 0) << where;
  };
  for (const auto& pack : Packs()) {
    for (const char* file : {"pages.xml", "pack.xml"}) {
      pugi::xml_document* doc = files.Xml(pack + "/main " + file);
      ASSERT_NE(doc, nullptr) << pack << "/main/" << file;
      check(doc->document_element(), pack + "/main/" + file);
    }
    for (const auto& level : LevelFiles(pack)) {
      pugi::xml_document* doc = files.Xml(pack + " " + level);
      ASSERT_NE(doc, nullptr) << pack << "/" << level;
      check(doc->document_element(), pack + "/" + level);
    }
  }
}

// A gentle climb: each pack opens with at most two stars per level of the packs before it,
// so a player need not take three stars everywhere to go on.
TEST_F(ContentLevels, EachPackOpensWithAtMostTwoStarsPerEarlierLevel) {
  size_t earlier = 0;
  for (const auto& pack : Packs()) {
    if (pack.rfind("pack", 0) != 0) continue;
    pugi::xml_document* card = files.Xml(pack + "/main pack.xml");
    ASSERT_NE(card, nullptr) << pack;
    std::string need;
    for (pugi::xml_node p : card->document_element().child("property").children("param"))
      if (std::string(p.attribute("key").value()) == "condition_to_pass") need = p.attribute("value").value();
    int stars = -1;
    ASSERT_TRUE(KAV::TryParseInt(need, stars)) << pack << ": \"" << need << "\"";
    EXPECT_GE(stars, 0) << pack;
    EXPECT_LE(static_cast<size_t>(stars), 2 * earlier) << pack << " needs " << stars << " stars after " << earlier << " levels";
    earlier += LevelFiles(pack).size();
  }
  // The tutorial is open from the start.
  for (const auto& pack : Packs()) {
    if (pack.rfind("tutorial", 0) != 0) continue;
    pugi::xml_document* card = files.Xml(pack + "/main pack.xml");
    ASSERT_NE(card, nullptr) << pack;
    bool open = false;
    for (pugi::xml_node p : card->document_element().child("property").children("param"))
      if (std::string(p.attribute("key").value()) == "is_open") open = std::string(p.attribute("value").value()) == "true";
    EXPECT_TRUE(open) << pack;
  }
}

// The level sources hold nothing the content build would pass over: each pack folder has its
// pack XML and its pictures, each picture built into the level of the same number.
TEST_F(ContentLevels, EverySourceFileIsBuilt) {
  const fs::path root = fs::path(KAVRO_SOURCE_DIR) / "assets" / "levels";
  std::set<std::string> sourcePacks;
  for (const auto& e : fs::directory_iterator(root)) {
    if (!e.is_directory()) continue;
    const std::string pack = e.path().filename().string();
    sourcePacks.insert(pack);
    std::set<std::string> built;
    for (const auto& f : LevelFiles(pack)) built.insert(f.substr(0, f.find('.')));
    size_t pictures = 0;
    for (const auto& f : fs::directory_iterator(e.path())) {
      const std::string name = f.path().filename().string();
      // The tutorial steps are window files, copied as they are.
      if (name == "tutorial" && f.is_directory()) continue;
      EXPECT_TRUE(f.is_regular_file()) << pack << "/" << name << " is passed over";
      if (name == "pack.xml") continue;
      EXPECT_EQ(f.path().extension(), ".txt") << pack << "/" << name << " is passed over";
      EXPECT_TRUE(built.count(f.path().stem().string())) << pack << "/" << name << " is not built";
      ++pictures;
    }
    EXPECT_EQ(pictures, built.size()) << pack;
  }
  const auto packs = Packs();
  EXPECT_EQ(sourcePacks, std::set<std::string>(packs.begin(), packs.end()));
}

// A level card's star shows the left half of the picture for a star not earned and the right
// half for one earned: grey on the left, gold on the right.
TEST(ContentLevelStars, TheStarPictureIsGreyLeftAndGoldRight) {
  auto bytes = content::ReadFile(content::ResourcesDir() + "/data/share/image/gui/star_pair.png");
  ASSERT_TRUE(bytes);
  auto image = content::DecodeImage(*bytes);
  ASSERT_TRUE(image);
  ASSERT_EQ(image->width % 2, 0);
  // Mean of red minus blue over the inked pixels of each half.
  const auto warmth = [&](int from, int to) {
    double sum = 0;
    int inked = 0;
    for (int y = 0; y < image->height; ++y)
      for (int x = from; x < to; ++x) {
        const uint8_t* p = &image->rgba[(static_cast<size_t>(y) * image->width + x) * 4];
        if (p[3] < 128) continue;
        sum += int(p[0]) - int(p[2]);
        ++inked;
      }
    EXPECT_GT(inked, image->height) << "a half without a star";
    return inked > 0 ? sum / inked : 0.0;
  };
  const double earned = warmth(image->width / 2, image->width), open = warmth(0, image->width / 2);
  EXPECT_GT(earned, 100.0) << "the right half is no gold star";
  EXPECT_LT(open, 40.0) << "the left half is no grey star";
}

} // namespace

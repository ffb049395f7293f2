/*
 * Reads the font list text into entries and writes such entries out as the XML index. Reading
 * stops at the first bad line and then returns no entries at all. Sizes and character sets are
 * kept as text and not parsed here.
 */
#include "tools/fontgen/FontList.h"

#include <pugixml.hpp>

#include <fstream>
#include <set>
#include <sstream>

namespace fontgen {

std::optional<std::vector<FontListEntry>> ReadFontList(const std::string& path, std::string* error) {
  std::ifstream in(path);
  if (!in) {
    if (error) *error = "cannot read " + path;
    return std::nullopt;
  }
  std::vector<FontListEntry> entries;
  std::set<std::string> names;
  std::string line;
  for (int number = 1; std::getline(in, line); ++number) {
    // Without a '#', find gives npos and substr keeps the whole line.
    line = line.substr(0, line.find('#'));
    std::istringstream fields(line);
    std::vector<std::string> parts;
    for (std::string f; fields >> f;) parts.push_back(f);
    // Blank and comment-only lines are skipped but still counted, so the number in an error
    // message matches the file.
    if (parts.empty()) continue;
    // insert reports false in second when the name is already present, so one call both checks and
    // records it.
    if (parts.size() != 4 || !names.insert(parts[0]).second) {
      if (error) *error = path + ":" + std::to_string(number) + ": expected a new name, a file, a size and a character set";
      return std::nullopt;
    }
    entries.push_back({parts[0], parts[1], parts[2], parts[3]});
  }
  return entries;
}

bool WriteFontIndex(const std::vector<FontListEntry>& entries, const std::string& group,
                    const std::string& path) {
  pugi::xml_document doc;
  auto decl = doc.append_child(pugi::node_declaration);
  decl.append_attribute("version") = "1.0";
  decl.append_attribute("encoding") = "utf-8";
  auto fonts = doc.append_child("fonts");
  for (const FontListEntry& e : entries) {
    auto font = fonts.append_child("font");
    font.append_attribute("name") = e.name.c_str();
    font.append_attribute("texture") = (group + " " + e.name + ".png").c_str();
    font.append_attribute("xml") = (group + " " + e.name + ".xml").c_str();
  }
  return doc.save_file(path.c_str(), "\t", pugi::format_default | pugi::format_no_declaration,
                       pugi::encoding_utf8);
}

} // namespace fontgen

// fontgen: makes the game's bitmap fonts from TrueType faces.
//
//   fontgen font --ttf FILE --size PX --chars SPEC --png OUT.png --xml OUT.xml
//                [--face NAME] [--padding PX]
//   fontgen index --list FONTS.txt --group GROUP --out fonts.xml
//
// The list has one font a line: name, TrueType file, size, character set; '#' starts a comment.
// Output depends only on the inputs, so builds are reproducible.
#include "tools/fontgen/CharRanges.h"
#include "tools/fontgen/FontAtlas.h"
#include "tools/fontgen/FontList.h"

#include <charconv>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>

namespace {

// Returns 2 for a wrong command line, while bad values and files that cannot be read or written
// give 1.
int Usage() {
  std::fprintf(stderr,
               "usage: fontgen font --ttf FILE --size PX --chars SPEC --png OUT --xml OUT "
               "[--face NAME] [--padding PX]\n"
               "       fontgen index --list FILE --group GROUP --out FILE\n");
  return 2;
}

// Options come in pairs after the command: "--size 16" is stored as "16" under "size", and a
// repeated option keeps its last value. A name without "--" or with no value after it fails.
// Whether a name is known is not checked here.
bool ParseArgs(int argc, char** argv, std::map<std::string, std::string>* args) {
  for (int i = 2; i < argc; i += 2) {
    if (std::strncmp(argv[i], "--", 2) != 0 || i + 1 >= argc) return false;
    (*args)[argv[i] + 2] = argv[i + 1];
  }
  return true;
}

int MakeFont(std::map<std::string, std::string>& args) {
  // operator[] inserts an empty string for an absent key, so a missing option and an empty one are
  // treated alike; this is also why args is not const.
  for (const char* key : {"ttf", "size", "chars", "png", "xml"})
    if (args[key].empty()) return Usage();
  fontgen::FontAtlasOptions options;
  const std::string& sizeText = args["size"];
  auto [p, ec] = std::from_chars(sizeText.data(), sizeText.data() + sizeText.size(), options.size);
  // The whole text must be a number, so "16px" fails; the range of the size is checked later, in
  // Build.
  if (ec != std::errc() || p != sizeText.data() + sizeText.size()) {
    std::fprintf(stderr, "fontgen: bad size \"%s\"\n", sizeText.c_str());
    return 1;
  }
  // Without this option the default from FontAtlasOptions stays.
  if (!args["padding"].empty()) {
    const std::string& p = args["padding"];
    auto [end, err] = std::from_chars(p.data(), p.data() + p.size(), options.padding);
    if (err != std::errc() || end != p.data() + p.size() || options.padding < 1 || options.padding > 16) {
      std::fprintf(stderr, "fontgen: bad padding \"%s\" (1..16)\n", p.c_str());
      return 1;
    }
  }
  options.face = args["face"];

  std::string error;
  auto codes = fontgen::ParseCharRanges(args["chars"], &error);
  if (!codes) {
    std::fprintf(stderr, "fontgen: %s\n", error.c_str());
    return 1;
  }
  std::vector<unsigned char> ttf;
  if (!fontgen::ReadFileBytes(args["ttf"], &ttf)) {
    std::fprintf(stderr, "fontgen: cannot read %s\n", args["ttf"].c_str());
    return 1;
  }
  fontgen::FontAtlas atlas;
  if (!atlas.Build(ttf, *codes, options, &error)) {
    std::fprintf(stderr, "fontgen: %s: %s\n", args["ttf"].c_str(), error.c_str());
    return 1;
  }
  std::string png = args["png"];
  // The XML names the atlas without its directory: "out/ui.png" gives "ui.png". With no slash,
  // npos + 1 wraps to 0 and the whole name is kept.
  std::string pageFile = png.substr(png.find_last_of('/') + 1);
  // The PNG is written first; if that fails, the XML is not attempted.
  if (!atlas.WritePng(png) || !atlas.WriteXml(args["xml"], pageFile)) {
    std::fprintf(stderr, "fontgen: cannot write %s or %s\n", png.c_str(), args["xml"].c_str());
    return 1;
  }
  return 0;
}

int MakeIndex(std::map<std::string, std::string>& args) {
  for (const char* key : {"list", "group", "out"})
    if (args[key].empty()) return Usage();
  std::string error;
  auto entries = fontgen::ReadFontList(args["list"], &error);
  if (!entries) {
    std::fprintf(stderr, "fontgen: %s\n", error.c_str());
    return 1;
  }
  // The index is built from the list alone; the TrueType files it names are not opened.
  if (!fontgen::WriteFontIndex(*entries, args["group"], args["out"])) {
    std::fprintf(stderr, "fontgen: cannot write %s\n", args["out"].c_str());
    return 1;
  }
  return 0;
}

} // namespace

int main(int argc, char** argv) {
  if (argc < 2) return Usage();
  std::map<std::string, std::string> args;
  // Options are parsed before the command is looked at, so both malformed options and an unknown
  // command end in Usage.
  if (!ParseArgs(argc, argv, &args)) return Usage();
  std::string command = argv[1];
  if (command == "font") return MakeFont(args);
  if (command == "index") return MakeIndex(args);
  return Usage();
}

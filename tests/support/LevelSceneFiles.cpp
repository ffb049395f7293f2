/*
 * Writes the resources folder of a small level scene from XML constants and generated solid-colour
 * pictures. WriteLevelSceneFiles makes the pictures, then the documents that name them, then two
 * packs through WritePack, whose level files come from LevelXml. kControls feeds both the writer
 * and LevelSceneResourceNames, so a control added there is written and named together. The XML
 * refers to pictures by file name, so renaming one means changing both places.
 */
#include "support/LevelSceneFiles.h"

#include <cstdint>
#include <tuple>

#include "support/ResourcesFolder.h"

namespace KAV::test {

namespace {

// The two groups differ in shift_first: 10 in x for numbersLeft, 10 in y for numbersUp. The font
// "digits" is only named here; WriteLevelSceneFiles writes no file for it.
const char* const kNumbersXml =
    "<numbers>"
    "<numbersLeft font='digits' font_color='FF00FF00' font_cross='FFFF0000' interval='16' shift_first='10 0'>"
    "<FILE>cross.png</FILE><ANIMATION grid='1 1' frames='1' fps='10'/></numbersLeft>"
    "<numbersUp font='digits' font_color='FF00FF00' font_cross='FFFF0000' interval='16' shift_first='0 10'>"
    "<FILE>cross.png</FILE><ANIMATION grid='1 1' frames='1' fps='10'/></numbersUp>"
    "</numbers>";

// mark.png is red and lock.png blue, both 10 x 10, so a pixel inside a sprite of the error panel
// tells the two apart.
const char* const kAmbientXml =
    "<ambient>"
    "<border ul='c.png' up='c.png' ur='c.png' lt='c.png' rt='c.png' dl='c.png' dn='c.png' dr='c.png'/>"
    "<left_ear size='20'><background TEXTURE='strip.png'/><stick TEXTURE='stick.png'/>"
    "<stickBlock TEXTURE='stick.png'/></left_ear>"
    "<up_ear size='20'><background TEXTURE='strip.png'/><stick TEXTURE='stick.png'/>"
    "<stickBlock TEXTURE='stick.png'/></up_ear>"
    "<highlight vertical='bar.png' horisontal='bar.png' shift='1 1'/>"
    "<error_panel pos='20 100' grid='3 2' interval='4 6' ping='0.1'>"
    "<sprite TEXTURE='mark.png'><HOT_SPOT>HS_UL</HOT_SPOT><ANIMATION/></sprite>"
    "<sprite_lock TEXTURE='lock.png'><HOT_SPOT>HS_UL</HOT_SPOT><ANIMATION/></sprite_lock>"
    "</error_panel>"
    "<sunime fntName='digits' fntColor='FF00FFFF' fntHotSpot='HS_MID' pos='100 700'/>"
    "</ambient>";

// Pairs of settings key and document. The key gives the file name, but the root element may
// differ: hint_button.xml holds a hint element. The hint's button_sprite and the store button both
// give the position 300 200.
const char* const kControls[][2] = {
    {"check_mode", "<check_mode><CHECKBOX_IOS ID='0' TX_PANEL='track.png' TX_BTN='knob.png'>"
                   "<POSITION>100 100</POSITION></CHECKBOX_IOS></check_mode>"},
    {"hint_button", "<hint speed='0.5'><hint TEXTURE='button.png'><POS>300 150</POS>"
                    "<ANIMATION grid='1 1' frames='1' fps='1'/></hint>"
                    "<button_sprite TEXTURE='counter.png' rows='2'><POS>300 200</POS></button_sprite></hint>"},
    {"pause_button", "<pause><BUTTON5 ID='1' TEXTURE='button.png'><POSITION>500 100</POSITION></BUTTON5></pause>"},
    {"store_button",
     "<store speed='0.5'><BUTTON5 ID='1' TEXTURE='button.png'><POSITION>300 200</POSITION></BUTTON5></store>"},
    {"reset_selection", "<reset time='0'><sprite TEXTURE='button.png'><HOT_SPOT>HS_UL</HOT_SPOT>"
                        "<POS>700 100</POS><ANIMATION grid='1 1' frames='1' fps='1'/></sprite></reset>"},
};

// Writes one pack: its description, one page document and a numbered level file for each picture.
void WritePack(const ResourcesFolder& folder, const std::string& name,
               const std::vector<std::vector<std::string>>& pictures) {
    folder.Write(name + "/main/pack.xml",
                 "<pack size='100 50'><property><param key='background' value='back.png'/></property></pack>");
    // One cell is added per picture, so the page lists as many cells as there are level files.
    std::string pages = "<pages cols='2' rows='2'>";
    for (size_t i = 0; i < pictures.size(); ++i) pages += "<cell size='40 30'/>";
    folder.Write(name + "/main/pages.xml", pages + "</pages>");
    // The 0 is a fixed prefix: the first picture becomes 01.xml and the second 02.xml, and names
    // keep two digits up to nine pictures.
    for (size_t i = 0; i < pictures.size(); ++i)
        folder.Write(name + "/0" + std::to_string(i + 1) + ".xml", LevelXml(pictures[i]));
}

// frames side by side, each w x h of its colour.
void Strip(const ResourcesFolder& folder, const std::string& name, int w, int h, const std::vector<uint32_t>& frames) {
    // Integer division picks the frame: in button.png, with frames 40 wide, column 85 gives 85 /
    // 40 = 2, the third colour.
    WritePng(folder.Path() + name, w * int(frames.size()), h, [&](int x, int) { return frames[size_t(x / w)]; });
}

}  // namespace

// The row "###.." gives grid='5 1', then three elements of type 100 and two of type 101. An empty
// picture gives grid='0 0' and no elements.
std::string LevelXml(const std::vector<std::string>& picture) {
    const size_t rows = picture.size();
    // The width comes from the first row alone, so the other rows must have the same length.
    const size_t columns = rows > 0 ? picture[0].size() : 0;
    // With 30-pixel cells centred on 512, "###.." is 150 wide and runs from x 437 to 587, the
    // painted part ending at 527. Twenty cells take 600 pixels, from 212 to 812.
    std::string xml = "<level><settings elSize='30 30' grid='" + std::to_string(columns) + " " + std::to_string(rows) +
                      "' block='0 0' shiftBlock='0 0' position='512 384' bonuses='0'>"
                      "<block TEXTURE='block.png'/><selection_yes TEXTURE='yes.png'/>"
                      "<selection_no TEXTURE='no.png'/></settings><gElements>";
    // Elements are written row by row in one flat list with nothing between rows, so their order
    // alone gives the position. Any mark other than '#' counts as empty.
    for (const std::string& row : picture)
        for (char mark : row) xml += mark == '#' ? "<e type='100'/>" : "<e type='101'/>";
    return xml + "</gElements></level>";
}

void WriteLevelSceneFiles(const ResourcesFolder& folder) {
    // yes.png and no.png are 30 x 30 to match elSize in LevelXml; change them together, or
    // revealed cells no longer fill their squares.
    for (const auto& [name, w, h, color] : std::vector<std::tuple<std::string, int, int, uint32_t>>{
             {"cross.png", 4, 4, 0xFF0000FF},
             {"c.png", 8, 8, 0xFF00FFFF},
             {"strip.png", 8, 20, 0xFFFF00FF},
             {"stick.png", 2, 10, 0xFFFFFF00},
             {"bar.png", 4, 4, 0xFF008000},
             {"mark.png", 10, 10, 0xFFFF0000},
             {"lock.png", 10, 10, 0xFF0000FF},
             {"block.png", 90, 90, 0xFF202020},
             {"yes.png", 30, 30, 0xFF00FF00},
             {"no.png", 30, 30, 0xFFFF0000},
             {"back.png", 16, 16, 0xFF101040},
             {"track.png", 80, 30, 0xFF404040},
             {"knob.png", 30, 30, 0xFFFFFFFF}}) {
        Strip(folder, name, w, h, {color});
    }
    Strip(folder, "button.png", 40, 40, {0xFF00FFFF, 0xFF008080, 0xFF004040, 0xFF000080, 0xFF202020});
    // The greys are 16 apart per channel, more than the tolerance of 8 in
    // GuiFixture::ColorIndexAt, so an exact pixel of one frame does not match its neighbour.
    Strip(folder, "counter.png", 20, 20, {0xFF101010, 0xFF202020, 0xFF303030, 0xFF404040, 0xFF505050});
    folder.Write("numbers.xml", kNumbersXml);
    folder.Write("ambient.xml", kAmbientXml);
    folder.Write("effects.xml",
                 "<effects><animations><square name='square' TEXTURE='yes.png'><ANIMATION/></square>"
                 "<cross name='cross' TEXTURE='no.png'><ANIMATION/></cross></animations>"
                 "<settings><param key='open_delay' value='0'/></settings></effects>");
    folder.Write("settings.xml", "<settings sunime_one='1' sunime_bonus='10' max_hints='4'/>");
    for (const auto& [key, xml] : kControls) folder.Write(std::string(key) + ".xml", xml);
    // Each inner list is one picture, here of a single row, so pack1 gets two levels and tutorial1
    // one.
    WritePack(folder, "pack1", {{"###.."}, {std::string(20, '#')}});
    WritePack(folder, "tutorial1", {{"###.."}});
}

std::map<std::string, std::string> LevelSceneResourceNames() {
    std::map<std::string, std::string> names = {
        {"numbers", "numbers.xml"}, {"ambient", "ambient.xml"}, {"settings", "settings.xml"}, {"effects", "effects.xml"}};
    // Builds the same key plus ".xml" as WriteLevelSceneFiles; the two must stay alike or a
    // setting names a file that was not written.
    for (const auto& [key, xml] : kControls) names[key] = std::string(key) + ".xml";
    return names;
}

}  // namespace KAV::test

// The shipped window list against the game's code: every listed file makes a window of the
// class its "_type" names, under the "_name" it gives, and every window name the game's
// code opens or looks up is one of them.
#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <typeinfo>
#include <vector>

#include "MountedWindows.h"
#include "engine/windows/WindowRegistry.h"

namespace {

constexpr const char* kWindowList = "data/share/main/other scenes.xml";

// Window names the game's code opens, hides, queues or finds by name. Each screen adds the
// names its code reaches once their windows ship.
const char* const kNamesTheCodeReaches[] = {
    // scene changes and the level scene
    "Fade_Transition", "GP_FeedBack_Reset", "GP_Start", "GP_Menu", "GP_Finish", "GP_Tutorial_Question",
    "Confirm_SecondChance", "Confirm_SecondChanceBuy", "Confirm_Restart_Finish", "confirm_restart_health_is_empty",
    "Confirm_Restart_Level", "Confirm_Restart_Level_Tutor", "Confirm_Close_Lvl", "Confirm_Close_Lvl_Tutor",
    "Confirm_Restart_In_Finish", "Tutorial_Finish", "purchase_success", "purchase_fail",
    // pack and level screens
    "Pack_Title", "Packs", "Tutorial_Title", "Tutorial", "Level_Title", "Levels", "Sidebar",
    "confirm_health_is_empty", "confirm_pack_is_close", "confirm_pack_buy", "confirm_pack_buy_dont_have_money",
    // title
    "Title", "Confirm_Exit", "Players_EditBox", "Title_Top", "Players", "Players_Confirm_Del",
    // store
    "Shop", "Offerwall",
    // options and help
    "Options", "Help", "Help_Solving", "Help_Gameplay", "Help_TipsTricks", "Credits",
    // bars and trophies
    "Heart", "FeedBack_Heart", "Sumie", "Trophy", "Trophy_Title", "Trophy_Get",
};

// Names the code hides or looks up though no window carries them: the coins bar shows the
// stars, and the side bar's own button goes back. Hiding an absent window does nothing.
const char* const kNamesNotAuthored[] = {"Back", "Stars"};

// Windows whose every control sounds when used; each screen adds its windows.
const char* const kWindowsThatSound[] = {
    "Sidebar", "Packs", "Tutorial", "Levels", "confirm_health_is_empty", "confirm_pack_is_close",
    "confirm_pack_buy", "confirm_pack_buy_dont_have_money",
    "Heart", "Trophy", "Trophy_Get",
};

class ContentScenes : public content::MountedWindowsTest {
protected:
    void SetUp() override {
        MountedWindowsTest::SetUp();
        if (HasFatalFailure()) return;
        list = files.Xml(kWindowList);
        ASSERT_NE(list, nullptr);
        for (pugi::xml_node child : list->document_element().children())
            if (child.attribute("file")) listed.push_back(child.attribute("file").value());
        ASSERT_FALSE(listed.empty());
    }

    // A bare window of that type, made as the window manager makes one (the registry, then
    // the game's factory).
    static std::unique_ptr<KAV::KCWindow> Bare(const std::string& type) {
        if (KAV::KCWindow* made = KAV::KCWindowRegistry::Create(type)) return std::unique_ptr<KAV::KCWindow>(made);
        pugi::xml_document stub;
        pugi::xml_node element = stub.append_child("window");
        element.append_attribute("_type") = type.c_str();
        element.append_attribute("_name") = "bare";
        return std::unique_ptr<KAV::KCWindow>(CreateGameWindow(stub));
    }

    pugi::xml_document* list = nullptr;
    std::vector<std::string> listed;
};

TEST_F(ContentScenes, EachFileMakesAWindowOfItsTypeUnderItsOwnName) {
    std::set<std::string> names;
    for (const std::string& file : listed) {
        SCOPED_TRACE(file);
        pugi::xml_document* document = files.Xml(file);
        ASSERT_NE(document, nullptr) << "listed but not shipped";
        const pugi::xml_node element = document->document_element();
        const std::string type = element.attribute("_type").value();
        const std::string name = element.attribute("_name").value();
        ASSERT_FALSE(type.empty());
        ASSERT_FALSE(name.empty());
        EXPECT_TRUE(names.insert(name).second) << "\"" << name << "\" is a second window of that name";
        std::unique_ptr<KAV::KCWindow> bare = Bare(type);
        ASSERT_NE(bare, nullptr) << "nothing makes type " << type;
        KAV::KCWindow* made = windows.CreateWindowFromFile(file);
        ASSERT_NE(made, nullptr);
        EXPECT_EQ(typeid(*made), typeid(*bare)) << type;
        EXPECT_EQ(made->name, name);
    }
}

TEST_F(ContentScenes, EveryNameTheCodeReachesIsAListedWindowAndTheUnauthoredOnesAreNot) {
    ASSERT_TRUE(windows.LoadList(kWindowList));
    for (const char* name : kNamesTheCodeReaches) EXPECT_NE(windows.FindWindow(name), nullptr) << name;
    for (const char* name : kNamesNotAuthored) EXPECT_EQ(windows.FindWindow(name), nullptr) << name;
}

TEST_F(ContentScenes, TheLevelGridIsMadeBeforeTheSideBarThatHooksIt) {
    std::map<std::string, size_t> position;
    for (size_t i = 0; i < listed.size(); ++i) {
        pugi::xml_document* document = files.Xml(listed[i]);
        if (document != nullptr) position[document->document_element().attribute("_name").value()] = i;
    }
    ASSERT_EQ(position.count("Levels"), 1u);
    ASSERT_EQ(position.count("Sidebar"), 1u);
    EXPECT_LT(position["Levels"], position["Sidebar"]);
}

// A TRANSFORM reads position, hot spot, rotation and scale, three numbers each: a widget
// whose scale is zero is never seen and never hit.
TEST_F(ContentScenes, EveryTransformInAListedWindowHasASizeAndNoRotation) {
    for (const std::string& file : listed) {
        pugi::xml_document* document = files.Xml(file);
        ASSERT_NE(document, nullptr) << file;
        for (const pugi::xpath_node& found : document->select_nodes("//TRANSFORM")) {
            std::istringstream text(found.node().text().get());
            std::vector<float> numbers;
            for (float n = 0; text >> n;) numbers.push_back(n);
            ASSERT_EQ(numbers.size(), 12u) << file << ": \"" << found.node().text().get() << "\"";
            EXPECT_EQ(numbers[6] == 0 && numbers[7] == 0 && numbers[8] == 0, true)
                << file << " turns a widget: \"" << found.node().text().get() << "\"";
            EXPECT_NE(numbers[9], 0.0f) << file << ": \"" << found.node().text().get() << "\"";
            EXPECT_NE(numbers[10], 0.0f) << file << ": \"" << found.node().text().get() << "\"";
        }
    }
}

TEST_F(ContentScenes, EveryControlOfTheSoundingWindowsHasASoundTheLibraryHolds) {
    pugi::xml_document* library = files.Xml("data/share/main/other sound.xml");
    ASSERT_NE(library, nullptr);
    std::set<std::string> sounds;
    for (pugi::xml_node item : library->document_element().find_child_by_attribute("group", "name", "sounds").children("item"))
        sounds.insert(item.attribute("name").value());
    ASSERT_FALSE(sounds.empty());
    std::set<std::string> wanted(std::begin(kWindowsThatSound), std::end(kWindowsThatSound));
    for (const std::string& file : listed) {
        pugi::xml_document* document = files.Xml(file);
        ASSERT_NE(document, nullptr) << file;
        const pugi::xml_node window = document->document_element();
        if (wanted.erase(window.attribute("_name").value()) == 0) continue;
        std::map<int, std::string> itemSounds;
        for (pugi::xml_node item : window.child("sounds").children("item"))
            itemSounds[item.attribute("id").as_int()] = item.attribute("sound").value();
        int controls = 0;
        for (const char* control : {"BUTTON5", "CHECKBOX", "SIMPLESLIDER", "PAGE_NUMBER"}) {
            for (const pugi::xpath_node& found : window.select_nodes((std::string(".//") + control).c_str())) {
                ++controls;
                const int id = found.node().attribute("ID").as_int();
                const auto sound = itemSounds.find(id);
                ASSERT_NE(sound, itemSounds.end()) << file << ": " << control << " " << id << " makes no sound";
                EXPECT_EQ(sounds.count(sound->second), 1u) << file << ": " << control << " " << id << " plays \""
                                                           << sound->second << "\", which is no sound";
            }
        }
        EXPECT_GT(controls, 0) << file;
    }
    for (const std::string& name : wanted) ADD_FAILURE() << name << " is not a listed window";
}

}  // namespace

#pragma once
// The window of a won level: this play's numbers, the level's best time, the player's
// coins, one to three stars bouncing in one after another, and next, restart or levels.
#include <string>
#include <vector>

#include "engine/objects/PropertyMap.h"
#include "game/screens/InLevelWindow.h"

struct gcLevelResult;

class gcWindow_GameFinish : public gcInLevelWindow {
public:
    // The settings, then the star widgets named by star_one, star_two, star_three.
    void LoadSettings(const pugi::xml_node& settings) override;
    void OnShowBegin() override;
    // The stars earned bounce in, star_time apart.
    void OnShown() override;
    // 1 next level, 2 restart (asked), 3 the level list.
    void OnClick(int id) override;

    // The labels and the rating picture from the result (not owned).
    void SetResult(const gcLevelResult* result);
    // 3 for no error, 2 for one, else 1.
    int Stars() const;
    void NextLevel();
    void OnRestartAnswer(bool yes);
    void OnCoveredToLevels();
    void OnCoveredToList();

    std::wstring labelTemplate;  // label 9's first text
    KAV::KCPropertyMap settings;
    const gcLevelResult* result = nullptr;
    std::vector<KAV::KC_GUI_OBJECT*> stars;  // not owned

private:
    void SetLabel(int id, const std::wstring& text) const;
    void FillMoney() const;
    // The star picture's earned (right) or not-earned (left) half.
    static void SetStarHalf(KAV::KC_GUI_OBJECT* star, bool earned);
};

KAV::KCWindow* CreateWindow_GameFinish();

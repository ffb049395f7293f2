#pragma once
// The game's player profile: the engine profile plus lives, statistics and whether an
// in-app purchase was made, all in the same "player" element.
#include <cstdint>
#include <string>

#include "engine/data/Player.h"
#include "engine/objects/PropertyMap.h"
#include "game/app/PlayerHealth.h"

class gcPlayer : public KAV::KCPlayer {
public:
    gcPlayer();
    // The copy's health belongs to the copy.
    gcPlayer(const gcPlayer& other);
    gcPlayer& operator=(const gcPlayer& other);
    ~gcPlayer() override;

    // After the base part: "inapp_bought", then "health" and "statistic". Absent values
    // read as 0 lives, not refilling, period 0, statistics at their defaults; a negative
    // count, period or countdown reads as 0, and a count above the maximum ("life") as
    // the maximum. Refill times are 64-bit; old files hold
    // 32-bit ones, which read the same.
    void LoadXml(const pugi::xml_node& element) override;
    void SaveXml(pugi::xml_node element) const override;
    // After the base part: the health fields and refill times. A failed read leaves the
    // profile as it was.
    bool LoadBinary(KAV::KCBinaryStream& stream) override;
    bool SaveBinary(KAV::KCBinaryStream& stream) const override;

    // The ten statistics at their defaults.
    void InitStatistic();
    // value + n, saturating; a companion name + "_max" keeps the highest value. Names not
    // in the map change nothing. Every set fires the map's change callback.
    void AddStatistic(const std::string& name, int n);
    void ResetStatistic(const std::string& name);
    // value - n, saturating; the "_max" companion is not touched.
    void SubtractStatistic(const std::string& name, int n);
    // A float statistic takes the value only when it is lower (a best time). Names not
    // in the map change nothing; a set fires the map's change callback.
    void LowerStatistic(const std::string& name, float value);

    KAV::KCPropertyMap statistic;
    gcPlayerHealth health;
    bool inAppBought = false;
    // Given when the object is made (a copy gets its own), never reused: a profile made
    // where a deleted one lived is told apart from it.
    const uint64_t serial;

protected:
    bool ReadsName(std::string_view name, bool attribute) const override;

private:
    void RaiseMaximum(const std::string& name, int value);
};

// The player manager's factory for the game's profiles.
KAV::KCPlayer* MakeGamePlayer();

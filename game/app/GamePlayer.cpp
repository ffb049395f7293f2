/*
 * Keeps the game's own part of a player profile and moves it to and from XML and a binary stream,
 * each time after the engine's base class has handled its part. The statistic methods touch only
 * names already in the map, which is why the constructor fills in the defaults first. XML carries
 * lives, statistics and the purchase flag. The binary form adds only the lives to the base part,
 * so a binary load keeps the statistics and flag the profile already had.
 */
#include "game/app/GamePlayer.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <pugixml.hpp>

#include "engine/data/BinaryStream.h"
#include "engine/runtime/Saturating.h"
#include "engine/runtime/TextConvert.h"

namespace {

// Atomic, so profiles made on different threads still get different numbers. Counting starts at 1,
// so 0 is free to mean no profile.
uint64_t NextSerial() {
    static std::atomic<uint64_t> next{1};
    return next++;
}

// NaN and infinities also become 0: -2.5 gives 0, 3.5 stays 3.5.
double NotNegative(double value) { return std::isfinite(value) && value > 0.0 ? value : 0.0; }

}  // namespace

gcPlayer::gcPlayer() : health(this), serial(NextSerial()) { InitStatistic(); }

gcPlayer::gcPlayer(const gcPlayer& other)
    : KCPlayer(other), statistic(other.statistic), health(other.health), inAppBought(other.inAppBought), serial(NextSerial()) {
    // Must follow the member copy, so that the scratch profile in LoadBinary has health that works
    // for the scratch and not for the live profile.
    health.SetOwner(this);
}

// The serial is const and is not assigned: a profile keeps its identity when LoadBinary replaces
// its contents.
gcPlayer& gcPlayer::operator=(const gcPlayer& other) {
    if (this == &other) return *this;
    KCPlayer::operator=(other);
    statistic = other.statistic;
    health = other.health;  // keeps this player as owner
    inAppBought = other.inAppBought;
    return *this;
}

gcPlayer::~gcPlayer() = default;

KAV::KCPlayer* MakeGamePlayer() { return new gcPlayer; }

void gcPlayer::InitStatistic() {
    statistic.Set("money", 0);
    statistic.Set("money_max", 0);
    statistic.Set("hint_use", 0);
    statistic.Set("without_hint_in_row_max", 0);
    statistic.Set("without_hint_in_row", 0);
    statistic.Set("without_error_in_row_max", 0);
    statistic.Set("without_error_in_row", 0);
    statistic.Set("fail_level_in_row_max", 0);
    statistic.Set("fail_level_in_row", 0);
    // Starts high because LowerStatistic accepts only lower values: a first time of 83.5 replaces
    // 9999.
    statistic.Set("level_time_min", 9999.0f);
}

void gcPlayer::RaiseMaximum(const std::string& name, int value) {
    const std::string companion = name + "_max";
    if (!statistic.Has(companion)) return;
    const int best = statistic.GetInt(companion);
    // Written even when the old best stands: best 7 and value 3 store 7 again, and the change
    // callback still fires.
    statistic.Set(companion, value > best ? value : best);
}

void gcPlayer::AddStatistic(const std::string& name, int n) {
    if (!statistic.Has(name)) return;
    // With a streak and its maximum both at 4, adding 1 makes both 5. At the int limit the value
    // stays there and does not wrap.
    const int value = KAV::AddSaturated(statistic.GetInt(name), n);
    statistic.Set(name, value);
    RaiseMaximum(name, value);
}

void gcPlayer::ResetStatistic(const std::string& name) {
    if (!statistic.Has(name)) return;
    statistic.Set(name, 0);
    // Passing 0 cannot lower the companion, so a best streak of 5 outlives the reset.
    RaiseMaximum(name, 0);
}

void gcPlayer::SubtractStatistic(const std::string& name, int n) {
    if (!statistic.Has(name)) return;
    statistic.Set(name, KAV::SubtractSaturated(statistic.GetInt(name), n));
}

void gcPlayer::LowerStatistic(const std::string& name, float value) {
    // The negated comparison also turns away NaN, and an equal time causes no write.
    if (!statistic.Has(name) || !(value < statistic.GetFloat(name))) return;
    statistic.Set(name, value);
}

// Answers for the names LoadXml reads here, attributes and child elements apart; a new name read
// there belongs here too.
bool gcPlayer::ReadsName(std::string_view name, bool attribute) const {
    if (attribute ? name == "inapp_bought" : name == "health" || name == "statistic") return true;
    return KCPlayer::ReadsName(name, attribute);
}

void gcPlayer::LoadXml(const pugi::xml_node& element) {
    KCPlayer::LoadXml(element);
    inAppBought = element.attribute("inapp_bought").as_bool();

    // If the element is missing, pugixml gives an empty node whose attributes read as empty text,
    // so no separate branch is needed.
    const pugi::xml_node node = element.child("health");
    health.refilling = node.attribute("increment").as_bool();
    const int count = KAV::ReadInt(node.attribute("count").value());
    health.count = std::clamp(count, 0, health.Maximum());
    health.countdown = NotNegative(KAV::ReadFloat(node.attribute("countdown").value()));
    const int64_t period = KAV::ReadInt64(node.attribute("time_refill_heart").value());
    health.refillPeriod = period < 0 ? 0 : period;
    // Loading into a used profile would otherwise append to its old times.
    health.refillTimes.clear();
    for (pugi::xml_node time = node.first_child(); time; time = time.next_sibling()) {
        // Skips comments and text; the element's name is not checked.
        if (time.type() == pugi::node_element)
            health.refillTimes.push_back(KAV::ReadInt64(time.attribute("value").value()));
    }

    if (const pugi::xml_node list = element.child("statistic")) statistic.LoadXml(list);
}

// Appends without looking for existing entries, so the element must be a fresh one.
void gcPlayer::SaveXml(pugi::xml_node element) const {
    KCPlayer::SaveXml(element);
    element.append_attribute("inapp_bought").set_value(inAppBought ? "true" : "false");

    pugi::xml_node node = element.append_child("health");
    node.append_attribute("increment").set_value(health.refilling ? "true" : "false");
    node.append_attribute("count").set_value(KAV::IntToString(health.count).c_str());
    node.append_attribute("countdown").set_value(KAV::FloatToString(float(health.countdown)).c_str());
    node.append_attribute("time_refill_heart").set_value(KAV::Int64ToString(health.refillPeriod).c_str());
    for (int64_t time : health.refillTimes)
        node.append_child("lost_name").append_attribute("value").set_value(KAV::Int64ToString(time).c_str());

    statistic.SaveXml(element.append_child("statistic"));
}

bool gcPlayer::LoadBinary(KAV::KCBinaryStream& stream) {
    gcPlayer read(*this);
    // The qualified call runs the base reader on the scratch copy; a plain virtual call would
    // re-enter this method without end.
    if (!read.KCPlayer::LoadBinary(stream)) return false;
    uint8_t refilling = 0;
    int32_t count = 0;
    double countdown = 0.0;
    int64_t period = 0;
    int32_t times = 0;
    // A time takes 8 bytes, so with 80 bytes left a count of 11 is refused before the loop. The
    // sign is tested before the cast, which would turn a negative count into a huge one.
    if (!stream.ReadU8(refilling) || !stream.ReadI32(count) || !stream.ReadF64(countdown) ||
        !stream.ReadI64(period) || !stream.ReadI32(times) || times < 0 ||
        size_t(times) > stream.Remaining() / 8)
        return false;
    // The scratch copy began with the live profile's times.
    read.health.refillTimes.clear();
    for (int32_t i = 0; i < times; ++i) {
        int64_t time = 0;
        if (!stream.ReadI64(time)) return false;
        read.health.refillTimes.push_back(time);
    }
    read.health.refilling = refilling != 0;
    read.health.count = std::clamp(count, 0, read.health.Maximum());
    read.health.countdown = NotNegative(countdown);
    read.health.refillPeriod = period < 0 ? 0 : period;
    *this = read;
    return true;
}

// The order and widths must match LoadBinary field for field. After a failure the stream may hold
// part of a record.
bool gcPlayer::SaveBinary(KAV::KCBinaryStream& stream) const {
    if (!KCPlayer::SaveBinary(stream)) return false;
    if (!stream.WriteU8(health.refilling ? 1 : 0) || !stream.WriteI32(health.count) ||
        !stream.WriteF64(health.countdown) || !stream.WriteI64(health.refillPeriod) ||
        !stream.WriteI32(int32_t(health.refillTimes.size())))
        return false;
    for (int64_t time : health.refillTimes) {
        if (!stream.WriteI64(time)) return false;
    }
    return true;
}

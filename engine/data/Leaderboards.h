#pragma once
// The leaderboards: a leaderboard's name to its identifier on the score service.
#include <map>
#include <string>

namespace KAV {

class KCLeaderboards {
public:
    // Every child of the resource's first element with both "name" and "leaderboard_id";
    // a name already present keeps its first identifier. A missing or unparsable
    // resource is the fatal load error naming it. True.
    bool LoadXml(const std::string& resourceName);
    // The identifier, or an empty text for an unknown name.
    std::string GetId(const std::string& name) const;

    const std::map<std::string, std::string>& Ids() const { return ids_; }

private:
    std::map<std::string, std::string> ids_;
};

}  // namespace KAV

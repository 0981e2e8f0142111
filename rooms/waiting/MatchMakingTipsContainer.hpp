#pragma once
// The tips the waiting view rotates through: localization keys, and the key whose text stands
// in for a tip without a translation.

#include <string>
#include <vector>

namespace Scenes::GameRoom {

class MatchMakingTipsContainer {
public:
    MatchMakingTipsContainer(std::string defaultTipKey, std::vector<std::string> tipKeys)
        : _defaultTipKey(std::move(defaultTipKey)), tipKeys(std::move(tipKeys)) {}

    const std::vector<std::string>& GetAllKeys() const { return tipKeys; }
    const std::string& GetDefaultKey() const { return _defaultTipKey; }

    // The tips shipped with the game (their texts are in the rooms' term file).
    static MatchMakingTipsContainer Default();

private:
    std::string _defaultTipKey;
    std::vector<std::string> tipKeys;
};

} // namespace Scenes::GameRoom

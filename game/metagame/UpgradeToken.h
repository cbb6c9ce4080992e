#pragma once

#include <memory>
#include <string>
#include <vector>

namespace Pellmar::MetaGame {

// A number of levels for one ability, sold by the (dormant) gacha.
class UpgradeToken {
public:
    UpgradeToken(std::string entityId, int levelsCount);

    const std::string& EntityId() const { return _entityId; }
    int LevelsCount() const { return _levelsCount; }

    // Adds the levels of `tokens` to this one. Throws Engine::Exception "Upgrade tokens should
    // have same Entity Id." when they carry two or more different ability ids.
    void Encapsulate(const std::vector<std::shared_ptr<UpgradeToken>>& tokens);

private:
    const std::string _entityId;
    int _levelsCount;
};

}  // namespace Pellmar::MetaGame

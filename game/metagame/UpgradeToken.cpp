/*
 * Carries a count of levels for one entity id and can take in the counts of other tokens.
 */
#include "game/metagame/UpgradeToken.h"

#include <utility>

#include "engine/core/Exception.h"

namespace Pellmar::MetaGame {

UpgradeToken::UpgradeToken(std::string entityId, int levelsCount)
    : _entityId(std::move(entityId)), _levelsCount(levelsCount) {}

void UpgradeToken::Encapsulate(const std::vector<std::shared_ptr<UpgradeToken>>& tokens) {
    // Checks the whole list before adding anything, so a throw leaves the count unchanged. With 2
    // levels here, tokens of 3 and 4 give 9; an empty list adds nothing.
    for (const auto& token : tokens) {
        if (!token) throw Engine::Exception("Can't encapsulate a null upgrade token.");
        if (token->EntityId() != tokens.front()->EntityId()) {
            throw Engine::Exception("Upgrade tokens should have same Entity Id.");
        }
    }
    for (const auto& token : tokens) _levelsCount += token->LevelsCount();
}

}  // namespace Pellmar::MetaGame

#include "engine/animation/AnimatorTables.h"

namespace Engine {

AnimatorTables::AnimatorTables(Runtime& /*runtime*/) {}

std::shared_ptr<const std::vector<AnimatorState>> AnimatorTables::Share(const std::vector<AnimatorState>& states) {
    // A handful of distinct tables (one per template); asked once per animator instance.
    for (const auto& table : _tables) {
        if (*table == states) return table;
    }
    return _tables.emplace_back(std::make_shared<const std::vector<AnimatorState>>(states));
}

}  // namespace Engine

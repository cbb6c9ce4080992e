#pragma once

#include <memory>
#include <vector>

#include "engine/animation/AnimatorState.h"

namespace Engine {

class Runtime;

// The runtime's state tables of sprite animators, one copy per distinct table: every instance
// of a unit's template plays from the same table, so thousands of animators read one block
// (their frames' sprite paths among it) instead of a copy each.
class AnimatorTables {
public:
    explicit AnimatorTables(Runtime& runtime);
    AnimatorTables(const AnimatorTables&) = delete;
    AnimatorTables& operator=(const AnimatorTables&) = delete;

    // The kept table equal to `states`, kept now if there is none yet. The table never changes.
    std::shared_ptr<const std::vector<AnimatorState>> Share(const std::vector<AnimatorState>& states);
    std::size_t Count() const { return _tables.size(); }

private:
    std::vector<std::shared_ptr<const std::vector<AnimatorState>>> _tables;
};

}  // namespace Engine

#pragma once

#include <string>

namespace Pellmar::GamePlay {

// A unit picture's animation, played by logical state name ("Idle", "Run", "Attack", "Die"),
// whatever animates it underneath. Playing a state the picture does not have fails or is
// ignored as the implementation says.
class IAnimator {
public:
    virtual ~IAnimator() = default;

    // Plays `name` from its start.
    virtual void Play(const std::string& name) = 0;
    // Plays `name` on `layer` from `normalizedTime` (0 the start, 1 the end).
    virtual void Play(const std::string& name, int layer, float normalizedTime) = 0;
};

}  // namespace Pellmar::GamePlay

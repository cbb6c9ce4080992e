#pragma once

#include <cstdint>
#include <string>

#include "engine/tasks/Task.h"

namespace Orvelt::UISystem {

// Which transition of a widget plays an animation, and in which direction (see UIWidget).
enum class AnimationCategory : std::int32_t {
    None = 0,
    Open = 1,
    Close = 2,
    Show = 3,
    Hide = 4,
    ShowForwardHideBackward = 5,
    OpenForwardCloseBackward = 6,
};

// One animation of a UI layout.
class IUIAnimation {
public:
    using AnimationCategory = Orvelt::UISystem::AnimationCategory;

    virtual ~IUIAnimation() = default;

    virtual AnimationCategory Category() const = 0;
    // Empty: the animation can't be played by id.
    virtual const std::string& Id() const = 0;
    // Each task completes when the animation has finished, and fails when it can't play.
    virtual Engine::Task<> Play() = 0;
    virtual Engine::Task<> PlayBackwards() = 0;
};

}  // namespace Orvelt::UISystem

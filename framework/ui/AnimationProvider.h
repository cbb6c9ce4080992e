#pragma once

#include <memory>
#include <vector>

#include "engine/scene/Component.h"
#include "framework/ui/IUIAnimation.h"

namespace Orvelt::UISystem {

// Something that holds animations for a UI layout.
class IAnimationsProvider {
public:
    virtual ~IAnimationsProvider() = default;
    // The animations, in their order. Shared: the layout's tables keep them between frames.
    virtual std::vector<std::shared_ptr<IUIAnimation>> Animations() = 0;
};

// The scene component kind of animation providers, listed on a UILayout in the editor.
class AnimationProvider : public Engine::Component, public IAnimationsProvider {
protected:
    AnimationProvider() = default;
};

}  // namespace Orvelt::UISystem

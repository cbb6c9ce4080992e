#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/scene/FieldTable.h"
#include "engine/scene/ObjectRef.h"
#include "engine/tweens/TweenAnimation.h"
#include "framework/ui/AnimationProvider.h"
#include "framework/ui/IUIAnimation.h"

namespace Orvelt::UISystem {

// Animations made of tween animation components set up in the editor.
class TweenAnimationsProvider : public AnimationProvider {
public:
    static constexpr std::string_view SerializedName = "Orvelt.UISystem.TweenAnimationsProvider";

    // One tween animation component as a UI animation (an editor-set record: "Id", "Animation",
    // "Category").
    class TweenAnimationWrapper : public IUIAnimation {
    public:
        TweenAnimationWrapper() = default;
        TweenAnimationWrapper(std::string id, Engine::ObjectRef<Engine::TweenAnimation> animation,
                              AnimationCategory category)
            : _id(std::move(id)), _animation(std::move(animation)), _category(category) {}

        static void DescribeFields(Engine::FieldTable<TweenAnimationWrapper> fields);

        AnimationCategory Category() const override { return _category; }
        const std::string& Id() const override { return _id; }
        const Engine::ObjectRef<Engine::TweenAnimation>& Animation() const { return _animation; }
        // Play the tween at its own pace; fail when the wrapper has no tween component (or it is gone).
        Engine::Task<> Play() override;
        Engine::Task<> PlayBackwards() override;

    private:
        std::string _id;
        Engine::ObjectRef<Engine::TweenAnimation> _animation;
        AnimationCategory _category = AnimationCategory::None;
    };

    // Editor-set.
    std::vector<TweenAnimationWrapper> AnimationsWrappers;

    static void DescribeFields(Engine::FieldTable<TweenAnimationsProvider> fields);

    // The wrappers, in order (the same objects on every call).
    std::vector<std::shared_ptr<IUIAnimation>> Animations() override;

protected:
    // Logs each wrapper's tween object and its autoplay setting.
    void Awake() override;

private:
    std::vector<std::shared_ptr<IUIAnimation>> _animations;
    bool _built = false;
};

}  // namespace Orvelt::UISystem

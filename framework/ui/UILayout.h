#pragma once

#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/core/Event.h"
#include "engine/scene/FieldTable.h"
#include "engine/scene/ObjectRef.h"
#include "engine/ui/PointerEventData.h"
#include "framework/mvvm/Layout.h"
#include "framework/ui/AnimationProvider.h"
#include "framework/ui/IUIAnimation.h"

namespace Orvelt::UISystem {

// The passive half of every widget: the component at the root of a widget's layout. It reports
// clicks on itself and holds the animations its widget plays, gathered from its providers.
class UILayout : public Orvelt::MVVM::Layout, public Engine::UI::IPointerClickHandler {
public:
    using AnimationList = std::vector<std::shared_ptr<IUIAnimation>>;

    // Editor-set: where the animations come from, in order.
    std::vector<Engine::ObjectRef<AnimationProvider>> AnimationsProviders;

    // Raised with every click on the layout's UI element (nothing happens without handlers).
    Engine::EventView<const Engine::UI::PointerEventData&>& OnPointerClickDetected() { return _onPointerClickDetected; }

    static void DescribeFields(Engine::FieldTable<UILayout> fields);

    void OnPointerClick(const Engine::UI::PointerEventData& eventData) final;

    // The animations of `category` in provider order; empty when there are none (also before
    // the first HandleInitialized).
    const AnimationList& GetAnimations(AnimationCategory category) const;
    // The animations that have an id, by id.
    const std::unordered_map<std::string, std::shared_ptr<IUIAnimation>>& AnimationsWithId() const {
        return _animationsWithId;
    }
    // The animations by category: categories in the order they first appear, each list in
    // provider order.
    const std::vector<std::pair<AnimationCategory, AnimationList>>& CategorizedAnimations() const {
        return _categorizedAnimations;
    }

    // Rebuilds both tables from the providers, then runs HandleInitializedInternal. Two
    // animations with one id throw DuplicateKeyException (the tables are left as they were).
    void HandleInitialized();
    // Runs HandleMountedInternal; the widget calls it once it has re-parented the layout.
    void HandleMounted() { HandleMountedInternal(); }

protected:
    UILayout() = default;

    virtual void HandleInitializedInternal() {}
    virtual void HandleMountedInternal() {}

private:
    Engine::Event<const Engine::UI::PointerEventData&> _onPointerClickDetected;
    std::vector<std::pair<AnimationCategory, AnimationList>> _categorizedAnimations;
    std::unordered_map<std::string, std::shared_ptr<IUIAnimation>> _animationsWithId;
};

}  // namespace Orvelt::UISystem

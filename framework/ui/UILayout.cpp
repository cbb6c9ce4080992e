/*
 * Collects the animations of a layout's providers into two tables, one by category and one by id,
 * and passes clicks on to handlers. HandleInitialized fills both tables; the getters only read
 * them.
 */
#include "framework/ui/UILayout.h"

#include <algorithm>
#include <iterator>

#include "engine/scene/FieldCodecs.h"
#include "framework/ui/UIExceptions.h"

namespace Orvelt::UISystem {

void UILayout::DescribeFields(Engine::FieldTable<UILayout> fields) {
    fields.Add("AnimationsProviders", &UILayout::AnimationsProviders);
}

void UILayout::OnPointerClick(const Engine::UI::PointerEventData& eventData) {
    _onPointerClickDetected.Raise(eventData);
}

const UILayout::AnimationList& UILayout::GetAnimations(AnimationCategory category) const {
    // The result is a reference, so the empty answer needs an object that outlives the call.
    static const AnimationList none;
    for (const auto& [listed, animations] : _categorizedAnimations)
        if (listed == category) return animations;
    return none;
}

void UILayout::HandleInitialized() {
    AnimationList all;
    for (const auto& provider : AnimationsProviders) {
        // A provider that is gone (or was never set) has nothing to give.
        AnimationProvider* found = provider.TryGet();
        // One missing provider does not stop the others from being read.
        if (found == nullptr) continue;
        for (auto& animation : found->Animations())
            if (animation) all.push_back(std::move(animation));
    }

    // Both tables grow in locals and reach the members only after the loop, so a duplicate id
    // throws before either member has changed.
    std::vector<std::pair<AnimationCategory, AnimationList>> categorized;
    std::unordered_map<std::string, std::shared_ptr<IUIAnimation>> withId;
    for (const auto& animation : all) {
        auto group = std::find_if(categorized.begin(), categorized.end(),
                                  [&](const auto& entry) { return entry.first == animation->Category(); });
        if (group == categorized.end()) {
            categorized.emplace_back(animation->Category(), AnimationList{});
            // emplace_back may move the vector's storage, which makes the old iterator invalid, so
            // it is taken again from the end.
            group = std::prev(categorized.end());
        }
        group->second.push_back(animation);

        const std::string& id = animation->Id();
        // Many animations may lack an id; they are found by category only.
        if (id.empty()) continue;
        if (!withId.emplace(id, animation).second)
            throw DuplicateKeyException("An item with the same key has already been added. Key: " + id);
    }
    _categorizedAnimations = std::move(categorized);
    _animationsWithId = std::move(withId);
    // Comes last so that an override sees the new tables.
    HandleInitializedInternal();
}

}  // namespace Orvelt::UISystem

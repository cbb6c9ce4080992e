/*
 * Builds a group from a JSON template and checks that its layout component activates the listed
 * objects when enabled and deactivates them when disabled. The component types are registered
 * before parsing, because the template names the component by a type string.
 */
#include <gtest/gtest.h>

#include "engine/core/Runtime.h"
#include "engine/resources/TemplateFiles.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Template.h"
#include "framework/mvvm/GroupLayout.h"
#include "framework/mvvm/MvvmRegistration.h"

namespace {

TEST(GroupLayout, ShowsItsParticipantsOnlyWhileEnabled) {
    Engine::Runtime runtime;
    Orvelt::MVVM::RegisterComponentTypes();
    // The children start inactive, so seeing them active proves that the layout did it. The null
    // between the two references keeps its slot, which is why there are three participants and the
    // loops below use indexes 0 and 2.
    const auto group = Engine::ParseTemplate(R"({"name": "group", "children": [
        {"name": "a", "id": "a", "active": false},
        {"name": "b", "id": "b", "active": false}],
      "components": [{"type": "Orvelt.MVVM.GroupLayout",
                      "fields": {"ParticipantsGameObjects": [{"ref": "a"}, null, {"ref": "b"}]}}]})",
                                             "group.json", nullptr);
    auto& copy = Engine::Instantiate(group->Root());
    auto* layout = copy.GetComponent<Orvelt::MVVM::GroupLayout>();
    ASSERT_NE(layout, nullptr);
    ASSERT_EQ(layout->Participants().size(), 3u);
    // References point at the copies, and enabling activated them.
    EXPECT_EQ(&layout->Participants()[0]->GetTransform().Parent()->GetGameObject(), &copy);
    for (auto* child : {&layout->Participants()[0].Get(), &layout->Participants()[2].Get()})
        EXPECT_TRUE(child->ActiveSelf());
    layout->SetEnabled(false);
    for (auto* child : {&layout->Participants()[0].Get(), &layout->Participants()[2].Get()})
        EXPECT_FALSE(child->ActiveSelf());

    const auto empty = Engine::ParseTemplate(
        R"({"name": "empty", "components": [{"type": "Orvelt.MVVM.GroupLayout"}]})", "empty.json", nullptr);
    auto& emptyCopy = Engine::Instantiate(empty->Root());
    emptyCopy.SetActive(false);  // nothing to show or hide
    emptyCopy.SetActive(true);
}

}  // namespace

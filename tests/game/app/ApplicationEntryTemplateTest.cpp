/*
 * Instantiates the shipped entry template in a fresh runtime and checks the canvases, fader and
 * stashes reached through its canvas holder. The checks run on the instance, not on the loaded
 * prototype.
 */
#include <gtest/gtest.h>

#include "engine/core/Runtime.h"
#include "engine/resources/Resources.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Canvas.h"
#include "game/app/ApplicationEntry.h"
#include "support/GameRuntime.h"

// The shipped entry template holds the UI stage the way the UI service expects it.
TEST(ApplicationEntryTemplate, HoldsTheUIStageWithItsLayersInDrawingOrder) {
    Support::GameRuntime runtime;
    Pellmar::RegisterApplication();
    auto& scene = runtime.Service<Engine::Scene>();
    const Engine::GameObject& prototype = runtime.Service<Engine::Resources>().LoadTemplate("ApplicationEntry");
    Engine::GameObject& root = scene.Instantiate(prototype);
    const auto* entry = root.GetComponent<Pellmar::ApplicationEntry>();
    ASSERT_NE(entry, nullptr);
    const Orvelt::UISystem::UICanvasHolder& holder = entry->CanvasHolder.Get();

    const Engine::UI::Canvas* screen = holder.LayerScreen().Canvas();
    const Engine::UI::Canvas* dialogue = holder.LayerDialogue().Canvas();
    const Engine::UI::Canvas* tooltip = holder.LayerTooltip().Canvas();
    // Stops here if a canvas is missing, because the lines below dereference all four.
    ASSERT_TRUE(screen && dialogue && tooltip && holder.Root().Canvas());
    for (const Engine::UI::Canvas* layer : {screen, dialogue, tooltip}) EXPECT_TRUE(layer->IsDrawRoot());
    // The comparisons are strict, so two layers sharing a sort order fail as well. The order must
    // rise from root through screen and dialogue to tooltip.
    EXPECT_LT(holder.Root().Canvas()->SortOrder, screen->SortOrder);
    EXPECT_LT(screen->SortOrder, dialogue->SortOrder);
    EXPECT_LT(dialogue->SortOrder, tooltip->SortOrder);

    // The fader lies on the dialogue layer before any dialogue, unseen and click-through.
    const Orvelt::UISystem::UIBackgroundFader& fader = holder.BackgroundFader();
    EXPECT_EQ(fader.GetTransform().Parent(), &holder.LayerDialogue().GetTransform());
    EXPECT_EQ(fader.GetTransform().GetSiblingIndex(), 0u);
    EXPECT_EQ(fader.Transparency(), 0.0f);
    EXPECT_FALSE(fader.BlockRayCaster());
    // The fader and the holder each need a click panel of their own, and the stash must not be the
    // screen layer itself.
    EXPECT_NE(&fader.ClickPanel(), &holder.ClickPanel());
    EXPECT_NE(&holder.Stash(), &holder.LayerScreen());
    EXPECT_TRUE(entry->GameplayPoolStash.Exists());
}

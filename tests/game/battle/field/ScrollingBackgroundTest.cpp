/*
 * Exercises ScrollingBackground inside a real engine runtime, with frames stepped by hand. A
 * fixture builds a 4-unit-wide template and hands it to the background, the tests lay out tiles
 * with Initialize, and Scroll then moves the parent object, carrying its child tiles along. Scroll
 * makes its first move inside the call and later ones as the runtime steps, so positions are
 * checked between steps. Initialize has to come before Scroll, since it creates the tiles that
 * scrolling moves and recycles.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Exception.h"
#include "engine/core/Runtime.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/scene/Scene.h"
#include "engine/tasks/Scheduler.h"
#include "game/battle/field/ScrollingBackground.h"

using Pellmar::GamePlay::ScrollingBackground;

namespace {

constexpr float FrameTime = 0.25f;

// A background object and an in-scene tile template 4 units wide (its sprite on a child).
struct BackgroundFixture : ::testing::Test {
    // Declared first because the references below are taken from it while the fixture is built,
    // and members are initialised in declaration order.
    Engine::Runtime runtime;
    Engine::Scheduler& scheduler = runtime.Service<Engine::Scheduler>();
    Engine::Scene& scene = runtime.Service<Engine::Scene>();
    Engine::GameObject& tile = scene.CreateObject("Tile");
    Engine::GameObject& object = scene.CreateObject("Background");
    ScrollingBackground& background = object.AddComponent<ScrollingBackground>();

    BackgroundFixture() {
        Engine::GameObject& picture = tile.CreateChild("Picture");
        picture.AddComponent<Engine::SpriteRenderer>().SetSize({4.0f, 2.0f});
        // The template is assigned before a test calls Initialize, which fails without one.
        background.BackgroundTilePrefab = tile;
        // Frame time is read from the loop: run one frame so the first step has one.
        runtime.Step(FrameTime);
    }

    // World X of the tiles in list order, not sorted, so comparing the result also checks which
    // tile counts as first and last.
    std::vector<float> TileXs() const {
        std::vector<float> xs;
        for (const auto& t : background.Tiles()) xs.push_back(t->GetTransform().Position().X);
        return xs;
    }
};

TEST_F(BackgroundFixture, InitializeLaysThreeTilesFromTheWorldOriginAndHidesTheTemplate) {
    object.GetTransform().SetPosition({3.0f, 1.5f, 2.0f});
    background.Initialize();

    EXPECT_FLOAT_EQ(background.TileWidth(), 4.0f);
    // Parenting does not shift the row: with the object at X 3, tiles laid from it would stand at
    // 3, 7 and 11. Only Y and Z follow the object.
    EXPECT_EQ(TileXs(), (std::vector<float>{0.0f, 4.0f, 8.0f}));
    for (const auto& t : background.Tiles()) {
        EXPECT_EQ(t->GetTransform().Parent(), &object.GetTransform());
        EXPECT_FLOAT_EQ(t->GetTransform().Position().Y, 1.5f);
        EXPECT_FLOAT_EQ(t->GetTransform().Position().Z, 2.0f);
        EXPECT_TRUE(t->ActiveInHierarchy());
    }
    EXPECT_FALSE(tile.ActiveSelf());
}

TEST_F(BackgroundFixture, ScrollMovesForItsTimeAndRecyclesTheTileThatLeftOnTheLeft) {
    background.Initialize();
    Engine::Task<> scroll = background.Scroll(4.0f, 1.0f);
    // First step inside the call, then one per frame: 4 steps of 0.25 s move 4 units.
    EXPECT_FLOAT_EQ(object.GetTransform().Position().X, -1.0f);
    // Two more moves bring the object to -3, one short of the goal.
    runtime.StepFrames(2, FrameTime);
    EXPECT_FALSE(scroll.IsCompleted());
    // A copy of the handle, taken before the step that recycles the tile, so that it can be
    // recognised at the back of the list afterwards.
    const auto firstTile = background.Tiles().front();
    runtime.Step(FrameTime);
    EXPECT_FLOAT_EQ(object.GetTransform().Position().X, -4.0f);
    // The first tile reached -4 and went one width right of the former last (now at 4).
    EXPECT_EQ(TileXs(), (std::vector<float>{0.0f, 4.0f, 8.0f}));
    EXPECT_EQ(background.Tiles().back(), firstTile);
    EXPECT_FALSE(scroll.IsCompleted());
    // The time is used up after the fourth move, but the task ends one frame later, and that frame
    // must not move the object again.
    runtime.Step(FrameTime);
    EXPECT_TRUE(scroll.IsCompleted());
    EXPECT_FLOAT_EQ(object.GetTransform().Position().X, -4.0f);
    EXPECT_EQ(background.Tiles().size(), 3u);
}

TEST_F(BackgroundFixture, TileAddedWhileScrollingIsVisible) {
    // X 6 is chosen so that the three tiles do not reach far enough: 8 is below 6 + 4 = 10, while
    // a fourth tile at 12 is beyond it. At X 0 the limit would be 4 and no tile would be added.
    object.GetTransform().SetPosition({6.0f, 0.0f, 0.0f});
    background.Initialize();
    // A distance of zero keeps the object still, so the tile count depends on the coverage check
    // alone.
    Engine::Task<> scroll = background.Scroll(0.0f, 0.5f);
    // The last tile (8) is within a width of the background (6 + 4): one tile at 12, once.
    EXPECT_EQ(TileXs(), (std::vector<float>{0.0f, 4.0f, 8.0f, 12.0f}));
    // The template has been inactive since Initialize, so a tile made from it this late has to be
    // switched on.
    EXPECT_TRUE(background.Tiles().back()->ActiveInHierarchy());
    runtime.Step(FrameTime);
    EXPECT_EQ(background.Tiles().size(), 4u);
    runtime.Step(FrameTime);
    EXPECT_TRUE(scroll.IsCompleted());
}

TEST_F(BackgroundFixture, ScrollWithoutTimeCompletesAtOnceWithoutMoving) {
    background.Initialize();
    // Both times run on the same background, so a move made by the first would still show after
    // the second.
    for (float time : {0.0f, -1.0f}) {
        Engine::Task<> scroll = background.Scroll(2.0f, time);
        EXPECT_TRUE(scroll.IsCompleted()) << time;
        EXPECT_FLOAT_EQ(object.GetTransform().Position().X, 0.0f) << time;
    }
}

TEST_F(BackgroundFixture, OverlappingScrollsBothMoveAndAScrollEndsWithItsComponent) {
    background.Initialize();
    Engine::Task<> first = background.Scroll(1.0f, 1.0f);
    Engine::Task<> second = background.Scroll(1.0f, 1.0f);
    // Each scroll covers 0.25 units a step, and both take their first step inside the call: 2 x
    // 0.25 = 0.5.
    EXPECT_FLOAT_EQ(object.GetTransform().Position().X, -0.5f);
    runtime.Step(FrameTime);
    EXPECT_FLOAT_EQ(object.GetTransform().Position().X, -1.0f);

    scene.Destroy(object);
    runtime.Step(FrameTime);  // the destroy lands at the end of this frame
    // This frame gives the waiting scrolls a chance to notice that their component is gone. They
    // should finish normally, not fault.
    runtime.Step(FrameTime);
    EXPECT_TRUE(first.IsCompleted());
    EXPECT_TRUE(second.IsCompleted());
    EXPECT_FALSE(first.IsFaulted());
}

TEST(ScrollingBackground, InitializeFailsClearlyWithoutAMeasurableTile) {
    struct Case {
        const char* name;
        // The flags build on each other: without a template the renderer fields are ignored, and
        // without a renderer the width is.
        bool hasTemplate;
        bool hasRenderer;
        bool rendererOnInactiveChild;
        float width;
        std::string message;
    };
    const std::vector<Case> cases = {
        {"no template", false, false, false, 0.0f, "has no tile template"},
        {"no renderer", true, false, false, 0.0f, "has no sprite renderer"},
        {"renderer only on an inactive child", true, true, true, 4.0f, "has no sprite renderer"},
        {"zero width", true, true, false, 0.0f, "has no width"},
    };
    for (const Case& c : cases) {
        // A fresh runtime for each case keeps objects of an earlier one out of the scene.
        Engine::Runtime runtime;
        Engine::Scene& scene = runtime.Service<Engine::Scene>();
        Engine::GameObject& object = scene.CreateObject("Background");
        auto& background = object.AddComponent<ScrollingBackground>();
        if (c.hasTemplate) {
            Engine::GameObject& tile = scene.CreateObject("Tile");
            if (c.hasRenderer) {
                Engine::GameObject& holder = c.rendererOnInactiveChild ? tile.CreateChild("Hidden") : tile;
                holder.AddComponent<Engine::SpriteRenderer>().SetSize({c.width, 1.0f});
                if (c.rendererOnInactiveChild) holder.SetActive(false);
            }
            background.BackgroundTilePrefab = tile;
        }
        try {
            background.Initialize();
            ADD_FAILURE() << c.name << ": no failure";
        } catch (const Engine::Exception& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << c.name << ": " << e.what();
        }
        // A failed Initialize must not leave a partly built row behind.
        EXPECT_TRUE(background.Tiles().empty()) << c.name;
    }
}

}  // namespace

/*
 * Checks how a unit drawn by a skeleton plays its states: the view asks for "Idle" or "Die", and
 * the layout's name pairs turn that into the skeleton's own animation name. Each test registers a
 * JSON template, calls Build, makes a view over a ScriptedUnit and initialises it. The animator
 * exists only once the skeleton has started, so a frame must pass before an animation can be read.
 * The failing cases cover a repeated name, an unlisted name and a skeleton that never starts.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/animation/SkeletonAnimation.h"
#include "engine/core/Exception.h"
#include "game/battle/units/SpriterAnimationAdapter.h"
#include "game/battle/units/SpriterUnitLayout.h"
#include "tests/game/battle/units/UnitViewFixture.h"

namespace BattleViewTesting {
namespace {

using Pellmar::GamePlay::SpriterUnitLayout;

// A skeletal unit over the shipped boss skeleton, with the given animation names.
std::string SkeletalUnitJson(const std::string& pairs) {
    std::string json = UnitTemplateJson({.IsMelee = true});
    // Swaps the first match only. If the text is missing, the EXPECT reports it and json.replace
    // then throws std::out_of_range on npos, so a reworded fixture template stops the test here.
    auto replace = [&json](const std::string& what, const std::string& with) {
        const auto at = json.find(what);
        EXPECT_NE(at, std::string::npos) << what;
        json.replace(at, what.size(), with);
    };
    replace("Pellmar.GamePlay.SimpleUnitLayout", "Pellmar.GamePlay.SpriterUnitLayout");
    replace(R"("EngineAnimator": {"ref": "sprite"})",
            R"("SpriterBehaviour": {"ref": "skeleton"}, "AnimationsNamesPairs": [)" + pairs + "]");
    // The first "children" in the text is the root's, so the skeleton hangs directly under the
    // unit; the trailing comma joins it to the children already listed.
    replace(R"("children": [)", R"("children": [{"name": "Skeleton", "id": "skeleton", "components": [
        {"type": "Engine.SkeletonAnimation", "fields": {"Data": "Skeletons/Boss.json"}}]},)");
    return json;
}

const std::string FourStates = R"({"Name": "Idle", "AnimatorName": "boss_idle"},
    {"Name": "Run", "AnimatorName": "boss_walk"}, {"Name": "Attack", "AnimatorName": "boss_smash"},
    {"Name": "Die", "AnimatorName": "boss_fall"})";

class SpriterUnit : public UnitViewTest {
public:
    // Call this only after initialisation, when the layout has an animator. The reference cast
    // throws std::bad_cast if the template built another kind of layout.
    const std::string& Playing(UnitViewLogic& view) {
        auto& layout = dynamic_cast<SpriterUnitLayout&>(view.UnitLayout());
        return layout.SpriterBehaviour()->Animator()->CurrentAnimation();
    }
};

TEST_F(SpriterUnit, PlaysTheViewsStatesByTheirSkeletonNames) {
    AddTemplate("boss", SkeletalUnitJson(FourStates));
    Build();
    auto model = std::make_shared<ScriptedUnit>();
    auto view = MakeView("boss", model);
    // The skeleton makes its animator when its object starts, in the next frame.
    auto init = view->Initialize();
    EXPECT_FALSE(init.IsCompleted());
    Step();
    ASSERT_TRUE(init.IsCompleted());
    init.Result();
    EXPECT_EQ(Playing(*view), "boss_idle");

    auto move = model->MoveWithSpeed({-1, 0, 0}, 4.0f);
    EXPECT_EQ(Playing(*view), "boss_walk");
    model->Strike(5.0f, model);
    EXPECT_EQ(Playing(*view), "boss_smash");
    model->ReceiveDamage(1000.0f);
    EXPECT_EQ(Playing(*view), "boss_fall");
    // One unit at speed 4 takes 0.25 s, or 16 frames of 1/64 s. The move is done after ten because
    // death cut it short, and its end must not play "Idle" over the fall.
    Step(10);
    EXPECT_TRUE(move.IsCompleted());
    EXPECT_EQ(Playing(*view), "boss_fall");
}

// The pooled layout serves one unit after another: the next unit gets the same animator over
// the same skeleton and names, and it plays them as the first one did.
TEST_F(SpriterUnit, TheNextUseKeepsTheAnimatorAndPlaysTheSameNames) {
    AddTemplate("boss", SkeletalUnitJson(FourStates));
    Build();
    auto view = MakeView("boss", std::make_shared<ScriptedUnit>());
    Initialize(*view);
    UnitLayout& layout = view->UnitLayout();
    const Pellmar::GamePlay::IAnimator* first = layout.Animator();
    ASSERT_NE(first, nullptr);
    // Gives the layout back to the pool, without which the second MakeView could not be handed the
    // same one.
    view->DeInitialize();

    auto model = std::make_shared<ScriptedUnit>();
    auto again = MakeView("boss", model);
    ASSERT_EQ(&again->UnitLayout(), &layout);
    Initialize(*again);
    EXPECT_EQ(layout.Animator(), first);
    EXPECT_EQ(Playing(*again), "boss_idle");
    model->Strike(5.0f, model);
    EXPECT_EQ(Playing(*again), "boss_smash");
    model->ReceiveDamage(1000.0f);
    EXPECT_EQ(Playing(*again), "boss_fall");
}

TEST_F(SpriterUnit, ANameListedTwiceFailsTheInitialisation) {
    AddTemplate("boss", SkeletalUnitJson(FourStates + R"(, {"Name": "Idle", "AnimatorName": "boss_walk"})"));
    Build();
    auto view = MakeView("boss", std::make_shared<ScriptedUnit>());
    auto init = view->Initialize();
    Step();
    ASSERT_TRUE(init.IsFaulted());
    try {
        init.Result();
        FAIL();
    } catch (const Engine::Exception& e) {
        EXPECT_NE(std::string(e.what()).find("lists the animation name \"Idle\" twice"), std::string::npos) << e.what();
    }
}

TEST_F(SpriterUnit, AStateMissingFromTheNamesFailsWhenPlayed) {
    AddTemplate("boss", SkeletalUnitJson(R"({"Name": "Idle", "AnimatorName": "boss_idle"})"));
    Build();
    auto view = MakeView("boss", std::make_shared<ScriptedUnit>());
    Initialize(*view);
    try {
        // Initialisation gets by with "Idle" alone, so the gap shows only now. Playing on the
        // animator directly brings the exception straight to this catch.
        view->UnitLayout().Animator()->Play("Die");
        FAIL();
    } catch (const Engine::Exception& e) {
        EXPECT_NE(std::string(e.what()).find("\"Die\""), std::string::npos) << e.what();
    }
}

// A skeleton that never starts (its picture was never placed in the scene) must not hold the
// unit's initialisation for ever.
TEST_F(SpriterUnit, TheWaitForTheSkeletonIsBounded) {
    AddTemplate("boss", SkeletalUnitJson(FourStates));
    Build();
    // MakeView would place the layout under the field, where its skeleton could start, so the
    // layout is taken from the pool by hand.
    auto layout = layouts->Get("boss");
    ASSERT_TRUE(layout.IsCompleted());
    auto view = logics->Create<UnitViewLogic>(std::make_shared<ScriptedUnit>(), layout.Result());
    auto init = view->Initialize();  // still parked in the pool's hidden stash
    // With the limit at 300, 299 frames leave the task waiting and the next one faults it. The
    // message check below spells out 300, so the two must change together.
    Step(SpriterUnitLayout::AnimatorWaitFrameLimit - 1);
    EXPECT_FALSE(init.IsCompleted());
    Step();
    ASSERT_TRUE(init.IsFaulted());
    try {
        init.Result();
        FAIL();
    } catch (const Engine::Exception& e) {
        const std::string message = e.what();
        EXPECT_NE(message.find("made no animator within 300 frames"), std::string::npos) << message;
        EXPECT_NE(message.find("Skeletons/Boss.json"), std::string::npos) << message;
    }
}

}  // namespace
}  // namespace BattleViewTesting

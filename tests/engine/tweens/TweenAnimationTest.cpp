/*
 * Builds a panel from a JSON template and checks that its two tween components, one moving the
 * object and one fading its sprite, obey play commands as frames are stepped. The fixture makes a
 * new panel for each test and counts the move's step signals. Frames of 0.25 s give positions that
 * floats hold exactly, so whole paths are compared for equality.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/core/Runtime.h"
#include "engine/render/PresentationComponents.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/resources/TemplateFiles.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Template.h"
#include "engine/tweens/TweenAnimation.h"

namespace {

using Engine::Vector3;

// SetUp picks the tweens by their order here: first the move, then the fade. The move covers 4
// units in 1 s, so 1 unit per 0.25 s frame. The fade leaves Autoplay out and gets the default,
// which is on.
constexpr const char* panelTemplate = R"({
  "name": "Panel",
  "transform": {"position": [0, -2]},
  "components": [
    {"type": "Engine.SpriteRenderer", "fields": {"Color": [1, 1, 1, 1]}},
    {"type": "Engine.TweenAnimation", "fields": {"Kind": "Move", "Duration": 1, "Ease": "Linear", "Autoplay": false,
                                                "EndValue": [0, 2], "HasOnStepComplete": true}},
    {"type": "Engine.TweenAnimation", "fields": {"Kind": "Fade", "Duration": 0.5, "Ease": "Linear", "EndAlpha": 0}}
  ]
})";

struct TweenAnimationTest : ::testing::Test {
    Engine::Runtime runtime;
    Engine::Scene& scene = runtime.Service<Engine::Scene>();
    std::unique_ptr<Engine::Template> panel;
    Engine::GameObject* object = nullptr;
    Engine::TweenAnimation* move = nullptr;
    Engine::TweenAnimation* fade = nullptr;
    int steps = 0;

    void SetUp() override {
        // The template names its components by type string, so their types are registered before
        // it is parsed.
        Engine::RegisterPresentationComponents();
        panel = Engine::ParseTemplate(panelTemplate, "panel.json", nullptr);
        object = &scene.Instantiate(panel->Root());
        auto tweens = object->GetComponents<Engine::TweenAnimation>();
        move = tweens.at(0);
        fade = tweens.at(1);
        move->OnStepComplete().Add([this] { ++steps; });
    }

    std::vector<float> StepY(int frames) {
        std::vector<float> ys;
        for (int i = 0; i < frames; ++i) {
            runtime.Step(0.25f);
            ys.push_back(object->GetTransform().LocalPosition().Y);
        }
        return ys;
    }
};

TEST_F(TweenAnimationTest, PlaysForwardsAndBackwardsAndSignalsEachStep) {
    EXPECT_FALSE(move->Autoplay);
    EXPECT_TRUE(fade->Autoplay);
    EXPECT_EQ(StepY(1), std::vector<float>{-2.0f});  // not autoplaying: it waits
    move->PlayForward();
    // The end is reached on the fourth frame; the fifth shows that the object stays there and no
    // second signal follows.
    EXPECT_EQ(StepY(5), (std::vector<float>{-1.0f, 0.0f, 1.0f, 2.0f, 2.0f}));
    EXPECT_EQ(steps, 1);
    move->PlayBackwards();
    EXPECT_EQ(StepY(4), (std::vector<float>{1.0f, 0.0f, -1.0f, -2.0f}));
    EXPECT_EQ(steps, 2);
}

TEST_F(TweenAnimationTest, AutoplayFadesTheSpriteAndCompleteJumpsToTheEnd) {
    auto& sprite = *object->GetComponent<Engine::SpriteRenderer>();
    runtime.Step(0.25f);
    // Alpha goes from 1 to 0 in 0.5 s, so one frame of 0.25 s is half way.
    EXPECT_FLOAT_EQ(sprite.GetColor().A, 0.5f);
    runtime.Step(0.25f);
    EXPECT_FLOAT_EQ(sprite.GetColor().A, 0.0f);

    move->PlayForward();
    runtime.Step(0.25f);
    // One frame in, Y is at -1. Complete jumps to 2 and signals within the call, without another
    // step.
    move->Complete();
    EXPECT_EQ(object->GetTransform().LocalPosition(), (Vector3{0.0f, 2.0f, 0.0f}));
    EXPECT_EQ(steps, 1);
    EXPECT_FALSE(move->IsPlaying());
}

TEST_F(TweenAnimationTest, PlayingTowardsWhereItIsSignalsOnTheNextAdvance) {
    move->PlayBackwards();  // already at the start
    // Nothing is signalled inside PlayBackwards itself, even though there is no way left to go.
    EXPECT_EQ(steps, 0);
    runtime.Step(0.25f);
    EXPECT_EQ(steps, 1);
}

TEST_F(TweenAnimationTest, RunsWhileItsObjectIsInactiveAndOnlySignalsWhenSwitchedOn) {
    object->SetActive(false);
    move->PlayForward();
    StepY(4);
    EXPECT_EQ(object->GetTransform().LocalPosition().Y, 2.0f);
    EXPECT_EQ(steps, 1);
    // The handler stays added; with the flag off the way back plays without reaching it.
    move->HasOnStepComplete = false;
    move->PlayBackwards();
    StepY(4);
    EXPECT_EQ(steps, 1);
}

}  // namespace

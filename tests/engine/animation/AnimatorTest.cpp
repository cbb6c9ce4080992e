#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/animation/Animator.h"
#include "engine/animation/AnimatorPlayback.h"
#include "engine/core/Runtime.h"
#include "engine/render/PresentationComponents.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/resources/TemplateFiles.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Template.h"

namespace {

// A unit picture as data authors write it: four frames a second.
constexpr const char* unitTemplate = R"({
  "name": "Unit",
  "components": [
    {"type": "Engine.SpriteRenderer", "fields": {"Sprite": "idle0.png", "Material": "normal"}},
    {"type": "Engine.Animator", "fields": {
      "DefaultState": "Idle",
      "States": [
        {"Name": "Idle", "Frames": ["idle0.png", "idle1.png"], "FrameRate": 4},
        {"Name": "Attack", "Frames": ["attack0.png", "attack1.png"], "FrameRate": 4, "Mode": "Once", "Next": "Idle"},
        {"Name": "Die", "Frames": ["die0.png", "die1.png"], "FrameRate": 4, "Mode": "Hold"}
      ]}}
  ]
})";

struct AnimatorTest : ::testing::Test {
    Engine::Runtime runtime;
    Engine::Scene& scene = runtime.Service<Engine::Scene>();
    std::unique_ptr<Engine::Template> unit;

    void SetUp() override {
        Engine::RegisterPresentationComponents();
        unit = Engine::ParseTemplate(unitTemplate, "unit.json", nullptr);
    }

    std::vector<std::string> Frames(Engine::SpriteRenderer& sprite, int steps) {
        std::vector<std::string> seen;
        for (int i = 0; i < steps; ++i) {
            runtime.Step(0.25f);
            seen.push_back(sprite.Sprite());
        }
        return seen;
    }
};

TEST_F(AnimatorTest, TemplateStatesPlayAndTransitionOnTheSprite) {
    Engine::GameObject& object = scene.Instantiate(unit->Root());
    auto& animator = *object.GetComponent<Engine::Animator>();
    auto& sprite = *object.GetComponent<Engine::SpriteRenderer>();
    EXPECT_EQ(animator.CurrentState(), "Idle");  // the default state plays once awake
    EXPECT_EQ(Frames(sprite, 2), (std::vector<std::string>{"idle1.png", "idle0.png"}));

    animator.Play("Attack");
    EXPECT_EQ(sprite.Sprite(), "attack0.png");
    EXPECT_EQ(Frames(sprite, 3), (std::vector<std::string>{"attack1.png", "idle0.png", "idle1.png"}));
    EXPECT_EQ(animator.CurrentState(), "Idle");

    animator.Play("Die");
    EXPECT_EQ(Frames(sprite, 3), (std::vector<std::string>{"die1.png", "die1.png", "die1.png"}));

    // Restarting a state and starting part-way through.
    animator.Play("Die");
    EXPECT_EQ(sprite.Sprite(), "die0.png");
    animator.Play("Idle", 0, 0.5f);
    EXPECT_EQ(sprite.Sprite(), "idle1.png");
}

TEST_F(AnimatorTest, InactiveAnimatorsHoldTheirFrame) {
    Engine::GameObject& object = scene.Instantiate(unit->Root());
    auto& sprite = *object.GetComponent<Engine::SpriteRenderer>();
    object.SetActive(false);
    EXPECT_EQ(Frames(sprite, 3), (std::vector<std::string>{"idle0.png", "idle0.png", "idle0.png"}));
    object.SetActive(true);
    EXPECT_EQ(Frames(sprite, 1), std::vector<std::string>{"idle1.png"});
}

// The animator keeps its renderer and the frame it showed; a renderer put in place of a
// destroyed one gets the frame at once, not only when the clip moves on.
TEST_F(AnimatorTest, AReplacedRendererShowsTheCurrentFrame) {
    Engine::GameObject& object = scene.Instantiate(unit->Root());
    auto& animator = *object.GetComponent<Engine::Animator>();
    animator.Play("Die");
    runtime.Step(0.25f);
    EXPECT_EQ(object.GetComponent<Engine::SpriteRenderer>()->Sprite(), "die1.png");
    scene.Destroy(*object.GetComponent<Engine::SpriteRenderer>());
    runtime.Step(0.25f);
    auto& replaced = object.AddComponent<Engine::SpriteRenderer>();
    EXPECT_EQ(Frames(replaced, 2), (std::vector<std::string>{"die1.png", "die1.png"}));
}

// The animator sleeps between frame changes, from the play on; what it shows, and its clock
// when read, must be what a playback advanced by every frame gives, through strikes, an
// inactive spell (no time runs, a play meanwhile), a state that is not there and reads of the
// clock mid-sleep.
TEST_F(AnimatorTest, ShowsWhatAPlaybackAdvancedEveryFrameShows) {
    Engine::GameObject& object = scene.Instantiate(unit->Root());
    auto& animator = *object.GetComponent<Engine::Animator>();
    auto& sprite = *object.GetComponent<Engine::SpriteRenderer>();
    Engine::AnimatorPlayback reference(animator.States);
    reference.Play("Idle");
    constexpr float step = 1.0f / 60.0f;
    for (int frame = 0; frame < 400; ++frame) {
        if (frame == 150) {
            animator.Play("Attack");
            reference.Play("Attack");
        }
        if (frame == 200) object.SetActive(false);
        if (frame == 215) {
            animator.Play("Attack");
            reference.Play("Attack");
        }
        if (frame == 230) object.SetActive(true);
        if (frame == 300) {
            // Again at once after a frame change, and an unknown state that starts nothing.
            animator.Play("Attack");
            reference.Play("Attack");
            animator.Play("Fly");
        }
        runtime.Step(step);
        if (object.ActiveSelf()) reference.Advance(step);
        ASSERT_EQ(sprite.Sprite(), reference.CurrentFrame().Text()) << "frame " << frame;
        if (frame % 37 == 0) {
            ASSERT_EQ(animator.Playback().StateTime(), reference.StateTime()) << "frame " << frame;
            ASSERT_EQ(animator.CurrentState(), reference.CurrentState()) << "frame " << frame;
        }
    }
}

// Instances of one template play from one table, which outlives any of them; an animator
// whose states differ gets its own.
TEST_F(AnimatorTest, InstancesOfATemplateShareTheirStateTable) {
    Engine::GameObject& first = scene.Instantiate(unit->Root());
    Engine::GameObject& second = scene.Instantiate(unit->Root());
    std::string withoutDeath = unitTemplate;
    const std::string die = R"(,
        {"Name": "Die", "Frames": ["die0.png", "die1.png"], "FrameRate": 4, "Mode": "Hold"})";
    withoutDeath.erase(withoutDeath.find(die), die.size());
    const auto otherTemplate = Engine::ParseTemplate(withoutDeath, "other.json", nullptr);
    auto& otherAnimator = *scene.Instantiate(otherTemplate->Root()).GetComponent<Engine::Animator>();
    const auto& shared = second.GetComponent<Engine::Animator>()->Playback().States();
    EXPECT_EQ(&first.GetComponent<Engine::Animator>()->Playback().States(), &shared);
    EXPECT_NE(&otherAnimator.Playback().States(), &shared);
    EXPECT_EQ(otherAnimator.Playback().States().size(), 2u);

    scene.Destroy(first);
    runtime.Step(0.25f);
    auto& animator = *second.GetComponent<Engine::Animator>();
    animator.Play("Die");
    EXPECT_EQ(Frames(*second.GetComponent<Engine::SpriteRenderer>(), 2),
              (std::vector<std::string>{"die1.png", "die1.png"}));
}

TEST_F(AnimatorTest, BadTemplateDataFailsWithThePlace) {
    const std::string badMode =
        R"({"components": [{"type": "Engine.Animator", "fields": {"States": [{"Name": "A", "Mode": "Sometimes"}]}}]})";
    try {
        Engine::ParseTemplate(badMode, "bad.json", nullptr);
        FAIL() << "expected a failure";
    } catch (const Engine::Exception& error) {
        const std::string message = error.what();
        EXPECT_NE(message.find("bad.json"), std::string::npos) << message;
        EXPECT_NE(message.find("Sometimes"), std::string::npos) << message;
    }
    const std::string badMaterial =
        R"({"components": [{"type": "Engine.SpriteRenderer", "fields": {"Material": "glass"}}]})";
    EXPECT_THROW(Engine::ParseTemplate(badMaterial, "bad.json", nullptr), Engine::Exception);
}

}  // namespace

/*
 * Checks skeletal animation from JSON text to placed parts. The scene tests write a small arm
 * skeleton into a temporary folder, make that folder the resource root and step the runtime, so
 * that a SkeletonAnimation starts and gets its animator. Playing and stepping then turn the bones,
 * and PlaceParts gives the world positions compared here. The parser tests need no scene: they
 * hand text straight to SkeletonData::Parse and look at the exception it throws.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/animation/SkeletonAnimation.h"
#include "engine/animation/SkeletonData.h"
#include "engine/core/Exception.h"
#include "engine/core/Runtime.h"
#include "engine/resources/Resources.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "support/TempFolder.h"

namespace {

// An upper arm at the shoulder (1, 0) with a forearm one unit along it; "Wave" turns the
// shoulder from 0 to 90 degrees over one second.
constexpr const char* armSkeleton = R"({
  "bones": [
    {"name": "root"},
    {"name": "shoulder", "parent": "root", "x": 1},
    {"name": "elbow", "parent": "shoulder", "x": 1}
  ],
  "parts": [
    {"name": "hand", "bone": "elbow", "sprite": "hand.png", "x": 0.5, "width": 0.2, "height": 0.2, "order": 2},
    {"name": "upper", "bone": "shoulder", "sprite": "arm.png", "x": 0.5, "width": 1, "height": 0.2, "order": 1}
  ],
  "animations": [
    {"name": "Wave", "length": 1, "loop": false, "bones": {"shoulder": [{"time": 0, "rotation": 0}, {"time": 1, "rotation": 90}]}},
    {"name": "Idle", "length": 2, "bones": {"elbow": [{"time": 0, "x": 1}, {"time": 1, "x": 2}, {"time": 2, "x": 1}]}}
  ]
})";

// Compares axis by axis with a small tolerance, since a bone turned by 90 degrees in float
// arithmetic does not land exactly on the axis.
void ExpectNear(Engine::Vector3 actual, Engine::Vector3 expected) {
    EXPECT_NEAR(actual.X, expected.X, 1e-4f);
    EXPECT_NEAR(actual.Y, expected.Y, 1e-4f);
    EXPECT_NEAR(actual.Z, expected.Z, 1e-4f);
}

// Member order matters: the scene reference is taken from the runtime, so the runtime comes first,
// and the folder, declared before both, is removed only after the runtime is gone.
struct SkeletonAnimationTest : ::testing::Test {
    Support::TempFolder folder;
    Engine::Runtime runtime;
    Engine::Scene& scene = runtime.Service<Engine::Scene>();

    void SetUp() override {
        folder.Write("Skeletons/arm.json", armSkeleton);
        runtime.Service<Engine::Resources>().SetRoot(folder.Path());
    }
};

TEST_F(SkeletonAnimationTest, AnimatorAppearsOnceTheObjectStartsAndPosesTheParts) {
    Engine::GameObject& object = scene.CreateObject("Arm");
    object.GetTransform().SetPosition({10.0f, 0.0f, 2.0f});
    auto& skeleton = object.AddComponent<Engine::SkeletonAnimation>();
    skeleton.Data = "Skeletons/arm.json";
    skeleton.DefaultAnimation = "Idle";
    // Adding the component reads nothing yet, which leaves room to set Data and DefaultAnimation;
    // the animator comes with the first step.
    EXPECT_EQ(skeleton.Animator(), nullptr);
    runtime.Step(0.25f);
    ASSERT_NE(skeleton.Animator(), nullptr);
    EXPECT_EQ(skeleton.Animator()->CurrentAnimation(), "Idle");

    skeleton.Animator()->Play("Wave");
    auto parts = skeleton.PlaceParts();
    ASSERT_EQ(parts.size(), 2u);
    EXPECT_EQ(parts[0].Part->Name, "upper");  // drawing order
    // Wave is at time 0, so offsets simply add along X: object 10 + shoulder 1 + part 0.5 = 11.5,
    // and the hand has the forearm's 1 on top, 12.5.
    ExpectNear(parts[0].Center, {11.5f, 0.0f, 2.0f});
    ExpectNear(parts[1].Center, {12.5f, 0.0f, 2.0f});

    runtime.Step(0.25f);  // a quarter second of the wave: 22.5 degrees
    runtime.Step(0.75f);  // the rest: the arm points straight up
    runtime.Step(0.5f);   // not looping: it holds the last pose
    parts = skeleton.PlaceParts();
    // The steps add up to 1.5 s, past the 1 s length. At 90 degrees the shoulder stays at (11, 0)
    // and what lay along X now lies along Y: 0.5 for the arm, 1 + 0.5 for the hand.
    ExpectNear(parts[0].Center, {11.0f, 0.5f, 2.0f});
    ExpectNear(parts[1].Center, {11.0f, 1.5f, 2.0f});
    EXPECT_NEAR(parts[1].Rotation, 90.0f, 1e-3f);

    skeleton.Animator()->Play("Idle", 0.5f);  // halfway: the elbow is 2 along the arm
    parts = skeleton.PlaceParts();
    // 10 + 1 + 2 + 0.5 = 13.5. Y is back at 0 because Idle has no keys for the shoulder, so the
    // turn left by Wave must not linger.
    ExpectNear(parts[1].Center, {13.5f, 0.0f, 2.0f});
    EXPECT_THROW(skeleton.Animator()->Play("Run"), Engine::Exception);
}

// The failed load does not escape from Step: the scene counts it as one callback failure.
TEST_F(SkeletonAnimationTest, MissingFileFailsTheStartAndLeavesNoAnimator) {
    auto& skeleton = scene.CreateObject("Nothing").AddComponent<Engine::SkeletonAnimation>();
    skeleton.Data = "Skeletons/none.json";
    runtime.Step(0.25f);
    EXPECT_EQ(skeleton.Animator(), nullptr);
    EXPECT_EQ(scene.CallbackFailures(), 1u);
}

TEST(SkeletonData, RejectsBrokenFiles) {
    const char* broken[] = {
        "not json",
        R"({"parts": []})",
        R"({"bones": [{"name": "a"}, {"name": "a"}]})",
        R"({"bones": [{"name": "a", "parent": "b"}, {"name": "b"}]})",
        R"({"bones": [{"name": "a"}], "parts": [{"name": "p", "bone": "x", "sprite": "s.png"}]})",
        R"({"bones": [{"name": "a"}], "animations": [{"name": "A", "length": 0}]})",
        R"({"bones": [{"name": "a"}], "animations": [{"name": "A", "bones": {"a": [{"time": 1}, {"time": 0}]}}]})",
        R"({"bones": [{"name": "a", "x": "far"}]})",
    };
    // Among the refused are a parent listed after its child, a part on an unknown bone, an
    // animation of length 0 and keys that go back in time. ADD_FAILURE does not leave the loop, so
    // one accepted text does not hide the next.
    for (const char* json : broken) {
        try {
            Engine::SkeletonData::Parse(json, "bad.json");
            ADD_FAILURE() << "accepted: " << json;
        } catch (const Engine::Exception& error) {
            EXPECT_NE(std::string(error.what()).find("bad.json"), std::string::npos) << error.what();
        }
    }
}

// A skeleton file is read like every other JSON file: a key given twice, hostile nesting and
// an escaped lone surrogate are refused, naming the file.
TEST(SkeletonData, RefusesRepeatedKeysDeepNestingAndLoneSurrogates) {
    struct Case {
        std::string json;
        std::string message;
    };
    // The offsets can be counted out. The surrogate's string closes at offset 27, and the error is
    // given just past it. In the nesting case the object is level 1 and its brackets start at
    // offset 10, so the 256th bracket, at 265, is level 257. 1e39 is a valid JSON number but too
    // large for a float.
    const Case cases[] = {
        {R"({"bones": [{"name": "a", "x": 1, "x": 2}]})", R"(Skeleton "bad.json": bone 0 gives "x" twice.)"},
        {R"({"bones": [{"name": "a"}], "bones": [{"name": "b"}]})",
         R"(Skeleton "bad.json": the skeleton gives "bones" twice.)"},
        {R"({"bones": [{"name": "a"}], "animations": [{"name": "A", "bones": {"a": [{"time": 0}], "a": [{"time": 1}]}}]})",
         R"(Skeleton "bad.json": animation "A": "bones" gives "a" twice.)"},
        {R"({"bones": [{"name": "\udc00"}]})",
         R"(Skeleton "bad.json": not JSON (a lone surrogate escape in a string. at offset 28).)"},
        {R"({"bones": )" + std::string(300, '['),
         R"(Skeleton "bad.json": not JSON (nesting deeper than 256 levels. at offset 265).)"},
        {R"({"bones": [{"name": "a", "x": 1e39}]})", R"(Skeleton "bad.json": bone 0: "x" is out of range.)"},
    };
    for (const Case& c : cases) {
        try {
            Engine::SkeletonData::Parse(c.json, "bad.json");
            ADD_FAILURE() << "accepted: " << c.json;
        } catch (const Engine::Exception& error) {
            EXPECT_EQ(std::string(error.what()), c.message);
        }
    }
}

}  // namespace

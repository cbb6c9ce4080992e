/*
 * Copies a prefab into a scene and checks what the copy takes over, what it leaves behind and
 * where it ends up. The fixture builds a template whose Rich component holds references into its
 * own tree and one to an object outside it. Instantiate copies the objects with their described
 * fields and turns each inner reference towards the matching part of the copy. Hooks run for the
 * live copy and not for the template, which the shared Calls() list makes visible.
 */
#include <gtest/gtest.h>

#include "ProbeComponents.h"
#include "engine/core/Runtime.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Template.h"

using namespace Engine;
using SceneTest::Calls;
using SceneTest::Probe;
using SceneTest::Rich;
using SceneTest::RicherStill;

namespace {

// Root (Rich, Probe) with children Arm (Probe) > Hand, and Leg inactive.
struct PrefabFixture : ::testing::Test {
    // Calls() is shared by the whole program, so entries of earlier tests are dropped first. The
    // probes added below sit in a template and record nothing.
    void SetUp() override {
        Calls().clear();
        GameObject& root = prefab.Root();
        root.GetTransform().SetLocalPosition({1, 2, 0});
        // Creation order fixes the child indices the tests use later: Arm is child 0 of the root
        // and Leg is child 1.
        GameObject& arm = root.CreateChild("Arm");
        arm.GetTransform().SetLocalPosition({0.5f, 0, 0});
        hand = &arm.CreateChild("Hand");
        GameObject& leg = root.CreateChild("Leg");
        leg.SetActive(false);

        rich = &root.AddComponent<Rich>();
        rich->Count = 3;
        rich->Text = "hello";
        rich->Offset = {1, 2, 3};
        rich->Numbers = {4, 5};
        rich->Target = *hand;
        rich->ProbeRef = arm.AddComponent<Probe>();
        rich->Anchor = arm.GetTransform();
        // One reference points inside the prefab and one outside it, so a copy has to remap the
        // first and keep the second.
        rich->Others = {ObjectRef<GameObject>(leg), ObjectRef<GameObject>(outside)};
        rich->Path = {{"start", {1, 1, 0}, ObjectRef<GameObject>(arm)}};
        // Differs from the default of 7 on purpose, so a copy that took over this undescribed
        // member would be noticed.
        rich->NotAField = 99;
        root.AddComponent<Probe>().SetEnabled(false);
    }

    // The order matters: the scene comes from the runtime, and the prefab, declared later, is
    // destroyed before both.
    Runtime runtime;
    Scene& scene = runtime.Service<Scene>();
    GameObject& outside = scene.CreateObject("Outside");
    Template prefab{"Prefab"};
    // Points into the prefab's tree, which owns the object; it is set anew in SetUp.
    GameObject* hand = nullptr;
    Rich* rich = nullptr;
};

TEST_F(PrefabFixture, CopyCopiesFieldsAndRemapsInternalReferences) {
    GameObject& copy = scene.Instantiate(prefab.Root());
    Rich* copied = copy.GetComponent<Rich>();
    ASSERT_NE(copied, nullptr);
    EXPECT_NE(copied, rich);
    EXPECT_EQ(copied->Count, 3);
    EXPECT_EQ(copied->Text, "hello");
    EXPECT_EQ(copied->Offset, (Vector3{1, 2, 3}));
    EXPECT_EQ(copied->Numbers, (std::vector<int>{4, 5}));
    // NotAField is absent from Rich's field table, so the original's 99 stays behind and the copy
    // starts at 7.
    EXPECT_EQ(copied->NotAField, 7);

    GameObject& arm = copy.GetTransform().GetChild(0).GetGameObject();
    GameObject& hand = arm.GetTransform().GetChild(0).GetGameObject();
    GameObject& leg = copy.GetTransform().GetChild(1).GetGameObject();
    // Each inner reference has to land on the counterpart in the copy, also when it names a
    // component, a Transform, a list element or a member of a record in a list.
    EXPECT_EQ(copied->Target.TryGet(), &hand);
    EXPECT_EQ(copied->ProbeRef.TryGet(), arm.GetComponent<Probe>());
    EXPECT_EQ(copied->Anchor.TryGet(), &arm.GetTransform());
    EXPECT_EQ(copied->Others[0].TryGet(), &leg);
    EXPECT_EQ(copied->Others[1].TryGet(), &outside);  // outside the copied tree: kept
    EXPECT_EQ(copied->Path[0].Marker.TryGet(), &arm);
    EXPECT_EQ(copied->Path[0].Name, "start");

    EXPECT_FALSE(leg.ActiveSelf());
    EXPECT_FALSE(copy.GetComponents<Probe>()[0]->Enabled());
    // Only the live copy woke: the arm's probe; the root's disabled probe only awoke.
    EXPECT_EQ(Calls(), (std::vector<std::string>{"Prefab.Awake", "Arm.Awake", "Arm.OnEnable"}));
    // The template itself is untouched.
    EXPECT_EQ(rich->Target.TryGet(), this->hand);
}

// Copying an inactive root yields an inactive copy, so no hook runs until it is switched on. The
// three calls are then the root probe's Awake and the arm probe's Awake and OnEnable.
TEST_F(PrefabFixture, CopyKeepsTheOriginalsOwnActiveFlag) {
    prefab.Root().SetActive(false);
    GameObject& copy = scene.Instantiate(prefab.Root());
    EXPECT_FALSE(copy.ActiveSelf());
    EXPECT_TRUE(Calls().empty());
    copy.SetActive(true);
    EXPECT_EQ(Calls().size(), 3u);
}

// The prefab's root sits at (1, 2, 0) and the parent at (10, 0, 0), so keeping the local position
// and keeping the world position give different results.
TEST_F(PrefabFixture, PlacementOfTheThreeForms) {
    Transform& parent = scene.CreateObject("Parent").GetTransform();
    parent.SetLocalPosition({10, 0, 0});

    GameObject& atRoot = scene.Instantiate(prefab.Root());
    EXPECT_EQ(atRoot.GetTransform().Parent(), nullptr);
    EXPECT_EQ(atRoot.GetTransform().Position(), (Vector3{1, 2, 0}));

    GameObject& keepLocal = scene.Instantiate(prefab.Root(), parent);
    EXPECT_EQ(keepLocal.GetTransform().Parent(), &parent);
    EXPECT_EQ(keepLocal.GetTransform().LocalPosition(), (Vector3{1, 2, 0}));

    GameObject& keepWorld = scene.Instantiate(prefab.Root(), parent, true);
    EXPECT_EQ(keepWorld.GetTransform().Position(), (Vector3{1, 2, 0}));
    // With the world position kept, the local x becomes 1 - 10 = -9.
    EXPECT_EQ(keepWorld.GetTransform().LocalPosition(), (Vector3{-9, 2, 0}));

    GameObject& placed = scene.Instantiate(prefab.Root(), Vector3{4, 5, 0}, 30.0f, &parent);
    // The position and rotation passed in are world values, even though a parent is given.
    EXPECT_EQ(placed.GetTransform().Position(), (Vector3{4, 5, 0}));
    EXPECT_NEAR(placed.GetTransform().Rotation(), 30.0f, 1e-4f);
    // keepLocal, keepWorld and placed are the three children; atRoot has no parent.
    EXPECT_EQ(parent.ChildCount(), 3u);
}

TEST_F(PrefabFixture, CopyOfALiveObjectAndOfAComponent) {
    GameObject& first = scene.Instantiate(prefab.Root());
    first.GetComponent<Rich>()->Count = 42;
    // Instantiating a component copies its whole object with the children and returns the matching
    // component on the copy.
    Rich& second = scene.Instantiate(*first.GetComponent<Rich>());
    EXPECT_EQ(second.Count, 42);
    // The reference leads to the second copy's own Hand, by way of Arm at child 0, and not back
    // into the first copy.
    EXPECT_EQ(second.Target.TryGet(), &second.GetGameObject().GetTransform().GetChild(0).GetChild(0).GetGameObject());
}

// Count is declared in Rich and Extra in RicherStill. Both arrive because the derived field table
// includes the base's.
TEST(Instantiate, DerivedTypeCopiesInheritedFields) {
    Runtime runtime;
    Template prefab("P");
    RicherStill& original = prefab.Root().AddComponent<RicherStill>();
    original.Count = 5;
    original.Extra = 6;
    RicherStill* copy = runtime.Service<Scene>().Instantiate(prefab.Root()).GetComponent<RicherStill>();
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->Count, 5);
    EXPECT_EQ(copy->Extra, 6);
}

}  // namespace

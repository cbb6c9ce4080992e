/*
 * Checks how a transform's world values follow from the local values of its chain of parents, and
 * how they react to reparenting. Some tests compare with results worked out by hand, while the
 * kept-values test compares a long-lived chain with a newly built one. Each test creates its own
 * Runtime, so no scene state passes between them. The last tests cover which parents are refused,
 * what counts as a parent, and sibling order.
 */
#include <gtest/gtest.h>

#include <iterator>
#include <utility>
#include <vector>

#include "engine/core/Runtime.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Template.h"

using namespace Engine;

namespace {

// Compares each axis with a tolerance, because turning by sine and cosine leaves small rounding
// errors in floats.
void ExpectNear(Vector3 actual, Vector3 expected) {
    EXPECT_NEAR(actual.X, expected.X, 1e-4f);
    EXPECT_NEAR(actual.Y, expected.Y, 1e-4f);
    EXPECT_NEAR(actual.Z, expected.Z, 1e-4f);
}

// Local values for one object; Rotation is in degrees.
struct Placement {
    Vector3 Position;
    float Rotation;
    Vector3 Scale;
};

struct ReparentCase {
    const char* Name;
    Placement OldParent;
    Placement NewParent;
};

class TransformReparent : public ::testing::TestWithParam<ReparentCase> {};

// Moves one item three times: to the new parent with its world placement kept, back to the old one
// with its local values kept, then to the root with its world placement kept again. In the
// Translated case the item starts at world (4.5, 2, 0.25), gets local (6.5, -5, -0.75) under the
// new parent, and keeps that local value on the way back, which puts it at world (9.5, -1, -0.75).
TEST_P(TransformReparent, KeepsWorldPlacementOrLocalValues) {
    const ReparentCase& c = GetParam();
    Runtime runtime;
    Scene& scene = runtime.Service<Scene>();
    auto place = [&](const char* name, const Placement& p) -> Transform& {
        Transform& t = scene.CreateObject(name).GetTransform();
        t.SetLocalPosition(p.Position);
        t.SetLocalRotation(p.Rotation);
        t.SetLocalScale(p.Scale);
        return t;
    };
    Transform& oldParent = place("Old", c.OldParent);
    Transform& newParent = place("New", c.NewParent);
    Transform& item = oldParent.GetGameObject().CreateChild("Item").GetTransform();
    item.SetLocalPosition({1.5f, -2.0f, 0.25f});
    item.SetLocalRotation(10.0f);

    // Copies taken before the move, since the transform itself changes.
    const Vector3 world = item.Position();
    const float worldRotation = item.Rotation();
    item.SetParent(&newParent);
    EXPECT_EQ(item.Parent(), &newParent);
    ExpectNear(item.Position(), world);
    // In the Rotated case the item stands at 90 + 10 = 100 degrees, so under a parent at -30 its
    // local angle has to become 130.
    EXPECT_NEAR(item.Rotation(), worldRotation, 1e-3f);

    // These are the local values worked out under the new parent, not the ones set at the start.
    const Vector3 local = item.LocalPosition();
    item.SetParent(&oldParent, false);
    ExpectNear(item.LocalPosition(), local);

    item.SetParent(nullptr);
    EXPECT_EQ(item.Parent(), nullptr);
    // The item is already a root here, but the old parent hasn't moved, so it can still give the
    // place the item had under it.
    ExpectNear(item.Position(), oldParent.TransformPoint(local));
}

// The last case mixes a turn with uneven scale. The item's scale isn't compared in the test, only
// its position and rotation. The generator uses Name as the test's suffix, so names must be unique
// and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, TransformReparent,
    ::testing::Values(ReparentCase{"Translated", {{3, 4, 0}, 0, {1, 1, 1}}, {{-2, 7, 1}, 0, {1, 1, 1}}},
                      ReparentCase{"Rotated", {{0, 0, 0}, 90, {1, 1, 1}}, {{5, -1, 0}, -30, {1, 1, 1}}},
                      ReparentCase{"Scaled", {{1, 1, 0}, 0, {2, 2, 1}}, {{0, 3, 0}, 45, {0.5f, 4, 1}}}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST(Transform, WorldValuesComposeParents) {
    Runtime runtime;
    Scene& scene = runtime.Service<Scene>();
    Transform& parent = scene.CreateObject("Parent").GetTransform();
    parent.SetLocalPosition({10, 0, 0});
    parent.SetLocalRotation(90);
    parent.SetLocalScale({2, 2, 1});
    Transform& child = parent.GetGameObject().CreateChild("Child").GetTransform();
    child.SetLocalPosition({1, 0, 0});
    // Scale comes first, then rotation, then position: (1, 0, 0) doubles to (2, 0, 0), turns to
    // (0, 2, 0) and moves to (10, 2, 0).
    ExpectNear(child.Position(), {10, 2, 0});
    EXPECT_NEAR(child.Rotation(), 90, 1e-4f);
    ExpectNear(child.LossyScale(), {2, 2, 1});

    // Setting a world position runs the same steps backwards: (8, 0, 0) less the parent's position
    // is (-2, 0, 0), turning back gives (0, 2, 0), and halving gives (0, 1, 0).
    child.SetPosition({8, 0, 0});
    ExpectNear(child.LocalPosition(), {0, 1, 0});
    ExpectNear(child.InverseTransformPoint(child.Position()), {0, 0, 0});
}

// Levels that only move sit above and below one that turns and scales: each applies in its
// place in the chain.
TEST(Transform, WorldValuesComposeMovingLevelsAroundATurnedOne) {
    Runtime runtime;
    Scene& scene = runtime.Service<Scene>();
    Transform& top = scene.CreateObject("Top").GetTransform();
    top.SetLocalPosition({0, 0, 1});
    Transform& turned = top.GetGameObject().CreateChild("Turned").GetTransform();
    turned.SetLocalPosition({10, 0, 0});
    turned.SetLocalRotation(90);
    turned.SetLocalScale({2, 2, 1});
    Transform& moved = turned.GetGameObject().CreateChild("Moved").GetTransform();
    moved.SetLocalPosition({1, 0, 0.5f});
    Transform& item = moved.GetGameObject().CreateChild("Item").GetTransform();
    item.SetLocalPosition({0, 1, 0});
    item.SetLocalRotation(30);

    // Item and Moved add up to (1, 1, 0.5) before Turned applies: scaled to (2, 2, 0.5), turned to
    // (-2, 2, 0.5), moved to (8, 2, 0.5). Top then adds 1 to Z.
    ExpectNear(item.Position(), {8, 2, 1.5f});
    // The item's own 30 degree turn now counts: (1, 0, 0) becomes about (0.866, 0.5, 0) before the
    // levels above apply.
    ExpectNear(item.TransformPoint({1, 0, 0}), {7, 3.7320508f, 1.5f});
    item.SetPosition({6, 4, 2});
    // Undone from the top down: (6, 4, 1) without Top, (-4, 4, 1) without Turned's position, (2,
    // 2, 1) after turning back and halving, and (1, 2, 0.5) without Moved.
    ExpectNear(item.LocalPosition(), {1, 2, 0.5f});
    ExpectNear(item.InverseTransformPoint(item.TransformPoint({1, -3, 2})), {1, -3, 2});
}

// World values are kept between changes. After each change in turn, a chain whose values were
// read before every change must read as a new chain built with its local values and parents,
// whose world values were never read.
TEST(Transform, KeptWorldValuesFollowEveryChangeAboveThem) {
    Runtime runtime;
    Scene& scene = runtime.Service<Scene>();
    // Pointers into the scene, which owns the objects.
    struct Chain {
        Transform* Top;
        Transform* Middle;
        Transform* Leaf;
        Transform* Other;
    };
    // A chain whose middle hangs under `under` of `model` (under the top when there is none).
    auto build = [&](const Chain* model) {
        Transform& top = scene.CreateObject("Top").GetTransform();
        Transform& other = scene.CreateObject("Other").GetTransform();
        // The new chain must copy the model's present parentage as well as its local values,
        // because some of the changes move the middle to another parent.
        const Transform* above = model != nullptr ? model->Middle->Parent() : nullptr;
        GameObject& middleObject = model == nullptr || above == model->Top ? top.GetGameObject().CreateChild("Middle")
                                   : above == model->Other                 ? other.GetGameObject().CreateChild("Middle")
                                                                           : scene.CreateObject("Middle");
        Transform& middle = middleObject.GetTransform();
        Transform& leaf = middle.GetGameObject().CreateChild("Leaf").GetTransform();
        return Chain{&top, &middle, &leaf, &other};
    };
    // Copies local values only, so the new chain has to work out its world values by itself.
    auto copyLocals = [](Transform& to, const Transform& from) {
        to.SetLocalPosition(from.LocalPosition());
        to.SetLocalRotation(from.LocalRotation());
        to.SetLocalScale(from.LocalScale());
    };
    using Change = void (*)(const Chain&);
    // The order matters, because the changes pile up on one chain. "Other moves" needs the middle
    // to hang under Other already, and the last entry moves Top once it is no longer above the
    // middle, which must leave the middle and leaf where they are.
    const std::pair<const char*, Change> changes[] = {
        {"top moves",
         [](const Chain& c) {
             c.Top->SetLocalPosition({3, -1, 2});
         }},
        {"top turns", [](const Chain& c) { c.Top->SetLocalRotation(30); }},
        {"top turns by euler angles",
         [](const Chain& c) {
             c.Top->SetLocalEulerAngles({0, 0, 60});
         }},
        {"top scales",
         [](const Chain& c) {
             c.Top->SetLocalScale({2, 0.5f, 1});
         }},
        {"middle's world position",
         [](const Chain& c) {
             c.Middle->SetPosition({7, 7, 0});
         }},
        {"middle's world rotation", [](const Chain& c) { c.Middle->SetRotation(10); }},
        {"middle's world scale",
         [](const Chain& c) {
             c.Middle->SetLossyScale({3, 3, 1});
         }},
        {"middle under other, world kept", [](const Chain& c) { c.Middle->SetParent(c.Other, true); }},
        {"middle back, local kept", [](const Chain& c) { c.Middle->SetParent(c.Top, false); }},
        {"middle under other, local kept", [](const Chain& c) { c.Middle->SetParent(c.Other, false); }},
        {"other moves",
         [](const Chain& c) {
             c.Other->SetLocalPosition({9, 9, 9});
         }},
        {"middle to the root", [](const Chain& c) { c.Middle->SetParent(nullptr); }},
        {"top moves, no longer above",
         [](const Chain& c) {
             c.Top->SetLocalPosition({-5, 0, 0});
         }},
    };
    // Samples positions on two levels and point conversion in both directions, so a stale value in
    // either direction can show up.
    auto read = [](const Chain& c) {
        return std::vector<float>{c.Leaf->Position().X,
                                  c.Leaf->Position().Y,
                                  c.Leaf->Position().Z,
                                  c.Middle->Position().X,
                                  c.Leaf->TransformPoint({1, 1, 0}).Y,
                                  c.Leaf->InverseTransformPoint({0, 0, 0}).X};
    };
    const Chain asked = build(nullptr);
    asked.Middle->SetLocalPosition({1, 2, 0});
    asked.Leaf->SetLocalPosition({0.5f, 0, 1});
    asked.Other->SetLocalPosition({-3, 4, 0});
    asked.Other->SetLocalRotation(45);
    for (const auto& [what, change] : changes) {
        SCOPED_TRACE(what);
        // The result is dropped on purpose: reading first fills the kept values, which the change
        // then has to make out of date. For the first change the leaf reads (1.5, 2, 1) before it
        // and must read (4.5, 1, 3) after Top moves to (3, -1, 2).
        read(asked);
        change(asked);
        // Built after the change, so that it picks up the parent the middle has now.
        const Chain fresh = build(&asked);
        copyLocals(*fresh.Top, *asked.Top);
        copyLocals(*fresh.Middle, *asked.Middle);
        copyLocals(*fresh.Leaf, *asked.Leaf);
        copyLocals(*fresh.Other, *asked.Other);
        // Compared exactly, without a tolerance: the same local values and parents must give the
        // same floats.
        EXPECT_EQ(read(asked), read(fresh));
    }
}

TEST(Transform, RejectsCyclesAndMovesBetweenWorlds) {
    Runtime runtime;
    Scene& scene = runtime.Service<Scene>();
    GameObject& a = scene.CreateObject("A");
    GameObject& b = a.CreateChild("B");
    // B is already under A, so this would close a loop and leave neither with a way up to a root.
    EXPECT_THROW(a.GetTransform().SetParent(&b.GetTransform()), Exception);
    EXPECT_THROW(a.GetTransform().SetParent(&a.GetTransform()), Exception);

    // A template's objects are a world apart from the scene: moves are refused in both directions,
    // for the template's root as well as for objects inside it.
    Template prefab("Prefab");
    GameObject& inside = prefab.Root().CreateChild("Inside");
    EXPECT_THROW(inside.GetTransform().SetParent(&a.GetTransform()), Exception);
    EXPECT_THROW(b.GetTransform().SetParent(&prefab.Root().GetTransform()), Exception);
    EXPECT_THROW(prefab.Root().GetTransform().SetParent(&a.GetTransform()), Exception);
}

// The parent seen by world values follows every way an object changes place; the scene's own
// holders never count as one.
TEST(Transform, ParentFollowsEveryMove) {
    Runtime runtime;
    Scene& scene = runtime.Service<Scene>();
    GameObject& a = scene.CreateObject("A");
    a.GetTransform().SetLocalPosition({10, 0, 0});
    GameObject& b = a.CreateChild("B");
    GameObject& c = scene.CreateObject("C");
    EXPECT_EQ(a.GetTransform().Parent(), nullptr);
    EXPECT_EQ(b.GetTransform().Parent(), &a.GetTransform());

    b.GetTransform().SetParent(&c.GetTransform(), false);
    EXPECT_EQ(b.GetTransform().Parent(), &c.GetTransform());
    // B's local position was never set, so keeping it drops the (10, 0, 0) that B got from A and
    // leaves B at C's origin.
    ExpectNear(b.GetTransform().Position(), {0, 0, 0});
    b.GetTransform().SetParent(nullptr, false);
    EXPECT_EQ(b.GetTransform().Parent(), nullptr);
    scene.DontDestroyOnLoad(b);
    EXPECT_EQ(b.GetTransform().Parent(), nullptr);

    Template prefab("Prefab");
    GameObject& inside = prefab.Root().CreateChild("Inside");
    EXPECT_EQ(inside.GetTransform().Parent(), &prefab.Root().GetTransform());
    GameObject& copy = scene.Instantiate(prefab.Root(), a.GetTransform());
    // An ASSERT, because the checks below reach into the copy and mean little if it landed
    // elsewhere.
    ASSERT_EQ(copy.GetTransform().Parent(), &a.GetTransform());
    EXPECT_EQ(copy.GetTransform().GetChild(0).Parent(), &copy.GetTransform());
    // Neither the copy nor its child has an offset of its own, so A's (10, 0, 0) comes through
    // both levels.
    ExpectNear(copy.GetTransform().GetChild(0).Position(), {10, 0, 0});
}

TEST(Transform, SiblingIndexGetAndSet) {
    Runtime runtime;
    Scene& scene = runtime.Service<Scene>();
    GameObject& parent = scene.CreateObject("Parent");
    // Indexed by creation order, which stays fixed: children[2] is the child named "2" wherever it
    // stands among its siblings.
    std::vector<Transform*> children;
    for (const char* name : {"0", "1", "2", "3"}) children.push_back(&parent.CreateChild(name).GetTransform());
    auto order = [&] {
        std::string names;
        for (GameObject& child : parent.Children()) names += child.Name();
        return names;
    };
    EXPECT_EQ(children[2]->GetSiblingIndex(), 2u);
    // The index is the place after the move: "3" leaves "012" and goes in at 1, giving "0312".
    children[3]->SetSiblingIndex(1);
    EXPECT_EQ(order(), "0312");
    // Moving towards the end counts without the moved child: "0" leaves "312" and goes in at 2,
    // giving "3102".
    children[0]->SetSiblingIndex(2);
    EXPECT_EQ(order(), "3102");
    children[2]->SetAsFirstSibling();
    EXPECT_EQ(order(), "2310");
    // An index past the end is clamped to the last place, here 3.
    children[2]->SetSiblingIndex(99);
    EXPECT_EQ(order(), "3102");
    EXPECT_EQ(children[2]->GetSiblingIndex(), 3u);
    EXPECT_EQ(&parent.GetTransform().GetChild(1), children[1]);
    // Unlike the setter, GetChild doesn't clamp: with four children, index 4 throws.
    EXPECT_THROW((void)parent.GetTransform().GetChild(4), Exception);

    // Roots are siblings too.
    GameObject& other = scene.CreateObject("Other");
    // Parent is root 0, and its four children don't count among the roots.
    EXPECT_EQ(other.GetTransform().GetSiblingIndex(), 1u);
    other.GetTransform().SetAsFirstSibling();
    EXPECT_EQ(scene.RootObjects().front(), &other);
}

}  // namespace

/*
 * Drives a scene frame by frame and compares the hooks that ran, in order, with the expected list.
 * Probe components write into the shared Calls() list, and TakeCalls empties it, so each check
 * sees just what happened since the last one. Awake and OnEnable run as soon as a component
 * becomes active, whereas Start, Update and queued destroys wait for Runtime::Step. Small helper
 * components change the scene from inside their own hooks to check that a running activation or
 * update pass copes with it.
 */
#include <gtest/gtest.h>
#include <utility>

#include "ProbeComponents.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Template.h"

using namespace Engine;
using SceneTest::Calls;
using SceneTest::Probe;

namespace {

// One 64th of a second is a power of two, so a float holds it exactly.
constexpr float FrameTime = 1.0f / 64.0f;

class SceneLifecycle : public ::testing::Test {
protected:
    void SetUp() override { Calls().clear(); }
    // Reading also empties the list, so calls made by the setup can be thrown away with a bare
    // TakeCalls().
    std::vector<std::string> TakeCalls() {
        auto calls = Calls();
        Calls().clear();
        return calls;
    }

    Runtime runtime;
    Scene& scene = runtime.Service<Scene>();
};

using Strings = std::vector<std::string>;

TEST_F(SceneLifecycle, ProbeSeesTheFixedOrderFromCreationToDestruction) {
    GameObject& object = scene.CreateObject("A");
    object.AddComponent<Probe>();
    // Both hooks run inside AddComponent, before any frame, because the object is already active.
    EXPECT_EQ(TakeCalls(), (Strings{"A.Awake", "A.OnEnable"}));

    runtime.Step(FrameTime);
    // Start waits for the first frame and comes right before the first Update; later frames bring
    // Update alone.
    EXPECT_EQ(TakeCalls(), (Strings{"A.Start", "A.Update"}));
    runtime.Step(FrameTime);
    EXPECT_EQ(TakeCalls(), (Strings{"A.Update"}));

    object.SetActive(false);
    runtime.Step(FrameTime);
    object.SetActive(true);
    // The frame stepped while the object was off adds no Update. Coming back brings OnEnable, but
    // neither Awake nor Start a second time.
    EXPECT_EQ(TakeCalls(), (Strings{"A.OnDisable", "A.OnEnable"}));

    scene.Destroy(object);
    // Destroy only queues the object. The next frame still updates it and then runs OnDisable and
    // OnDestroy.
    EXPECT_TRUE(TakeCalls().empty());
    runtime.Step(FrameTime);
    EXPECT_EQ(TakeCalls(), (Strings{"A.Update", "A.OnDisable", "A.OnDestroy"}));
}

TEST_F(SceneLifecycle, ActivationPropagatesParentFirstAndRespectsOwnFlags) {
    GameObject& root = scene.CreateObject("Root");
    GameObject& child = root.CreateChild("Child");
    GameObject& grandchild = child.CreateChild("Grandchild");
    GameObject& sleeper = root.CreateChild("Sleeper");
    // Switched off before it gets its probe, so that probe has not even run Awake by the time the
    // others have.
    sleeper.SetActive(false);
    for (GameObject* o : {&root, &child, &grandchild, &sleeper}) o->AddComponent<Probe>();
    EXPECT_EQ(TakeCalls(), (Strings{"Root.Awake", "Root.OnEnable", "Child.Awake", "Child.OnEnable", "Grandchild.Awake",
                                    "Grandchild.OnEnable"}));

    root.SetActive(false);
    EXPECT_FALSE(grandchild.ActiveInHierarchy());
    // ActiveSelf is the object's own flag and is untouched by a parent; ActiveInHierarchy also
    // needs the parents to be active.
    EXPECT_TRUE(grandchild.ActiveSelf());
    EXPECT_EQ(TakeCalls(), (Strings{"Root.OnDisable", "Child.OnDisable", "Grandchild.OnDisable"}));

    // A child switched off on its own stays off when its parent comes back.
    child.SetActive(false);
    root.SetActive(true);
    EXPECT_EQ(TakeCalls(), (Strings{"Root.OnEnable"}));
    EXPECT_FALSE(grandchild.ActiveInHierarchy());

    // The sleeper wakes only when it is first activated.
    sleeper.SetActive(true);
    EXPECT_EQ(TakeCalls(), (Strings{"Sleeper.Awake", "Sleeper.OnEnable"}));
}

TEST_F(SceneLifecycle, ReparentingUnderAnInactiveParentDisablesAndBackEnables) {
    GameObject& stash = scene.CreateObject("Stash");
    stash.SetActive(false);
    GameObject& item = scene.CreateObject("Item");
    item.AddComponent<Probe>();
    TakeCalls();

    // Moving under an inactive parent changes whether the item is active in the hierarchy, not its
    // own flag. The probe is disabled and later enabled again without a second Awake.
    item.GetTransform().SetParent(&stash.GetTransform());
    EXPECT_EQ(TakeCalls(), (Strings{"Item.OnDisable"}));
    EXPECT_TRUE(item.ActiveSelf());
    item.GetTransform().SetParent(nullptr);
    EXPECT_EQ(TakeCalls(), (Strings{"Item.OnEnable"}));
}

TEST_F(SceneLifecycle, DisabledComponentAwakesButStartsOnlyOnceEnabled) {
    GameObject& object = scene.CreateObject("A");
    object.SetActive(false);
    Probe& probe = object.AddComponent<Probe>();
    // The component is disabled before its object is first activated, so Awake and OnEnable can be
    // told apart.
    probe.SetEnabled(false);
    object.SetActive(true);
    EXPECT_EQ(TakeCalls(), (Strings{"A.Awake"}));
    runtime.Step(FrameTime);
    EXPECT_TRUE(TakeCalls().empty());

    probe.SetEnabled(true);
    runtime.Step(FrameTime);
    probe.SetEnabled(false);
    probe.SetEnabled(true);
    runtime.Step(FrameTime);
    // Enabling gives OnEnable, and the frame gives Start and Update. Switching off and on again
    // gives OnDisable and OnEnable, and the last frame gives just Update, since Start has already
    // run.
    EXPECT_EQ(TakeCalls(), (Strings{"A.OnEnable", "A.Start", "A.Update", "A.OnDisable", "A.OnEnable", "A.Update"}));
}

// Adds a probe to a new object during its first Update.
class Spawner : public Component {
protected:
    void Update() override {
        if (_spawned) return;
        // Set before the object is made, so later updates add nothing more.
        _spawned = true;
        GameObject& made = GetGameObject().GetScene()->CreateObject("Spawned");
        made.AddComponent<Probe>();
    }

private:
    bool _spawned = false;
};

TEST_F(SceneLifecycle, ComponentMadeDuringUpdateStartsNextFrame) {
    scene.CreateObject("Spawner").AddComponent<Spawner>();
    runtime.Step(FrameTime);
    // The new probe wakes at once inside the running Update, but this frame's starts are already
    // over, so Start and the first Update come with the next frame.
    EXPECT_EQ(TakeCalls(), (Strings{"Spawned.Awake", "Spawned.OnEnable"}));
    runtime.Step(FrameTime);
    EXPECT_EQ(TakeCalls(), (Strings{"Spawned.Start", "Spawned.Update"}));
}

// When enabled: adds a probe to its own object, queues the destroy of one object and switches
// another off, all of them in the batch being activated.
class Meddler : public Component {
public:
    // Both pointers are followed without a check in OnEnable, so they must be set before the
    // object is activated.
    GameObject* Doomed = nullptr;
    GameObject* Switched = nullptr;

protected:
    void OnEnable() override {
        GetGameObject().AddComponent<Probe>();
        GetGameObject().GetScene()->Destroy(*Doomed);
        Switched->SetActive(false);
    }
};

// The rest of the batch goes on with what the hooks left: the added probe wakes once, the
// doomed object lives until the destroy phase, the one switched off wakes later.
TEST_F(SceneLifecycle, HooksThatChangeTheBatchBeingActivatedLeaveTheRestOfItSound) {
    GameObject& root = scene.CreateObject("Root");
    root.SetActive(false);
    GameObject& a = root.CreateChild("A");
    GameObject& b = root.CreateChild("B");
    GameObject& c = root.CreateChild("C");
    // Added before A's own probe, so its OnEnable runs while A's probe, B and C are still waiting
    // in the batch.
    auto& meddler = a.AddComponent<Meddler>();
    meddler.Doomed = &b;
    meddler.Switched = &c;
    for (GameObject* o : {&a, &b, &c}) o->AddComponent<Probe>();

    root.SetActive(true);
    // A appears twice, for its own probe and for the one the hook added. B still wakes although
    // its destroy is queued, and C is missing because it was switched off before its turn.
    EXPECT_EQ(TakeCalls(), (Strings{"A.Awake", "A.OnEnable", "A.Awake", "A.OnEnable", "B.Awake", "B.OnEnable"}));
    // The Transform, the Meddler and two probes.
    EXPECT_EQ(a.ComponentCount(), 4u);
    runtime.Step(FrameTime);
    // The frame runs every Start before the first Update. B takes part in both and leaves at the
    // end.
    EXPECT_EQ(TakeCalls(), (Strings{"A.Start", "A.Start", "B.Start", "A.Update", "A.Update", "B.Update", "B.OnDisable",
                                    "B.OnDestroy"}));
    c.SetActive(true);
    // C's own flag was the only thing holding it back, since the root is active by now.
    EXPECT_EQ(TakeCalls(), (Strings{"C.Awake", "C.OnEnable"}));
}

// Steps a frame from its OnEnable, which runs between frames.
class FrameStepper : public Component {
public:
    // Must be set before the component is enabled, as OnEnable follows it directly.
    Runtime* World = nullptr;

protected:
    void OnEnable() override { World->Step(FrameTime); }
};

// A frame stepped from a hook leaves the queued destroys to a later frame, so the activation
// that ran the hook goes on over objects that still exist.
TEST_F(SceneLifecycle, AFrameSteppedFromAHookFreesNothingUnderIt) {
    GameObject& root = scene.CreateObject("Root");
    root.SetActive(false);
    GameObject& stepper = root.CreateChild("Stepper");
    GameObject& later = root.CreateChild("Later");
    later.AddComponent<Probe>();
    // The root is still inactive, so adding the component does not run OnEnable and there is time
    // to set World.
    stepper.AddComponent<FrameStepper>().World = &runtime;
    // Queued before the activation, so the frame stepped inside the hook already finds a destroy
    // waiting.
    scene.Destroy(later);

    root.SetActive(true);
    // The nested frame left Later alive, and the activation went on to wake it. Its Start is
    // missing because it was not awake during that frame.
    EXPECT_EQ(TakeCalls(), (Strings{"Later.Awake", "Later.OnEnable"}));
    runtime.Step(FrameTime);
    EXPECT_EQ(TakeCalls(), (Strings{"Later.Start", "Later.Update", "Later.OnDisable", "Later.OnDestroy"}));
    // Stepper is the child that remains.
    EXPECT_EQ(root.ChildCount(), 1u);
}

TEST_F(SceneLifecycle, DestroyTakesEffectAtTheEndOfTheFrame) {
    GameObject& parent = scene.CreateObject("Parent");
    GameObject& child = parent.CreateChild("Child");
    // The child gets its probe first, so updates run child before parent while removal below goes
    // parent before child. The two orders are thus seen to be independent.
    child.AddComponent<Probe>();
    parent.AddComponent<Probe>();
    ObjectRef<GameObject> parentRef(parent);
    ObjectRef<Probe> childProbe(*child.GetComponent<Probe>());
    runtime.Step(FrameTime);
    TakeCalls();

    scene.Destroy(parent);
    scene.Destroy(parent);  // a repeat is harmless
    EXPECT_TRUE(parentRef.Exists());
    EXPECT_TRUE(parent.IsDestroyQueued());
    // Until the end of the frame the handle still works, even with the destroy queued.
    EXPECT_EQ(parentRef->Name(), "Parent");

    runtime.Step(FrameTime);
    // Updates still ran this frame; removal came in the Destroy phase, parent before child.
    EXPECT_EQ(TakeCalls(), (Strings{"Child.Update", "Parent.Update", "Parent.OnDisable", "Child.OnDisable",
                                    "Parent.OnDestroy", "Child.OnDestroy"}));
    EXPECT_FALSE(parentRef.Exists());
    // The child was not destroyed by name; it went with its parent.
    EXPECT_FALSE(childProbe.Exists());
    EXPECT_EQ(parentRef.TryGet(), nullptr);
    EXPECT_TRUE(scene.RootObjects().empty());
    try {
        (void)parentRef->Name();
        FAIL() << "using a destroyed object must throw";
    } catch (const Exception& e) {
        EXPECT_STREQ(e.what(), "The object 'Parent' has been destroyed but is still being used.");
    }
    // Get throws for a destroyed target and, in the next line, for a handle that never had one.
    // TryGet returns null instead.
    EXPECT_THROW((void)childProbe.Get(), Exception);
    EXPECT_THROW((void)ObjectRef<GameObject>().Get(), Exception);
}

TEST_F(SceneLifecycle, DestroyingAComponentLeavesItsObject) {
    GameObject& object = scene.CreateObject("A");
    Probe& probe = object.AddComponent<Probe>();
    ObjectRef<Probe> ref(probe);
    TakeCalls();
    scene.Destroy(probe);
    // A Transform belongs to its object for as long as the object lives, so the request is refused
    // at once instead of being queued.
    EXPECT_THROW(scene.Destroy(object.GetTransform()), Exception);
    runtime.Step(FrameTime);
    EXPECT_EQ(TakeCalls(), (Strings{"A.Start", "A.Update", "A.OnDisable", "A.OnDestroy"}));
    EXPECT_FALSE(ref.Exists());
    EXPECT_EQ(object.GetComponent<Probe>(), nullptr);
    // The Transform counts as a component and is the one left.
    EXPECT_EQ(object.ComponentCount(), 1u);
}

class Thrower : public Component {
protected:
    void Update() override { throw Exception("boom"); }
};

// Bad is created first, so its Update throws before Good's turn comes. The failure must be logged
// and counted once, and must not stop the pass.
TEST_F(SceneLifecycle, FailingHookIsLoggedCountedAndOthersGoOn) {
    Log::Capture log;
    scene.CreateObject("Bad").AddComponent<Thrower>();
    scene.CreateObject("Good").AddComponent<Probe>();
    runtime.Step(FrameTime);
    EXPECT_EQ(scene.CallbackFailures(), 1);
    EXPECT_TRUE(log.Contains("Update of component", LogLevel::Error));
    EXPECT_TRUE(log.Contains("boom", LogLevel::Error));
    EXPECT_EQ(TakeCalls().back(), "Good.Update");
}

TEST_F(SceneLifecycle, GetComponentLooksAtOneObjectAndInChildrenDepthFirst) {
    GameObject& root = scene.CreateObject("Root");
    GameObject& first = root.CreateChild("First");
    GameObject& deep = first.CreateChild("Deep");
    GameObject& second = root.CreateChild("Second");
    Probe& deepProbe = deep.AddComponent<Probe>();
    Probe& secondProbe = second.AddComponent<Probe>();

    EXPECT_EQ(root.GetComponent<Probe>(), nullptr);
    // The search goes to the bottom of First before it looks at Second, so the deeper probe wins
    // over the nearer one.
    EXPECT_EQ(root.GetComponentInChildren<Probe>(), &deepProbe);
    first.SetActive(false);
    // Switching First off hides everything below it, so the search goes on to Second. Passing true
    // brings the inactive branch back into it.
    EXPECT_EQ(root.GetComponentInChildren<Probe>(), &secondProbe);
    EXPECT_EQ(root.GetComponentInChildren<Probe>(true), &deepProbe);
    EXPECT_EQ(root.GetComponentsInChildren<Probe>(true).size(), 2u);
    EXPECT_EQ(root.GetComponent<Transform>(), &root.GetTransform());
}

TEST_F(SceneLifecycle, FindFirstObjectOfTypeActiveOnlyOrIncludingInactive) {
    GameObject& hidden = scene.CreateObject("Hidden");
    Probe& hiddenProbe = hidden.AddComponent<Probe>();
    hidden.SetActive(false);
    GameObject& disabled = scene.CreateObject("Disabled");
    disabled.AddComponent<Probe>().SetEnabled(false);
    // One probe sits on an inactive object and the other is itself disabled, so neither counts
    // without the flag.
    EXPECT_EQ(scene.FindFirstObjectOfType<Probe>(), nullptr);
    EXPECT_EQ(scene.FindFirstObjectOfType<Probe>(true), &hiddenProbe);

    Probe& visible = scene.CreateObject("Visible").CreateChild("Inner").AddComponent<Probe>();
    EXPECT_EQ(scene.FindFirstObjectOfType<Probe>(), &visible);
}

}  // namespace

namespace {

// Keeps the default Update: the scene drops it from the update pass, never from the lifecycle.
class StartOnly : public Component {
protected:
    // Writes into the same list as Probe, so the order between the two types can be compared.
    void OnEnable() override { Calls().push_back(GetGameObject().Name() + ".OnEnable"); }
    void Start() override { Calls().push_back(GetGameObject().Name() + ".Start"); }
    void OnDisable() override { Calls().push_back(GetGameObject().Name() + ".OnDisable"); }
};

}  // namespace

TEST_F(SceneLifecycle, ComponentsWithoutUpdateStillStartFirstAndLeaveTheOthersInOrder) {
    GameObject& a = scene.CreateObject("A");
    a.AddComponent<Probe>();
    GameObject& quiet = scene.CreateObject("Q");
    quiet.AddComponent<StartOnly>();
    GameObject& b = scene.CreateObject("B");
    b.AddComponent<Probe>();
    // Enough of them that their leaving the update pass compacts its list.
    std::vector<GameObject*> crowd;
    // The number has to be large enough to trigger the compaction; C, created after the crowd,
    // shows whether later entries keep their place.
    for (int i = 0; i < 150; ++i) {
        crowd.push_back(&scene.CreateObject("crowd"));
        crowd.back()->AddComponent<StartOnly>();
    }
    GameObject& c = scene.CreateObject("C");
    c.AddComponent<Probe>();
    TakeCalls();

    runtime.Step(FrameTime);
    Strings first = TakeCalls();
    // Drops the crowd's entries, so the list below shows just the four named objects.
    std::erase(first, "crowd.Start");
    // Q starts in its place between A and B although it has no Update of its own, and all starts
    // come before the first update.
    EXPECT_EQ(first, (Strings{"A.Start", "Q.Start", "B.Start", "C.Start", "A.Update", "B.Update", "C.Update"}));
    runtime.Step(FrameTime);
    EXPECT_EQ(TakeCalls(), (Strings{"A.Update", "B.Update", "C.Update"}));

    // Leaving and coming back: a component without Update gets its hooks and no update; one
    // with Update rejoins at the end.
    quiet.SetActive(false);
    b.SetActive(false);
    quiet.SetActive(true);
    b.SetActive(true);
    // Queued here and carried out at the end of the next frame, which is where the erased
    // crowd.OnDisable entries come from.
    for (GameObject* object : crowd) scene.Destroy(*object);
    runtime.Step(FrameTime);
    Strings moved = TakeCalls();
    std::erase(moved, "crowd.OnDisable");
    // B gave up its place when it was switched off, so its update now comes after C's.
    EXPECT_EQ(moved,
              (Strings{"Q.OnDisable", "B.OnDisable", "Q.OnEnable", "B.OnEnable", "A.Update", "C.Update", "B.Update"}));
    // A new component of a type already known to keep the default still starts.
    scene.CreateObject("R").AddComponent<StartOnly>();
    runtime.Step(FrameTime);
    EXPECT_EQ(TakeCalls(), (Strings{"R.OnEnable", "R.Start", "A.Update", "C.Update", "B.Update"}));
}

namespace {

// Tells, in its OnEnable, what its object's later component answers at that moment.
class SiblingWatcher : public Component {
public:
    // Set before the object is activated; while it is null, OnEnable records false.
    Component* Sibling = nullptr;
    bool SiblingActiveAtEnable = false;

protected:
    // Keeps the answer instead of checking it here, so the test can look at it once the activation
    // is over.
    void OnEnable() override { SiblingActiveAtEnable = Sibling != nullptr && Sibling->IsActiveAndEnabled(); }
};

}  // namespace

// The answer is the own flag and the object's place in the hierarchy, whatever hooks ran yet.
TEST_F(SceneLifecycle, IsActiveAndEnabledFollowsTheOwnFlagAndEveryActiveParent) {
    GameObject& root = scene.CreateObject("Root");
    GameObject& child = root.CreateChild("Child");
    GameObject& stash = scene.CreateObject("Stash");
    stash.SetActive(false);
    Probe& probe = child.AddComponent<Probe>();
    Component& transform = child.GetTransform();
    // Asks both components anew at each call. The Transform serves as a comparison, since it is
    // not affected by the probe's enabled flag.
    auto both = [&] { return std::pair(probe.IsActiveAndEnabled(), transform.IsActiveAndEnabled()); };
    EXPECT_EQ(both(), std::pair(true, true));

    root.SetActive(false);
    EXPECT_EQ(both(), std::pair(false, false));
    child.SetActive(false);
    root.SetActive(true);
    // The root is on again, but the child is now off by itself, and either one is enough to make
    // the answer false.
    EXPECT_EQ(both(), std::pair(false, false));
    child.SetActive(true);
    probe.SetEnabled(false);
    // Disabling the probe changes its own answer only; the Transform on the same object stays
    // active.
    EXPECT_EQ(both(), std::pair(false, true));
    probe.SetEnabled(true);

    // Every own flag is on at this point, so the inactive new parent alone makes both answers
    // false.
    child.GetTransform().SetParent(&stash.GetTransform());
    EXPECT_EQ(both(), std::pair(false, false));
    // Added while its object is inactive.
    Probe& late = child.AddComponent<Probe>();
    EXPECT_FALSE(late.IsActiveAndEnabled());
    child.GetTransform().SetParent(&root.GetTransform());
    EXPECT_EQ(both(), std::pair(true, true));
    EXPECT_TRUE(late.IsActiveAndEnabled());

    // In a template and in its copies, inactive or not.
    Template prefab{"Prefab"};
    GameObject& part = prefab.Root().CreateChild("Part");
    Probe& inTemplate = part.AddComponent<Probe>();
    // The answer is true although probes in a template run no hooks, which shows that it does not
    // depend on Awake or OnEnable having run.
    EXPECT_TRUE(inTemplate.IsActiveAndEnabled());
    part.SetActive(false);
    EXPECT_FALSE(inTemplate.IsActiveAndEnabled());
    GameObject& copy = scene.Instantiate(prefab.Root());
    // The copied Part is inactive like its original, so the search needs true to find the probe.
    Probe* copied = copy.GetComponentInChildren<Probe>(true);
    ASSERT_NE(copied, nullptr);
    EXPECT_FALSE(copied->IsActiveAndEnabled());
    copied->GetGameObject().SetActive(true);
    EXPECT_TRUE(copied->IsActiveAndEnabled());

    // While an activation runs its hooks, a component whose OnEnable is still to come already
    // counts as active.
    GameObject& pair = scene.CreateObject("Pair");
    pair.SetActive(false);
    // The watcher is added before the probe, so its OnEnable runs first, while the probe's is
    // still to come.
    auto& watcher = pair.AddComponent<SiblingWatcher>();
    watcher.Sibling = &pair.AddComponent<Probe>();
    pair.SetActive(true);
    EXPECT_TRUE(watcher.SiblingActiveAtEnable);
}

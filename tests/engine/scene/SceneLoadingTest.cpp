/*
 * Runs scene loading against a real Runtime, with scene files written to a temporary folder. Probe
 * components append strings such as "A.Awake" to the shared Calls() log, so a test can compare
 * both which events ran and their order. That log and the entry counter are global and outlive a
 * test, so SetUp resets them before it registers the entry point, and TearDown unregisters it.
 * Loads outside a frame take effect at once, while a load or destroy asked for during play is
 * checked after a Step.
 */
#include <gtest/gtest.h>

#include "ProbeComponents.h"
#include "engine/core/Runtime.h"
#include "engine/resources/Resources.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Template.h"
#include "support/TempFolder.h"

using namespace Engine;
using SceneTest::Calls;
using SceneTest::Probe;

namespace {

// A global because the entry point is registered as a plain function pointer, which can't capture
// the fixture.
int entryRuns = 0;
void CountingEntry() {
    ++entryRuns;
    // Like the game's entry: make a root object and keep it across loads.
    Scene& scene = CurrentScene();
    GameObject& kept = scene.CreateObject("Kept");
    kept.AddComponent<Probe>();
    scene.DontDestroyOnLoad(kept);
}

class SceneLoading : public ::testing::Test {
protected:
    void SetUp() override {
        SceneTest::RegisterTestComponents();
        Calls().clear();
        entryRuns = 0;
        runtime.Service<Resources>().SetRoot(folder.Path());
        // B is inactive, so its probe adds nothing to the log on load or on unload.
        folder.Write("Scenes/One.json", R"({"objects": [
            {"name": "A", "components": [{"type": "Test.Probe"}], "children": [{"name": "A1", "components": [{"type": "Test.Probe"}]}]},
            {"name": "B", "active": false, "components": [{"type": "Test.Probe"}]}
        ]})");
        folder.Write("Scenes/Two.json", R"({"objects": [{"name": "C", "components": [{"type": "Test.Probe"}]}]})");
        RegisterEntryPoint(&CountingEntry);
    }
    void TearDown() override { UnregisterEntryPoint(&CountingEntry); }

    // Members are destroyed in reverse order, so the folder outlives the runtime that reads from
    // it, and scene must come after runtime, which it refers to.
    Support::TempFolder folder;
    Runtime runtime;
    Scene& scene = runtime.Service<Scene>();
};

TEST_F(SceneLoading, LoadWakesObjectsRunsEntryPointsOnceAndKeepsObjectsAcrossLoads) {
    scene.LoadScene("Scenes/One");
    EXPECT_EQ(scene.ScenePath(), "Scenes/One");
    EXPECT_EQ(Calls(), (std::vector<std::string>{"A.Awake", "A.OnEnable", "A1.Awake", "A1.OnEnable", "Kept.Awake",
                                                 "Kept.OnEnable"}));
    EXPECT_EQ(entryRuns, 1);
    // The roots are A, B and Kept; A1 is a child and doesn't count.
    EXPECT_EQ(scene.RootObjects().size(), 3u);
    Calls().clear();

    scene.LoadScene("Scenes/Two");
    EXPECT_EQ(entryRuns, 1);
    // The whole tree is disabled before its first OnDestroy. Kept logs nothing, since it is
    // neither torn down nor woken again.
    EXPECT_EQ(Calls(), (std::vector<std::string>{"A.OnDisable", "A1.OnDisable", "A.OnDestroy", "A1.OnDestroy",
                                                 "C.Awake", "C.OnEnable"}));
    std::vector<std::string> roots;
    for (GameObject* root : scene.RootObjects()) roots.push_back(root->Name());
    EXPECT_EQ(roots, (std::vector<std::string>{"C", "Kept"}));
}

TEST_F(SceneLoading, LoadDuringAFrameSwitchesInTheDestroyPhase) {
    scene.LoadScene("Scenes/Two");
    runtime.Loop().AddHandler(FramePhase::Update, [&] {
        // The frame count is already 1 inside the first Step, so the load is asked for in the
        // middle of that frame.
        if (runtime.Loop().FrameCount() == 1) scene.LoadScene("Scenes/One");
    });
    runtime.Step(1.0f / 64.0f);
    EXPECT_EQ(scene.ScenePath(), "Scenes/One");
    // The old scene's object still got its Update in the frame that asked for the switch.
    EXPECT_NE(std::find(Calls().begin(), Calls().end(), "C.Update"), Calls().end());
}

TEST_F(SceneLoading, ABadSceneLeavesTheCurrentOne) {
    scene.LoadScene("Scenes/Two");
    folder.Write("Scenes/Bad.json", R"({"objects": [{"name": "X", "components": [{"type": "Test.Unknown"}]}]})");
    EXPECT_THROW(scene.LoadScene("Scenes/Bad"), Exception);
    EXPECT_THROW(scene.LoadScene("Scenes/Missing"), Exception);
    EXPECT_EQ(scene.ScenePath(), "Scenes/Two");
    EXPECT_EQ(scene.RootObjects().front()->Name(), "C");
}

TEST_F(SceneLoading, DontDestroyOnLoadNeedsARootObject) {
    GameObject& child = scene.CreateObject("Parent").CreateChild("Child");
    EXPECT_THROW(scene.DontDestroyOnLoad(child), Exception);
    Template prefab("Prefab");
    EXPECT_THROW(scene.DontDestroyOnLoad(prefab.Root()), Exception);
}

TEST_F(SceneLoading, DestroyTokensFireWhenTheObjectOrComponentGoes) {
    GameObject& object = scene.CreateObject("A");
    Probe& probe = object.AddComponent<Probe>();
    GameObject& child = object.CreateChild("Child");
    CancellationToken objectToken = object.DestroyToken();
    CancellationToken childToken = child.DestroyToken();
    CancellationToken probeToken = probe.DestroyToken();
    // Destroy only queues the object here: the tokens stay quiet until the next Step, then fire
    // for the object, its child and its component.
    scene.Destroy(object);
    EXPECT_FALSE(objectToken.IsCancellationRequested());
    runtime.Step(1.0f / 64.0f);
    EXPECT_TRUE(objectToken.IsCancellationRequested());
    EXPECT_TRUE(childToken.IsCancellationRequested());
    EXPECT_TRUE(probeToken.IsCancellationRequested());

    Probe& lone = scene.CreateObject("B").AddComponent<Probe>();
    CancellationToken loneToken = lone.DestroyToken();
    // Here the component alone is destroyed, not its object, and its token must still fire.
    scene.Destroy(lone);
    runtime.Step(1.0f / 64.0f);
    EXPECT_TRUE(loneToken.IsCancellationRequested());
}

}  // namespace

#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/host/Host.h"
#include "engine/resources/Resources.h"
#include "engine/scene/Scene.h"
#include "engine/tasks/FireAndForget.h"
#include "engine/tasks/Awaitables.h"
#include "support/TempFolder.h"

using namespace Engine;

namespace {

TEST(HostOptions, ParsesEngineOptionsAndRefusesTheRest) {
    const char* good[] = {"pellmar", "--headless", "--frames", "12"};
    const HostOptions options = ParseHostOptions(4, good);
    EXPECT_TRUE(options.Headless);
    EXPECT_EQ(options.Frames, 12);
    EXPECT_EQ(ParseHostOptions(1, good).Frames, -1);
    EXPECT_EQ(ParseHostOptions(1, good).FirstScene, "Scenes/Battle");
    const char* scene[] = {"pellmar", "--scene", "Scenes/VideoBattle.json"};
    EXPECT_EQ(ParseHostOptions(3, scene).FirstScene, "Scenes/VideoBattle.json");
    for (std::vector<const char*> bad : {std::vector<const char*>{"pellmar", "--frames"}, {"pellmar", "--frames", "-1"},
                                         {"pellmar", "--scene"}, {"pellmar", "--scene", ""},
                                         {"pellmar", "--frames", "3x"}, {"pellmar", "--fast"}}) {
        EXPECT_THROW(ParseHostOptions(static_cast<int>(bad.size()), bad.data()), Exception);
    }
}

Task<> FailLater() {
    co_await NextFrame();
    throw Exception("lost flow");
}

void StartFailingFlow() { Forget(FailLater()); }

struct HeadlessRun : ::testing::Test {
    int Run(const std::string& firstScene) {
        HostOptions options;
        options.Headless = true;
        options.Frames = 5;
        options.FirstScene = firstScene;
        Host host(options);
        host.GetRuntime().Service<Resources>().SetRoot(folder.Path());
        int frames = 0;
        host.AddAfterFrame([&] { ++frames; });
        const int code = host.Run();
        EXPECT_EQ(frames, code == 0 || firstScene != "Scenes/Missing" ? 5 : 0);
        return code;
    }

    void SetUp() override { folder.Write("Scenes/Empty.json", R"({"objects": [{"name": "Nothing"}]})"); }
    Support::TempFolder folder;
    Log::Capture log;
};

TEST_F(HeadlessRun, RunsTheFramesAndSucceeds) { EXPECT_EQ(Run("Scenes/Empty"), 0); }

TEST_F(HeadlessRun, AnUnobservedFailureMakesTheRunFail) {
    RegisterEntryPoint(&StartFailingFlow);
    const int code = Run("Scenes/Empty");
    UnregisterEntryPoint(&StartFailingFlow);
    EXPECT_EQ(code, 1);
    EXPECT_TRUE(log.Contains("lost flow"));
}

TEST_F(HeadlessRun, AMissingFirstSceneFails) {
    EXPECT_EQ(Run("Scenes/Missing"), 1);
    EXPECT_TRUE(log.Contains("Can't load the first scene"));
}

}  // namespace

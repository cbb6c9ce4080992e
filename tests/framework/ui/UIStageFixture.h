#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/core/Runtime.h"
#include "engine/input/Input.h"
#include "engine/resources/Resources.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Registration.h"
#include "engine/ui/UISystem.h"
#include "framework/ui/UICanvasHolder.h"
#include "framework/ui/UIRegistration.h"

namespace UIStageTesting {

// A fresh runtime with the UI stage of tests/framework/ui/data/UIStage.json (laid out like the
// application entry's): root canvas with the background click panel, screen, dialogue (the
// fader first) and tooltip layers, and the stash. Frames are stepped by hand at 1/60 s.
class UIStageFixture : public ::testing::Test {
protected:
    static constexpr float FrameTime = 1.0f / 60.0f;

    Engine::Runtime Runtime;
    Engine::Scene& Scene = Runtime.Service<Engine::Scene>();
    Engine::UI::UISystem& UI = Runtime.Service<Engine::UI::UISystem>();
    Orvelt::UISystem::UICanvasHolder& Holder = MakeStage();

    // A full-area clickable element (an image) named `name` as the last child of `parent`.
    Engine::GameObject& MakePanel(Engine::Transform& parent, const std::string& name) {
        Engine::GameObject& object = Scene.CreateObject(name);
        auto& rect = object.AddComponent<Engine::UI::RectTransform>();
        rect.SetAnchors({0, 0}, {1, 1});
        rect.SetSizeDelta({0, 0});
        object.AddComponent<Engine::UI::Image>();
        object.GetTransform().SetParent(&parent, false);
        return object;
    }

    // Queues a primary press and release at a screen point and runs one frame.
    void Click(float x, float y) {
        Runtime.Service<Engine::Input>().QueueTap(x, y);
        Runtime.Step(FrameTime);
    }

private:
    Orvelt::UISystem::UICanvasHolder& MakeStage() {
        Engine::UI::RegisterComponents();
        Orvelt::UISystem::RegisterComponentTypes();
        auto& resources = Runtime.Service<Engine::Resources>();
        resources.SetRoot((std::filesystem::path(__FILE__).parent_path() / "data").string());
        Engine::GameObject& stage = Scene.Instantiate(resources.LoadTemplate("UIStage"));
        return *stage.GetComponent<Orvelt::UISystem::UICanvasHolder>();
    }
};

}  // namespace UIStageTesting

#pragma once

#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "engine/core/Runtime.h"
#include "engine/input/Input.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/PointerEventData.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UISystem.h"

namespace Engine::UI {
inline void PrintTo(const Rect& rect, std::ostream* out) {
    *out << "{" << rect.X << ", " << rect.Y << ", " << rect.Width << ", " << rect.Height << "}";
}
}  // namespace Engine::UI

namespace UITest {

// Counts the clicks its object receives.
class ClickRecorder final : public Engine::Component, public Engine::UI::IPointerClickHandler {
public:
    int Clicks = 0;
    void OnPointerClick(const Engine::UI::PointerEventData&) override { ++Clicks; }
};

// A fresh runtime with a scene and the UI layer on the default 720 x 1280 screen, and helpers
// that build UI objects in code.
class UIFixture : public ::testing::Test {
protected:
    Engine::Runtime Runtime;
    Engine::Scene& Scene = Runtime.Service<Engine::Scene>();
    Engine::UI::UISystem& UI = Runtime.Service<Engine::UI::UISystem>();

    Engine::GameObject& MakeCanvas(const std::string& name, int sortOrder) {
        Engine::GameObject& object = Scene.CreateObject(name);
        object.AddComponent<Engine::UI::RectTransform>();
        object.AddComponent<Engine::UI::Canvas>().SortOrder = sortOrder;
        return object;
    }

    // A child placed by its bottom-left corner and size in its parent's rectangle, measured
    // from the parent's bottom-left corner.
    Engine::GameObject& MakeElement(Engine::GameObject& parent, const std::string& name, Engine::UI::Rect place,
                                    bool image = true) {
        Engine::GameObject& object = parent.CreateChild(name);
        auto& rect = object.AddComponent<Engine::UI::RectTransform>();
        rect.SetAnchors({0, 0}, {0, 0});
        rect.SetPivot({0, 0});
        rect.SetSizeDelta({place.Width, place.Height});
        rect.SetAnchoredPosition({place.X, place.Y});
        if (image) object.AddComponent<Engine::UI::Image>();
        return object;
    }

    // A full-area child (anchors stretched over the parent).
    Engine::GameObject& MakeFullArea(Engine::GameObject& parent, const std::string& name, bool image = true) {
        Engine::GameObject& object = parent.CreateChild(name);
        auto& rect = object.AddComponent<Engine::UI::RectTransform>();
        rect.SetAnchors({0, 0}, {1, 1});
        rect.SetSizeDelta({0, 0});
        if (image) object.AddComponent<Engine::UI::Image>();
        return object;
    }

    // Queues a primary press and release at a screen point and runs one frame.
    void Click(float x, float y) {
        Runtime.Service<Engine::Input>().QueueTap(x, y);
        Runtime.Step(1.0f / 60.0f);
    }
};

}  // namespace UITest

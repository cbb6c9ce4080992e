/*
 * Works out where a canvas stands among nested canvases and passes its placing and drawing to the
 * UI system. Root status is found by walking up the parent Transforms on each call and is not
 * cached, so it follows a change of parent. Enabling registers the canvas with both the UI system
 * and the render system.
 */
#include "engine/ui/Canvas.h"

#include "engine/core/Runtime.h"
#include "engine/render/RenderSystem.h"
#include "engine/scene/FieldCodecs.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/UISystem.h"

namespace Engine::UI {

void Canvas::DescribeFields(FieldTable<Canvas> fields) {
    fields.Add("RenderMode", &Canvas::RenderMode)
        .Add("SortOrder", &Canvas::SortOrder)
        .Add("OverrideSorting", &Canvas::OverrideSorting)
        .Add("ReferenceResolution", &Canvas::ReferenceResolution)
        .Add("MatchWidthOrHeight", &Canvas::MatchWidthOrHeight);
}

bool Canvas::IsRootCanvas() const {
    for (const Transform* at = GetTransform().Parent(); at != nullptr; at = at->Parent()) {
        if (at->GetGameObject().GetComponent<Canvas>() != nullptr) return false;
    }
    return true;
}

const Canvas& Canvas::RootCanvas() const {
    const Canvas* root = this;
    for (const Transform* at = GetTransform().Parent(); at != nullptr; at = at->Parent()) {
        // The walk doesn't stop at the first hit; each canvas higher up replaces the last, leaving
        // the outermost.
        if (const Canvas* canvas = at->GetGameObject().GetComponent<Canvas>()) root = canvas;
    }
    return *root;
}

bool Canvas::IsDrawRoot() const { return OverrideSorting || IsRootCanvas(); }

// With SortOrder 5, a screen-space canvas gets 1,000,005 and a world-space one 5. The mode is the
// root canvas's, so a nested canvas's own RenderMode has no effect here.
int Canvas::RendererSortingOrder() const { return IsWorldSpace() ? SortOrder : ScreenSortingBase + SortOrder; }

void Canvas::Draw(RenderContext& context) { UISystem::Current().DrawCanvas(*this, context); }

void Canvas::Awake() {
    if (IsRootCanvas()) UISystem::Current().PlaceCanvas(*this, false);
}

void Canvas::OnEnable() {
    UISystem::Current().AddCanvas(*this);
    Runtime::Current().Service<RenderSystem>().AddDrawable(*this);
}

}  // namespace Engine::UI

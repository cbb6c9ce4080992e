#pragma once

#include <string_view>

#include "engine/math/Vector2.h"
#include "engine/render/Drawable.h"
#include "engine/scene/Component.h"
#include "engine/scene/FieldTable.h"
#include "engine/ui/Geometry.h"

namespace Engine::UI {

enum class CanvasRenderMode {
    // Over the screen: the canvas fills the logical screen, scaled from its reference size,
    // and its world units are screen pixels (y up).
    ScreenSpace = 0,
    // In the world, placed by its Transform and sized by its RectTransform (world units),
    // seen through the main camera; it takes no pointer clicks.
    WorldSpace = 1,
};

// The root of a tree of UI elements, drawn in the Render phase after the world's sprites.
// Root canvases draw in ascending SortOrder (equal orders: the one enabled first below); a
// canvas under another one is part of its parent's drawing unless OverrideSorting gives it
// its own place by its SortOrder. World-space canvases sort with the world's sprites by
// their SortOrder instead.
class Canvas final : public Component, public IDrawable {
public:
    static constexpr std::string_view SerializedName = "Engine.UI.Canvas";
    static void DescribeFields(FieldTable<Canvas> fields);

    // Quads of screen-space canvases are drawn at this sorting order plus their SortOrder,
    // above every world sprite.
    static constexpr int ScreenSortingBase = 1'000'000;

    CanvasRenderMode RenderMode = CanvasRenderMode::ScreenSpace;
    int SortOrder = 0;
    bool OverrideSorting = false;
    // The logical size the screen-space layout is authored for; (0, 0) keeps one canvas unit
    // per screen pixel.
    Vector2 ReferenceResolution{720.0f, 1280.0f};
    // 0 scales by the width ratio, 1 by the height ratio, between them a log-space blend.
    float MatchWidthOrHeight = 0.5f;

    // No canvas above it (active or not).
    bool IsRootCanvas() const;
    // The outermost canvas this one belongs to (itself for a root).
    const Canvas& RootCanvas() const;
    // Draws its own elements: a root canvas, or a nested one with OverrideSorting.
    bool IsDrawRoot() const;
    bool IsWorldSpace() const { return RootCanvas().RenderMode == CanvasRenderMode::WorldSpace; }
    // The sorting order its quads are drawn at.
    int RendererSortingOrder() const;
    // The canvas's rectangle in its own local space as of the last layout.
    Rect LocalRect() const { return _rect; }
    // Screen pixels per canvas unit of a screen-space root canvas as of the last layout.
    float ScaleFactor() const { return _scaleFactor; }

    void Draw(RenderContext& context) override;

protected:
    void Awake() override;
    void OnEnable() override;

private:
    friend class UISystem;

    Rect _rect{-50.0f, -50.0f, 100.0f, 100.0f};
    float _scaleFactor = 1.0f;
};

}  // namespace Engine::UI

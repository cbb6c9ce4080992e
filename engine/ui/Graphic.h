#pragma once

#include "engine/render/Color.h"
#include "engine/render/Drawable.h"
#include "engine/scene/Component.h"
#include "engine/scene/FieldTable.h"
#include "engine/ui/Geometry.h"

namespace Engine::UI {

class RectTransform;

// What a UI graphic sees while its canvas draws: the render context, where its canvas's
// world units land in renderer space, the opacity of the groups above it and the sorting
// order of its canvas. Valid for one draw.
struct UIDrawContext {
    RenderContext& Render;
    bool WorldSpace = false;
    float Alpha = 1.0f;
    int SortingOrder = 0;

    // A world rectangle (y up) as a renderer rectangle: X, Y its top-left corner, y down.
    Rect ToRenderer(const Rect& world) const;
    // Renderer pixels per world unit.
    float PixelsPerUnit() const;
};

// A visible UI element drawn in its object's RectTransform: a base colour, a tint that a
// button applies over it, and whether pointer rays hit it. Without a RectTransform it draws
// nothing and cannot be hit.
class Graphic : public Component {
public:
    static void DescribeFields(FieldTable<Graphic> fields);

    Engine::Color GetColor() const { return _color; }
    void SetColor(Engine::Color color) { _color = color; }
    // True: the element catches pointer clicks over its rectangle (whatever its opacity).
    bool RaycastTarget() const { return _raycastTarget; }
    void SetRaycastTarget(bool target) { _raycastTarget = target; }
    // A colour multiplied over GetColor() when drawn (a button's normal or disabled tint).
    Engine::Color Tint() const { return _tint; }
    void SetTint(Engine::Color tint) { _tint = tint; }

    // The colour it is drawn with: colour times tint, alpha times the groups' opacity.
    Engine::Color DrawColor(float groupAlpha) const;

    virtual void DrawGraphic(const UIDrawContext& context) = 0;

protected:
    Graphic() = default;
    RectTransform* GetRectTransform() const;

    Engine::Color _color = Engine::Color::White();
    bool _raycastTarget = true;
    Engine::Color _tint = Engine::Color::White();
};

}  // namespace Engine::UI

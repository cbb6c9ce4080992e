#pragma once

#include <string_view>

#include "engine/math/Vector2.h"
#include "engine/scene/Component.h"
#include "engine/scene/FieldTable.h"
#include "engine/scene/ObjectRef.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Geometry.h"
#include "engine/ui/RectLayout.h"

namespace Engine::UI {

class UISystem;

// The rectangle of a UI object inside its parent's rectangle (see RectSpec). The object's
// Transform holds where the pivot is: the UI system writes the pivot's local position from
// the anchors on each layout pass, and a position set on the Transform by anyone else (a
// tween, a re-parent keeping the world position) is taken over as the new anchored position,
// so the two never disagree for longer than until the next pass. The first placement under a
// UI parent puts the pivot at AnchoredPosition. With no UI rectangle above (no RectTransform
// or canvas), the Transform alone places it. Rotation is not used.
class RectTransform final : public Component {
public:
    static constexpr std::string_view SerializedName = "Engine.UI.RectTransform";
    static void DescribeFields(FieldTable<RectTransform> fields);

    Vector2 AnchorMin() const { return _anchorMin; }
    Vector2 AnchorMax() const { return _anchorMax; }
    Vector2 Pivot() const { return _pivot; }
    Vector2 AnchoredPosition() const { return _anchoredPosition; }
    Vector2 SizeDelta() const { return _sizeDelta; }
    // Each setter re-places the object at once against its parent's last laid-out rectangle.
    void SetAnchorMin(Vector2 anchor);
    void SetAnchorMax(Vector2 anchor);
    void SetAnchors(Vector2 anchorMin, Vector2 anchorMax);
    void SetPivot(Vector2 pivot);
    void SetAnchoredPosition(Vector2 position);
    void SetSizeDelta(Vector2 size);
    RectSpec Spec() const { return {_anchorMin, _anchorMax, _pivot, _anchoredPosition, _sizeDelta}; }

    // The rectangle in the object's own local space (the pivot at the origin), as of the last
    // layout pass or setter.
    Rect LocalRect() const { return _rect; }
    // The rectangle in world space: screen pixels (y up) under a screen-space canvas.
    Rect WorldRect() const;

protected:
    void Awake() override;

private:
    friend class UISystem;
    friend class VerticalLayoutGroup;

    // Takes values a layout group computed; the next pass places the object by them even if
    // its Transform was moved (a row just mounted keeping its world position).
    void Drive(const RectSpec& spec);

    // Places the object in `parentRect` (the parent's local rectangle); `parent` tells a
    // re-parent apart from a move.
    void Resolve(const Rect& parentRect, Transform* parent);
    // Outside any UI rectangle (a world-space canvas, a template root): the Transform alone
    // places the object; the rectangle is SizeDelta around the pivot.
    void PlaceFree(Transform* parent);
    void Replace();

    Vector2 _anchorMin{0.5f, 0.5f};
    Vector2 _anchorMax{0.5f, 0.5f};
    Vector2 _pivot{0.5f, 0.5f};
    Vector2 _anchoredPosition{};
    Vector2 _sizeDelta{100.0f, 100.0f};

    Rect _rect{-50.0f, -50.0f, 100.0f, 100.0f};
    bool _driven = false;
    Vector2 _anchorReference{};
    Vector2 _writtenLocal{};
    ObjectRef<Transform> _placedUnder;
    bool _placed = false;
};

// World rectangle of a local one, through `transform`'s world position and scale.
Rect ToWorld(const Transform& transform, const Rect& local);

}  // namespace Engine::UI

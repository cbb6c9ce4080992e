/*
 * Keeps a UI object's anchored rectangle and its Transform in agreement. The setters store a value
 * and go through Replace to the UI system, which answers with Resolve inside a UI rectangle,
 * PlaceFree outside one, or the canvas's own placement. Resolve compares the Transform with what
 * the last placement wrote, so a position changed from outside becomes the anchored position
 * instead of being lost. Drive only stores values and leaves the placing to a later Resolve.
 */
#include "engine/ui/RectTransform.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/FieldCodecs.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/UISystem.h"

namespace Engine::UI {

namespace {

// The Transform may hand back a written position with rounding of its own (world to local);
// that is not a move.
bool Near(Vector2 a, Vector2 b) { return std::abs(a.X - b.X) <= 1e-3f && std::abs(a.Y - b.Y) <= 1e-3f; }

}  // namespace

void RectTransform::DescribeFields(FieldTable<RectTransform> fields) {
    fields.Add("AnchorMin", &RectTransform::_anchorMin)
        .Add("AnchorMax", &RectTransform::_anchorMax)
        .Add("Pivot", &RectTransform::_pivot)
        .Add("AnchoredPosition", &RectTransform::_anchoredPosition)
        .Add("SizeDelta", &RectTransform::_sizeDelta);
}

void RectTransform::SetAnchorMin(Vector2 anchor) {
    _anchorMin = anchor;
    Replace();
}

void RectTransform::SetAnchorMax(Vector2 anchor) {
    _anchorMax = anchor;
    Replace();
}

void RectTransform::SetAnchors(Vector2 anchorMin, Vector2 anchorMax) {
    _anchorMin = anchorMin;
    _anchorMax = anchorMax;
    Replace();
}

void RectTransform::SetPivot(Vector2 pivot) {
    _pivot = pivot;
    Replace();
}

void RectTransform::SetAnchoredPosition(Vector2 position) {
    // Taken over before the new value is applied, so a pending Transform move does not
    // overwrite it.
    Replace();
    _anchoredPosition = position;
    Replace();
}

void RectTransform::SetSizeDelta(Vector2 size) {
    _sizeDelta = size;
    Replace();
}

Rect RectTransform::WorldRect() const { return ToWorld(GetTransform(), _rect); }

void RectTransform::Awake() { Replace(); }

void RectTransform::Replace() { UISystem::Current().PlaceNow(*this); }

void RectTransform::Drive(const RectSpec& spec) {
    _anchorMin = spec.AnchorMin;
    _anchorMax = spec.AnchorMax;
    _pivot = spec.Pivot;
    _anchoredPosition = spec.AnchoredPosition;
    _sizeDelta = spec.SizeDelta;
    _driven = true;
}

void RectTransform::Resolve(const Rect& parentRect, Transform* parent) {
    Transform& transform = GetTransform();
    const Vector3 local = transform.LocalPosition();
    const Vector2 reference = AnchorReference(parentRect, Spec());
    // Without an earlier placement there is nothing to compare with, so the first one applies
    // AnchoredPosition; driven values skip the comparison too.
    if (_placed && !_driven) {
        const ObjectRef<Transform> under(parent);
        if (!(under == _placedUnder)) {
            // The local position already belongs to the new parent, so it is measured from the new
            // reference.
            _anchoredPosition = local.XY() - reference;
        } else if (!Near(local.XY(), _writtenLocal)) {
            // A move was made against the old reference. With old reference 0, a move to 30 and a
            // new reference of 50, the anchored position is 30 and the pivot lands at 80.
            _anchoredPosition = local.XY() - _anchorReference;
        }
    }
    const Rect placed = ResolveRect(parentRect, Spec());
    const Vector2 pivotPoint = reference + _anchoredPosition;
    // Shifts the rectangle from the parent's space so that the pivot is its origin.
    _rect = {placed.X - pivotPoint.X, placed.Y - pivotPoint.Y, placed.Width, placed.Height};
    if (!Near(local.XY(), pivotPoint)) transform.SetLocalPosition({pivotPoint.X, pivotPoint.Y, local.Z});
    _writtenLocal = pivotPoint;
    _anchorReference = reference;
    _placedUnder = ObjectRef<Transform>(parent);
    _placed = true;
    _driven = false;
}

void RectTransform::PlaceFree(Transform* parent) {
    const Vector2 local = GetTransform().LocalPosition().XY();
    // Size 100 with pivot 0.5 runs from -50 to 50.
    _rect = {-_sizeDelta.X * _pivot.X, -_sizeDelta.Y * _pivot.Y, _sizeDelta.X, _sizeDelta.Y};
    _anchoredPosition = local;
    _anchorReference = {};
    _writtenLocal = local;
    _placedUnder = ObjectRef<Transform>(parent);
    _placed = true;
    _driven = false;
}

Rect ToWorld(const Transform& transform, const Rect& local) {
    const Vector3 position = transform.Position();
    const Vector3 scale = transform.LossyScale();
    const float x0 = position.X + local.X * scale.X;
    const float x1 = position.X + (local.X + local.Width) * scale.X;
    const float y0 = position.Y + local.Y * scale.Y;
    const float y1 = position.Y + (local.Y + local.Height) * scale.Y;
    // A negative scale swaps the edges; sorting them keeps the size positive.
    return {std::min(x0, x1), std::min(y0, y1), std::abs(x1 - x0), std::abs(y1 - y0)};
}

}  // namespace Engine::UI

#pragma once

#include <cstddef>

#include "engine/math/Vector3.h"
#include "engine/scene/Component.h"

namespace Engine {

namespace detail {

// A 2D affine map for x and y, and a scale and offset for z.
struct Affine {
    float A = 1, B = 0, C = 0, D = 1, Tx = 0, Ty = 0, Sz = 1, Tz = 0;

    // This map after `inner`.
    Affine Then(const Affine& inner) const {
        return {A * inner.A + C * inner.B,
                B * inner.A + D * inner.B,
                A * inner.C + C * inner.D,
                B * inner.C + D * inner.D,
                A * inner.Tx + C * inner.Ty + Tx,
                B * inner.Tx + D * inner.Ty + Ty,
                Sz * inner.Sz,
                Sz * inner.Tz + Tz};
    }
    Vector3 Apply(Vector3 p) const { return {A * p.X + C * p.Y + Tx, B * p.X + D * p.Y + Ty, Sz * p.Z + Tz}; }
    bool Invertible() const { return A * D - B * C != 0.0f && Sz != 0.0f; }
    Vector3 Unapply(Vector3 p) const {
        const float det = A * D - B * C;
        const float x = p.X - Tx;
        const float y = p.Y - Ty;
        return {(D * x - C * y) / det, (-B * x + A * y) / det, (p.Z - Tz) / Sz};
    }
};

}  // namespace detail

// Where a scene object is, and its place in the hierarchy. Every object has exactly one,
// made with it; it cannot be added, copied apart or destroyed on its own.
// The game is 2D: positions are Vector3 (z orders depth), rotation is one angle in degrees
// counter-clockwise about z, scale is per axis. World values compose the parents' 2D affine
// transforms (world rotation is the sum of the angles; world scale is the product of the
// scales, exact for unrotated or uniformly scaled parents).
// Hierarchy edits are cheap: children sit in a linked list and each child keeps its place in
// it, so detaching or re-parenting is O(1) whatever the number of siblings; reading a sibling
// index walks the list (O(index)), as does SetSiblingIndex (O(target index)).
class Transform final : public Component {
public:
    static constexpr std::string_view SerializedName = "Engine.Transform";

    Vector3 LocalPosition() const { return _localPosition; }
    void SetLocalPosition(Vector3 position) {
        _localPosition = position;
        Moved();
    }
    // Degrees about z.
    float LocalRotation() const { return _localRotation; }
    void SetLocalRotation(float degrees) {
        _localRotation = degrees;
        Moved();
    }
    // (0, 0, LocalRotation()); setting keeps only z, as a 2D rotation.
    Vector3 LocalEulerAngles() const { return {0.0f, 0.0f, _localRotation}; }
    void SetLocalEulerAngles(Vector3 degrees) { SetLocalRotation(degrees.Z); }
    Vector3 LocalScale() const { return _localScale; }
    void SetLocalScale(Vector3 scale) {
        _localScale = scale;
        Moved();
    }

    // World values. Setting a world value under a parent with a zero scale leaves the local
    // value as it was (there is no inverse).
    Vector3 Position() const;
    void SetPosition(Vector3 position);
    float Rotation() const;
    void SetRotation(float degrees);
    Vector3 LossyScale() const;
    // The local scale that gives this world scale under the current parent, axis by axis.
    void SetLossyScale(Vector3 scale);

    // From this transform's local space to world space, and back.
    Vector3 TransformPoint(Vector3 local) const;
    Vector3 InverseTransformPoint(Vector3 world) const;

    // The parent, or null at the scene root (and for a template's root).
    Transform* Parent() const { return _parent; }
    // Moves the object under `parent` (null: the scene root), as its last child. With
    // worldPositionStays the world position, rotation and scale stay as they were, else the
    // local values do. Throws Engine::Exception for a parent inside the object itself, for a
    // move between a scene and a template, and for a template's root.
    void SetParent(Transform* parent, bool worldPositionStays = true);

    std::size_t ChildCount() const;
    // The child at `index` (O(index)); throws Engine::Exception when out of range.
    Transform& GetChild(std::size_t index) const;
    // Place among the parent's children (the scene's roots for a root object).
    std::size_t GetSiblingIndex() const;
    // Moves to `index` among its siblings; an index past the end means last.
    void SetSiblingIndex(std::size_t index);
    void SetAsFirstSibling();
    void SetAsLastSibling();

private:
    friend class GameObject;
    friend class Scene;

    Transform() = default;

    // The map from local to world space: worked out from the parent's on first use, and kept
    // until this transform or one above it changes (a burst of strikes asks for the same
    // unit's world position many times over).
    const detail::Affine& World() const;
    // After a change of the local values or of the parent.
    void Moved() noexcept {
        if (_worldKnown) ForgetWorld();
    }
    // Forgets the map here and below. Only a transform whose parent knows its map may know its
    // own, so the walk stops where the maps are already forgotten.
    void ForgetWorld() noexcept;

    mutable detail::Affine _world;
    mutable bool _worldKnown = false;
    Vector3 _localPosition;
    float _localRotation = 0.0f;
    Vector3 _localScale = Vector3::One();
    // The parent object's transform, none under a scene's holder. Kept by the object: every
    // world value walks these, and through the objects it was three blocks of memory a level.
    Transform* _parent = nullptr;
};

}  // namespace Engine

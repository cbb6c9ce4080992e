/*
 * Works out where objects stand in the world and edits their parentage and sibling order. Points
 * go through a cached affine map that World composes from the parent's, while rotation and scale
 * are read by walking up the parents. The world setters convert the wanted value to a local one
 * and hand it to the local setters, which drop the cached maps. SetParent combines these: it
 * records world values, relinks the object, restores them if asked and then updates the active
 * state.
 */
#include "engine/scene/Transform.h"

#include <cmath>
#include <iterator>
#include <numbers>

#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/scene/ScratchVector.h"

namespace Engine {

namespace {

// Scales first, then turns, then offsets. With scale (2, 1) and a rotation of 90, the point (1, 0)
// becomes (2, 0) and then about (0, 2), before the position is added.
detail::Affine LocalMap(const Transform& t) {
    const float radians = t.LocalRotation() * std::numbers::pi_v<float> / 180.0f;
    // Most transforms are not turned: sin(±0) is ±0 and cos(±0) is 1, exactly, without the calls.
    const bool upright = radians == 0.0f;
    const float cosine = upright ? 1.0f : std::cos(radians);
    const float sine = upright ? radians : std::sin(radians);
    const Vector3 s = t.LocalScale();
    const Vector3 p = t.LocalPosition();
    return {cosine * s.X, sine * s.X, -sine * s.Y, cosine * s.Y, p.X, p.Y, s.Z, p.Z};
}

}  // namespace

const detail::Affine& Transform::World() const {
    if (!_worldKnown) {
        const detail::Affine local = LocalMap(*this);
        // Asking the parent first makes its map known before this one, which is what lets
        // ForgetWorld stop at a map that is already unknown.
        _world = _parent != nullptr ? _parent->World().Then(local) : local;
        _worldKnown = true;
    }
    return _world;
}

void Transform::ForgetWorld() noexcept {
    _worldKnown = false;
    for (const auto& child : GetGameObject()._children) child->_transform->Moved();
}

Vector3 Transform::Position() const { return World().Apply(Vector3::Zero()); }

// Under a parent at (10, 0), turned by 90 and scaled by 2, the world point (10, 4) becomes about
// (2, 0) locally.
void Transform::SetPosition(Vector3 position) {
    const detail::Affine parent = _parent != nullptr ? _parent->World() : detail::Affine{};
    if (!parent.Invertible()) return;
    SetLocalPosition(parent.Unapply(position));
}

float Transform::Rotation() const {
    float degrees = _localRotation;
    for (const Transform* p = Parent(); p != nullptr; p = p->Parent()) degrees += p->_localRotation;
    return degrees;
}

void Transform::SetRotation(float degrees) {
    const Transform* parent = Parent();
    SetLocalRotation(degrees - (parent != nullptr ? parent->Rotation() : 0.0f));
}

void Transform::SetLossyScale(Vector3 scale) {
    const Transform* parent = Parent();
    if (parent == nullptr) {
        SetLocalScale(scale);
        return;
    }
    const Vector3 parentScale = parent->LossyScale();
    // An axis where the parent's scale is 0 has no quotient and keeps its local value: a wanted
    // (6, 5, 1) under (2, 0, 1) sets X to 3 and leaves Y alone.
    Vector3 local = _localScale;
    if (parentScale.X != 0.0f) local.X = scale.X / parentScale.X;
    if (parentScale.Y != 0.0f) local.Y = scale.Y / parentScale.Y;
    if (parentScale.Z != 0.0f) local.Z = scale.Z / parentScale.Z;
    SetLocalScale(local);
}

Vector3 Transform::LossyScale() const {
    Vector3 scale = _localScale;
    for (const Transform* p = Parent(); p != nullptr; p = p->Parent()) {
        scale = {scale.X * p->_localScale.X, scale.Y * p->_localScale.Y, scale.Z * p->_localScale.Z};
    }
    return scale;
}

Vector3 Transform::TransformPoint(Vector3 local) const { return World().Apply(local); }

Vector3 Transform::InverseTransformPoint(Vector3 world) const {
    const detail::Affine& affine = World();
    if (!affine.Invertible()) return Vector3::Zero();
    return affine.Unapply(world);
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
    GameObject& self = GetGameObject();
    // The checks come before the first change, so a refused move leaves the hierarchy as it was.
    // The object's _parent may be the scene's holder, whereas the transform's _parent is null for
    // a scene root.
    if (self._hiddenRoot) throw Exception("The scene's root holder cannot be re-parented.");
    if (self._parent == nullptr)
        throw Exception("The root of a template cannot be re-parented (" + self.Describe() + ").");
    GameObject* target = nullptr;
    if (parent != nullptr) {
        target = &parent->GetGameObject();
    } else {
        if (self._scene == nullptr) {
            throw Exception("A template object cannot be moved to the scene root (" + self.Describe() + ").");
        }
        target = &self._scene->HolderOf(self);
    }
    // Already there: nothing changes, not even the sibling order.
    if (target == self._parent) return;
    if (target->_scene != self._scene) {
        throw Exception("Cannot move " + self.Describe() + " between a scene and a template.");
    }
    // A cycle would make the walks up the parents in Rotation and LossyScale endless.
    if (target == &self || self.IsAncestorOf(*target)) {
        throw Exception("Cannot make " + self.Describe() + " a child of itself or of its own descendant.");
    }

    // Read while the old parent still applies, since the relink below changes what these calls
    // answer.
    const Vector3 worldPosition = Position();
    const float worldRotation = Rotation();
    const Vector3 worldScale = LossyScale();

    // Splicing moves the list node itself, so _place stays a valid iterator.
    target->_children.splice(target->_children.end(), self._parent->_children, self._place);
    self.SetParentObject(target);

    if (worldPositionStays) {
        SetPosition(worldPosition);
        SetRotation(worldRotation);
        SetLossyScale(worldScale);
    }

    // Synced last, so that whatever SyncObjects sets off finds the object in its final place.
    ScratchVector<GameObject*> changed;
    self.RecomputeActive(*changed);
    if (self._scene != nullptr && !changed->empty()) self._scene->SyncObjects(*changed);
}

std::size_t Transform::ChildCount() const { return GetGameObject()._children.size(); }

Transform& Transform::GetChild(std::size_t index) const {
    const auto& children = GetGameObject()._children;
    if (index >= children.size()) {
        throw Exception("Child index " + std::to_string(index) + " is out of range on " + GetGameObject().Describe() +
                        ".");
    }
    return (*std::next(children.begin(), static_cast<std::ptrdiff_t>(index)))->GetTransform();
}

std::size_t Transform::GetSiblingIndex() const {
    const GameObject& self = GetGameObject();
    if (self._parent == nullptr) return 0;
    return static_cast<std::size_t>(std::distance(self._parent->_children.begin(), self._place));
}

void Transform::SetSiblingIndex(std::size_t index) {
    GameObject& self = GetGameObject();
    if (self._parent == nullptr) return;
    auto& siblings = self._parent->_children;
    if (index >= siblings.size()) index = siblings.size() - 1;
    const std::size_t current = GetSiblingIndex();
    if (index == current) return;
    // splice inserts before `position`; self leaves its old place, which shifts later indices.
    auto position = index < current ? std::next(siblings.begin(), static_cast<std::ptrdiff_t>(index))
                                    : std::next(siblings.begin(), static_cast<std::ptrdiff_t>(index + 1));
    // With A B C D, moving A to 2 inserts before D and gives B C A D; moving D to 1 inserts before
    // B and gives A D B C.
    siblings.splice(position, siblings, self._place);
}

void Transform::SetAsFirstSibling() {
    GameObject& self = GetGameObject();
    if (self._parent == nullptr) return;
    auto& siblings = self._parent->_children;
    siblings.splice(siblings.begin(), siblings, self._place);
}

void Transform::SetAsLastSibling() {
    GameObject& self = GetGameObject();
    if (self._parent == nullptr) return;
    auto& siblings = self._parent->_children;
    siblings.splice(siblings.end(), siblings, self._place);
}

}  // namespace Engine

/*
 * Builds the object tree and keeps the values derived from it in step: the active-in-hierarchy
 * flag, its copy in the components, and the transform's parent. When activity changes, the flags
 * of the whole subtree are written first, and only then does the scene run hooks from the list of
 * changed objects. AdoptChild links a subtree without running hooks, so callers that need them
 * sync afterwards.
 */
#include "engine/scene/GameObject.h"

#include "engine/scene/Scene.h"
#include "engine/scene/ScratchVector.h"

namespace Engine {

GameObject::GameObject(std::string name, Scene* scene) : _name(std::move(name)), _scene(scene) {
    // Wired by hand instead of through Attach, which would call into the scene while the object is
    // still being built.
    auto transform = std::unique_ptr<Component>(new Transform());
    transform->_gameObject = this;
    transform->_type = &ComponentTypeOf<Transform>();
    transform->_objectActive = _activeInHierarchy;
    _transform = static_cast<Transform*>(transform.get());
    _components.push_back(std::move(transform));
}

GameObject::~GameObject() {
    // Runs first so that handles already report the object dead while its children and components
    // are being freed.
    MarkDead();
    // Children first, then components in reverse order of adding, so a component never
    // outlives the transform of its object.
    _children.clear();
    while (!_components.empty()) _components.pop_back();
}

CancellationToken GameObject::DestroyToken() {
    if (!_destroySource) _destroySource = std::make_unique<CancellationSource>();
    return _destroySource->Token();
}

std::string GameObject::Describe() const { return "object '" + _name + "'"; }

void GameObject::SetActive(bool active) {
    if (_hiddenRoot) throw Exception("The scene's root holder cannot be deactivated.");
    if (_activeSelf == active) return;
    _activeSelf = active;
    // Hooks wait until the flags of the subtree are settled. Under an inactive parent only the own
    // flag changes: the list stays empty and nothing is called.
    ScratchVector<GameObject*> changed;
    RecomputeActive(*changed);
    if (_scene != nullptr && !changed->empty()) _scene->SyncObjects(*changed);
}

void GameObject::RecomputeActive(std::vector<GameObject*>& changed) {
    const bool parentActive = _parent == nullptr || _parent->_activeInHierarchy;
    const bool now = _activeSelf && parentActive;
    // Descendants depend on this object only through this flag, so an unchanged result ends the
    // walk. A child that is itself switched off stays off, and its subtree is skipped.
    if (now == _activeInHierarchy) return;
    SetActiveInHierarchy(now);
    changed.push_back(this);
    for (auto& child : _children) child->RecomputeActive(changed);
}

void GameObject::SetSceneRecursive(Scene* scene) {
    _scene = scene;
    // Unlike RecomputeActive this never stops early, because the scene pointer must reach every
    // descendant.
    SetActiveInHierarchy(_activeSelf && (_parent == nullptr || _parent->_activeInHierarchy));
    for (auto& child : _children) child->SetSceneRecursive(scene);
}

void GameObject::SetParentObject(GameObject* parent) {
    _parent = parent;
    // Directly under a hidden holder the transform gets no parent although _parent is set.
    _transform->_parent = parent != nullptr && !parent->_hiddenRoot ? parent->_transform : nullptr;
    _transform->Moved();
}

void GameObject::SetActiveInHierarchy(bool active) {
    if (active == _activeInHierarchy) return;
    _activeInHierarchy = active;
    for (auto& component : _components) component->_objectActive = active;
}

bool GameObject::IsAncestorOf(const GameObject& other) const {
    for (const GameObject* p = other._parent; p != nullptr; p = p->_parent) {
        if (p == this) return true;
    }
    return false;
}

Component& GameObject::Attach(std::unique_ptr<Component> component, const ComponentType& type) {
    component->_gameObject = this;
    component->_type = &type;
    component->_objectActive = _activeInHierarchy;
    Component& added = *component;
    _components.push_back(std::move(component));
    if (_scene != nullptr) _scene->SyncComponent(added);
    return added;
}

Component& GameObject::AddComponent(const ComponentType& type) {
    if (!type.Create) throw Exception("Component type " + type.Name + " cannot be added to an object.");
    return Attach(type.Create(), type);
}

Component& GameObject::ComponentAt(std::size_t index) const {
    if (index >= _components.size()) {
        throw Exception("Component index " + std::to_string(index) + " is out of range on " + Describe() + ".");
    }
    return *_components[index];
}

GameObject& GameObject::AdoptChild(std::unique_ptr<GameObject> child) {
    GameObject& adopted = *child;
    adopted.SetParentObject(this);
    _children.push_back(std::move(child));
    // List iterators survive edits around them and splicing, so this stays valid until the
    // object's own node is erased.
    adopted._place = std::prev(_children.end());
    adopted.SetSceneRecursive(_scene);
    return adopted;
}

GameObject& GameObject::CreateChild(std::string name) {
    return AdoptChild(std::unique_ptr<GameObject>(new GameObject(std::move(name), _scene)));
}

}  // namespace Engine

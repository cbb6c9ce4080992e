#pragma once

#include <list>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/core/Exception.h"
#include "engine/core/RecyclingAllocator.h"
#include "engine/scene/Component.h"
#include "engine/scene/ComponentType.h"
#include "engine/scene/ObjectRef.h"
#include "engine/scene/Transform.h"
#include "engine/tasks/Cancellation.h"

namespace Engine {

class Scene;
class Template;

// A scene object: a name, an own active flag, a transform, components and children.
// Ownership: the scene owns its root objects, a parent owns its children, an object owns its
// components; everything else refers to objects through ObjectRef (across frames) or raw
// pointers and references (within one call). An object belongs either to the scene or to a
// template (outside every scene; no lifecycle hooks ever run there).
class GameObject final : public Object {
    // Recycled like the objects themselves (engine/core/RecyclingAllocator.h).
    using ChildList = std::list<std::unique_ptr<GameObject>, RecyclingAllocator<std::unique_ptr<GameObject>>>;

public:
    ~GameObject() override;

    const std::string& Name() const { return _name; }
    void SetName(std::string name) { _name = std::move(name); }

    // The object's own flag.
    bool ActiveSelf() const { return _activeSelf; }
    // Its own flag and every ancestor's are on.
    bool ActiveInHierarchy() const { return _activeInHierarchy; }
    // Sets the own flag; components whose state changes get OnEnable/OnDisable (and Awake on
    // first activation), object by object in depth-first order, parent before children.
    void SetActive(bool active);

    Transform& GetTransform() const { return *_transform; }
    // The scene the object is in, or null for template objects.
    Scene* GetScene() const { return _scene; }
    bool IsTemplateObject() const { return _scene == nullptr; }
    // Destroy was called and the end of the frame has not come yet.
    bool IsDestroyQueued() const { return _destroyQueued; }
    // Cancelled when the object is destroyed (after the OnDestroy hooks of its subtree), so
    // flows working on it can stop. Not cancelled when the runtime shuts down.
    CancellationToken DestroyToken();

    // Adds a default-made T. In a scene and active, T gets Awake and OnEnable at once.
    template <class T>
    T& AddComponent() {
        static_assert(std::is_base_of_v<Component, T>, "AddComponent needs a component type");
        static_assert(!std::is_same_v<T, Transform>, "every object already has its Transform");
        const ComponentType& type = ComponentTypeOf<T>();
        auto owned = std::unique_ptr<Component>(new T());
        return static_cast<T&>(Attach(std::move(owned), type));
    }
    // Adds a default instance of a registered type (template loading). Throws for types that
    // cannot be added.
    Component& AddComponent(const ComponentType& type);

    // The first component of type T (or derived from it) on this object only, or null.
    template <class T>
    T* GetComponent() const {
        for (const auto& component : _components) {
            if (auto* found = dynamic_cast<T*>(component.get())) return found;
        }
        return nullptr;
    }
    // Calls `visit(T&)` for each component of type T (or derived from it) on this object, in
    // order, without making a list. A component added meanwhile may or may not be visited.
    template <class T, class F>
    void ForEachComponent(F&& visit) const {
        for (std::size_t i = 0; i < _components.size(); ++i) {
            if (auto* c = dynamic_cast<T*>(_components[i].get())) visit(*c);
        }
    }
    template <class T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> found;
        for (const auto& component : _components) {
            if (auto* c = dynamic_cast<T*>(component.get())) found.push_back(c);
        }
        return found;
    }
    // Depth-first over this object and its descendants (children in sibling order). Without
    // includeInactive, objects not active in the hierarchy are skipped.
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !_activeInHierarchy) return nullptr;
        if (auto* found = GetComponent<T>()) return found;
        for (const auto& child : _children) {
            if (auto* found = child->template GetComponentInChildren<T>(includeInactive)) return found;
        }
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> found;
        CollectInChildren(found, includeInactive);
        return found;
    }

    std::size_t ComponentCount() const { return _components.size(); }
    // Component 0 is the transform.
    Component& ComponentAt(std::size_t index) const;

    // A new active child (no components but its transform) as the last child.
    GameObject& CreateChild(std::string name);

    // Children in sibling order (iterate with a range for; yields GameObject&). Editing the
    // hierarchy while iterating invalidates nothing but the moved child's position.
    class ChildRange {
    public:
        class Iterator {
        public:
            explicit Iterator(ChildList::const_iterator it) : _it(it) {}
            GameObject& operator*() const { return **_it; }
            Iterator& operator++() {
                ++_it;
                return *this;
            }
            bool operator!=(const Iterator& other) const { return _it != other._it; }

        private:
            ChildList::const_iterator _it;
        };
        explicit ChildRange(const ChildList& list) : _list(&list) {}
        Iterator begin() const { return Iterator(_list->begin()); }
        Iterator end() const { return Iterator(_list->end()); }
        std::size_t size() const { return _list->size(); }

    private:
        const ChildList* _list;
    };
    ChildRange Children() const { return ChildRange(_children); }
    std::size_t ChildCount() const { return _children.size(); }

    std::string Describe() const override;

private:
    friend class Scene;
    friend class Template;
    friend class Transform;
    friend class Component;

    GameObject(std::string name, Scene* scene);

    Component& Attach(std::unique_ptr<Component> component, const ComponentType& type);
    template <class T>
    void CollectInChildren(std::vector<T*>& found, bool includeInactive) const {
        if (!includeInactive && !_activeInHierarchy) return;
        for (const auto& component : _components) {
            if (auto* c = dynamic_cast<T*>(component.get())) found.push_back(c);
        }
        for (const auto& child : _children) child->CollectInChildren(found, includeInactive);
    }
    // Appends `child` (already detached) as the last child; no hooks.
    GameObject& AdoptChild(std::unique_ptr<GameObject> child);
    // Recomputes active-in-hierarchy below and including this object; collects the objects
    // whose state changed, in depth-first order.
    void RecomputeActive(std::vector<GameObject*>& changed);
    // Sets the scene pointer of this subtree.
    void SetSceneRecursive(Scene* scene);
    // Every change of the parent goes through here: the transform keeps the parent's.
    void SetParentObject(GameObject* parent);
    // Every write of the flag goes through here: the components keep a copy.
    void SetActiveInHierarchy(bool active);
    bool IsAncestorOf(const GameObject& other) const;

    std::string _name;
    Scene* _scene;
    bool _activeSelf = true;
    bool _activeInHierarchy = true;
    bool _hiddenRoot = false;  // the scene's invisible holder of root objects
    bool _destroyQueued = false;
    bool _destroying = false;
    Transform* _transform = nullptr;
    std::unique_ptr<CancellationSource> _destroySource;
    std::vector<std::unique_ptr<Component>, RecyclingAllocator<std::unique_ptr<Component>>> _components;
    GameObject* _parent = nullptr;
    ChildList _children;
    ChildList::iterator _place;  // this object's node in the parent's list
};

template <class C>
C* Component::GetComponent() const {
    return _gameObject->GetComponent<C>();
}

}  // namespace Engine

#pragma once

#include <cstddef>
#include <memory>
#include <string>

#include "engine/scene/ComponentType.h"
#include "engine/scene/Object.h"
#include "engine/tasks/Cancellation.h"

namespace Engine {

class GameObject;
class Scene;
class Transform;

// The base of every behaviour attached to a scene object. A component is owned by its object
// and dies with it. Lifecycle hooks, all called by the engine on the main thread and only
// while the object is in a scene (templates never get them), in this fixed order:
//   Awake      once, when the object is first active in the hierarchy (even if the component
//              itself is disabled);
//   OnEnable   each time it becomes active and enabled (right after Awake the first time);
//   Start      once, in the Update phase of the first frame that begins while it is enabled,
//              before its first Update;
//   Update     every frame in the Update phase while active and enabled;
//   OnDisable  each time it stops being active and enabled (deactivation, disabling, being
//              moved under an inactive parent, destruction);
//   OnDestroy  once, at the end of the frame in which it or its object was destroyed (only
//              if Awake ran).
// A hook that throws is logged and counted (Scene::CallbackFailures) and the engine goes on.
class Component : public Object {
public:
    ~Component() override;

    // The owning object. Valid for the component's whole life.
    GameObject& GetGameObject() const { return *_gameObject; }
    Transform& GetTransform() const;

    // The component's own enabled flag (true by default).
    bool Enabled() const { return _enabled; }
    void SetEnabled(bool enabled);
    // Enabled and its object active in the hierarchy.
    bool IsActiveAndEnabled() const { return _enabled && _objectActive; }

    // Cancelled when the component or its object is destroyed (after OnDestroy).
    CancellationToken DestroyToken();

    const ComponentType& Type() const { return *_type; }
    std::string Describe() const override;

    // The first component of type C on the same object, or null.
    template <class C>
    C* GetComponent() const;

protected:
    Component() = default;

    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    // A type that keeps this default takes no part in the update pass after its first frame
    // (the default tells the scene so). An override must not call it.
    virtual void Update();
    virtual void OnDisable() {}
    virtual void OnDestroy() {}

private:
    friend class GameObject;
    friend class Scene;

    static constexpr std::size_t NoSlot = static_cast<std::size_t>(-1);

    GameObject* _gameObject = nullptr;
    const ComponentType* _type = nullptr;
    bool _enabled = true;
    // The object's ActiveInHierarchy, kept here by the object: tickers ask every frame, and the
    // object itself is one more cache line per component.
    bool _objectActive = true;
    bool _awake = false;        // Awake ran
    bool _live = false;         // OnEnable ran without a matching OnDisable
    bool _started = false;      // Start ran
    bool _destroyQueued = false;
    bool _destroyed = false;    // OnDestroy ran or is running
    bool _defaultUpdate = false;  // the default Update ran: nothing to update
    std::size_t _startSlot = NoSlot;   // index in the scene's list of components waiting to start
    std::size_t _updateSlot = NoSlot;  // index in the scene's list of components to update
    std::unique_ptr<CancellationSource> _destroySource;
};

}  // namespace Engine

#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/FrameLoop.h"
#include "engine/math/Vector3.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/ObjectRef.h"

namespace Engine {

class CopyContext;
class Runtime;
class Template;

// A function the game wants run once after the first scene of a runtime has loaded.
using EntryPoint = void (*)();
// Registers `entryPoint` for every runtime of the process (a repeat is ignored).
void RegisterEntryPoint(EntryPoint entryPoint);
void UnregisterEntryPoint(EntryPoint entryPoint);

// The scene graph of one runtime (a Runtime service): the root objects of the loaded scene
// and of the objects kept across loads, the lifecycle hooks, destruction at the end of the
// frame, copies (Instantiate) and lookups.
// Frame: in the Update phase, Start runs for every live component not started yet, then
// Update for every started live component, both in the order the components became live;
// components that become live during the phase wait for the next frame. In the Destroy
// phase the objects and components destroyed during the frame are removed.
class Scene {
public:
    explicit Scene(Runtime& runtime);
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    // A new active object at the scene root, with only its transform.
    GameObject& CreateObject(std::string name);

    // Loads the scene file at resource path `path` (see docs/architecture.md for the format):
    // the objects of the previous scene are destroyed (except those kept across loads), the
    // new ones are added and woken. The file is read and checked at the call; errors throw
    // Engine::Exception and leave the current scene as it was. Called during a frame, the
    // switch happens in that frame's Destroy phase. After the first load of this runtime the
    // registered entry points run once, in registration order.
    void LoadScene(const std::string& path);
    // The resource path of the scene loaded last (empty before the first).
    const std::string& ScenePath() const { return _scenePath; }

    // The first component of type T, depth-first over the scene's roots and then the kept
    // objects. Without includeInactive only enabled components on objects active in the
    // hierarchy count. Null when there is none.
    template <class T>
    T* FindFirstObjectOfType(bool includeInactive = false) const {
        for (const GameObject* holder : {_root.get(), _keptRoot.get()}) {
            for (const GameObject& root : holder->Children()) {
                if (T* found = FindIn<T>(root, includeInactive)) return found;
            }
        }
        return nullptr;
    }

    // Keeps a root object (and its children) across scene loads. Throws Engine::Exception
    // for an object that is not a root of this scene.
    void DontDestroyOnLoad(GameObject& object);

    // Destruction takes effect in the Destroy phase of the current frame (of the next frame
    // when called between frames); until then the object exists and works. Then OnDisable
    // runs for its live components and OnDestroy for its awake ones, parent before children,
    // and it is removed with its children. Repeats and already-dead objects are ignored.
    // Throws Engine::Exception for template objects and for a Transform.
    void Destroy(GameObject& object);
    void Destroy(Component& component);

    // Copies of a template or of a live object, with every editor-set field copied and
    // references inside the copied tree pointing at the copies. The copy's own active flag is
    // the original's; in the scene and active in the hierarchy, its components wake at once.
    // At the scene root, keeping the original's world position, rotation and scale:
    GameObject& Instantiate(const GameObject& original);
    // As the last child of `parent`, keeping the original's local values, or its world
    // placement when worldPositionStays:
    GameObject& Instantiate(const GameObject& original, Transform& parent, bool worldPositionStays = false);
    // At a world position and rotation (degrees about z) under `parent` (null: the root),
    // keeping the original's local scale:
    GameObject& Instantiate(const GameObject& original, Vector3 position, float rotation, Transform* parent = nullptr);
    // The same for a component: copies its whole object and answers the copy's component.
    template <class T>
        requires std::is_base_of_v<Component, T>
    T& Instantiate(const T& original) {
        return CopyOf(original, Instantiate(original.GetGameObject()));
    }
    template <class T>
        requires std::is_base_of_v<Component, T>
    T& Instantiate(const T& original, Transform& parent, bool worldPositionStays = false) {
        return CopyOf(original, Instantiate(original.GetGameObject(), parent, worldPositionStays));
    }

    // The root objects: the scene's, then the kept ones, in sibling order.
    std::vector<GameObject*> RootObjects() const;
    // Hook calls that threw so far (each one was logged).
    int CallbackFailures() const { return _callbackFailures; }

private:
    friend class GameObject;
    friend class Component;
    friend class Transform;

    enum class Placement { KeepLocal, KeepWorld, Explicit };

    template <class T>
    static T* FindIn(const GameObject& object, bool includeInactive) {
        if (!includeInactive && !object.ActiveInHierarchy()) return nullptr;
        for (std::size_t i = 0; i < object.ComponentCount(); ++i) {
            if (auto* found = dynamic_cast<T*>(&object.ComponentAt(i))) {
                if (includeInactive || found->Enabled()) return found;
            }
        }
        for (const GameObject& child : object.Children()) {
            if (T* found = FindIn<T>(child, includeInactive)) return found;
        }
        return nullptr;
    }
    template <class T>
    static T& CopyOf(const T& original, GameObject& copy) {
        const GameObject& source = original.GetGameObject();
        for (std::size_t i = 0; i < source.ComponentCount(); ++i) {
            if (&source.ComponentAt(i) == &original) return static_cast<T&>(copy.ComponentAt(i));
        }
        throw Exception("Instantiate: the component is not on its object.");
    }

    GameObject& InstantiateAt(const GameObject& original, GameObject& parent, Placement placement, Vector3 position,
                              float rotation);
    static std::unique_ptr<GameObject> CloneTree(const GameObject& original, CopyContext& context,
                                                 std::vector<std::pair<const Component*, Component*>>& pairs);
    void SwitchTo(std::unique_ptr<Template> staged, const std::string& path);
    void RunEntryPointsOnce();

    // Lifecycle plumbing.
    void SyncObjects(const std::vector<GameObject*>& objects);
    void SyncComponent(Component& component);
    void Call(Component& component, void (Component::*hook)(), const char* hookName);
    // Components in the order they joined, with O(1) leaving: a leaver leaves a hole that the
    // next compaction outside the update pass closes. `Slot` is the component's index field.
    struct ComponentList {
        std::vector<Component*> Items;
        std::size_t Holes = 0;
        std::size_t Component::*Slot;
    };
    static void Join(ComponentList& list, Component& component);
    void Leave(ComponentList& list, Component& component);
    void Compact(ComponentList& list);
    void AddLive(Component& component);
    void RemoveLive(Component& component);
    void RunUpdatePhase();
    void RunDestroyPhase();
    void DestroyNow(GameObject& object);
    void DestroyNow(Component& component);
    void CancelDestroyToken(std::unique_ptr<CancellationSource>& source, const std::string& what);
    GameObject& HolderOf(const GameObject& object) const;

    Runtime& _runtime;
    std::unique_ptr<GameObject> _root;      // holds the loaded scene's root objects
    std::unique_ptr<GameObject> _keptRoot;  // holds the objects kept across loads
    ComponentList _starting{{}, 0, &Component::_startSlot};  // live and not yet started
    ComponentList _updating{{}, 0, &Component::_updateSlot};  // live, and may override Update
    int _iterating = 0;
    int _hookDepth = 0;
    std::vector<ObjectRef<Object>> _destroyQueue;
    std::unique_ptr<Template> _pendingScene;
    std::string _pendingScenePath;
    std::string _scenePath;
    bool _entryPointsRan = false;
    int _callbackFailures = 0;
    PhaseHandlerId _updateHandler = 0;
    PhaseHandlerId _destroyHandler = 0;
};

// The current runtime's scene (Runtime::Current().Service<Scene>()) and shorthands for its
// operations, as the game calls them.
Scene& CurrentScene();
GameObject& Instantiate(const GameObject& original);
GameObject& Instantiate(const GameObject& original, Transform& parent, bool worldPositionStays = false);
GameObject& Instantiate(const GameObject& original, Vector3 position, float rotation, Transform* parent = nullptr);
void Destroy(GameObject& object);
void Destroy(Component& component);

}  // namespace Engine

/*
 * Holds the live object tree and drives component hooks from the frame loop. Outside destruction,
 * activity changes go through SyncComponent, which compares the wanted state with the component's
 * flags, runs Awake, OnEnable or OnDisable, and enters the component in the starting and updating
 * lists or takes it out. The update phase walks those lists; the destroy phase frees what Destroy
 * queued and then performs a scene switch that had to wait. Hooks run inside Call, whose depth
 * counter holds back the destroy phase and scene switches. Copies and loaded scenes are fully
 * assembled before their hooks run.
 */
#include "engine/scene/Scene.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/resources/Resources.h"
#include "engine/resources/TemplateFiles.h"
#include "engine/scene/CopyContext.h"
#include "engine/scene/Template.h"

namespace Engine {

namespace {

std::vector<EntryPoint>& EntryPoints() {
    // Built on the first call, so entry points can be registered during static initialization in
    // whatever order the registering files run.
    static std::vector<EntryPoint> entryPoints;
    return entryPoints;
}

// Lists parents before children. The entries are handles, so DestroyNow can check each one again
// after callbacks have run.
void CollectSubtree(GameObject& object, std::vector<ObjectRef<GameObject>>& out) {
    out.emplace_back(object);
    for (GameObject& child : object.Children()) CollectSubtree(child, out);
}

void CollectActive(GameObject& object, std::vector<GameObject*>& out) {
    // An inactive object has no active descendants, so the whole branch can be skipped.
    if (!object.ActiveInHierarchy()) return;
    out.push_back(&object);
    for (GameObject& child : object.Children()) CollectActive(child, out);
}

}  // namespace

void RegisterEntryPoint(EntryPoint entryPoint) {
    auto& entryPoints = EntryPoints();
    // Registering the same function twice keeps one entry, so it still runs once.
    if (std::find(entryPoints.begin(), entryPoints.end(), entryPoint) == entryPoints.end())
        entryPoints.push_back(entryPoint);
}

void UnregisterEntryPoint(EntryPoint entryPoint) { std::erase(EntryPoints(), entryPoint); }

Scene::Scene(Runtime& runtime)
    : _runtime(runtime),
      _root(new GameObject("<scene>", this)),
      _keptRoot(new GameObject("<kept across loads>", this)) {
    // The mark makes SetParentObject treat children of the holders as roots without a parent
    // transform, and makes SetActive and Destroy refuse the holders themselves.
    _root->_hiddenRoot = true;
    _keptRoot->_hiddenRoot = true;
    _updateHandler = runtime.Loop().AddHandler(FramePhase::Update, [this] { RunUpdatePhase(); });
    _destroyHandler = runtime.Loop().AddHandler(FramePhase::Destroy, [this] { RunDestroyPhase(); });
}

Scene::~Scene() {
    // The handlers capture this scene's address, so they go before anything they would touch.
    _runtime.Loop().RemoveHandler(_updateHandler);
    _runtime.Loop().RemoveHandler(_destroyHandler);
    // Shutting down runs no hooks: the services the components would reach may be gone.
    for (ComponentList* list : {&_starting, &_updating}) {
        for (Component* component : list->Items) {
            if (component != nullptr) component->*list->Slot = Component::NoSlot;
        }
        // The lists hold plain pointers, so they are emptied before the objects are freed below.
        list->Items.clear();
    }
    _pendingScene.reset();
    _root.reset();
    _keptRoot.reset();
}

GameObject& Scene::CreateObject(std::string name) {
    return _root->AdoptChild(std::unique_ptr<GameObject>(new GameObject(std::move(name), this)));
}

std::vector<GameObject*> Scene::RootObjects() const {
    std::vector<GameObject*> roots;
    for (const GameObject* holder : {_root.get(), _keptRoot.get()}) {
        for (GameObject& root : holder->Children()) roots.push_back(&root);
    }
    return roots;
}

// Climbs to the top object of the tree and returns the hidden holder above it. Where there is no
// holder above, _root is the answer.
GameObject& Scene::HolderOf(const GameObject& object) const {
    const GameObject* current = &object;
    while (current->_parent != nullptr && !current->_parent->_hiddenRoot) current = current->_parent;
    return current->_parent != nullptr ? *current->_parent : *_root;
}

void Scene::DontDestroyOnLoad(GameObject& object) {
    if (object._scene != this) throw Exception("DontDestroyOnLoad: " + object.Describe() + " is not in this scene.");
    if (object._parent == _keptRoot.get()) return;
    if (object._parent != _root.get()) {
        throw Exception("DontDestroyOnLoad: " + object.Describe() +
                        " is not a root object; only root objects are kept across loads.");
    }
    // Splicing moves the list node itself, so _place stays valid and now points into the kept
    // list. Activity needs no update: neither holder can be deactivated, so the object's state is
    // the same under both.
    _keptRoot->_children.splice(_keptRoot->_children.end(), _root->_children, object._place);
    object.SetParentObject(_keptRoot.get());
}

// ---- Loading ----

void Scene::LoadScene(const std::string& path) {
    // The file is read before anything is changed, so if reading throws, the current scene and a
    // switch already waiting are left as they were.
    std::unique_ptr<Template> staged = ReadSceneFile(_runtime.Service<Resources>(), path);
    if (_runtime.Loop().InFrame() || _hookDepth > 0) {
        // Objects whose hooks are running now must not vanish under them.
        _pendingScene = std::move(staged);
        // A further request before the switch replaces both the staged scene and its path, so the
        // last one wins.
        _pendingScenePath = path;
        return;
    }
    SwitchTo(std::move(staged), path);
}

void Scene::SwitchTo(std::unique_ptr<Template> staged, const std::string& path) {
    // A separate list is needed because destroying a root erases it from the children being
    // walked. Objects under _keptRoot are not collected and so survive the switch.
    std::vector<ObjectRef<GameObject>> oldRoots;
    for (GameObject& root : _root->Children()) oldRoots.emplace_back(root);
    for (auto& root : oldRoots) {
        if (GameObject* object = root.TryGet()) DestroyNow(*object);
    }

    GameObject& holder = staged->Root();
    std::vector<GameObject*> added;
    while (!holder._children.empty()) {
        // The staged objects are moved into the scene, not copied. Ownership is taken out before
        // the node is popped, since popping a node that still owned the object would delete it;
        // AdoptChild then gives the object its new place and scene.
        std::unique_ptr<GameObject> owned = std::move(holder._children.front());
        holder._children.pop_front();
        added.push_back(&_root->AdoptChild(std::move(owned)));
    }
    _scenePath = path;
    // Hooks start only after every new root has been adopted, so an Awake in the first root can
    // already find objects in the last.
    std::vector<GameObject*> active;
    for (GameObject* root : added) CollectActive(*root, active);
    SyncObjects(active);
    RunEntryPointsOnce();
}

void Scene::RunEntryPointsOnce() {
    if (_entryPointsRan) return;
    // Set before the calls, so an entry point that itself loads a scene does not start the entry
    // points again.
    _entryPointsRan = true;
    // Works on a copy because an entry point may register or unregister others, which would upset
    // a walk over the shared list.
    const std::vector<EntryPoint> entryPoints = EntryPoints();
    for (EntryPoint entryPoint : entryPoints) {
        try {
            entryPoint();
        } catch (const std::exception& e) {
            // A failure is counted and logged, and the remaining entry points still run.
            ++_callbackFailures;
            Log::Error(std::string("An entry point failed: ") + e.what());
        } catch (...) {
            ++_callbackFailures;
            Log::Error("An entry point failed with an unknown failure.");
        }
    }
}

// ---- Copies ----

std::unique_ptr<GameObject> Scene::CloneTree(const GameObject& original, CopyContext& context,
                                             std::vector<std::pair<const Component*, Component*>>& pairs) {
    // Built without a scene, so SetActive and AddComponent below only set state: no hook sees a
    // half-made copy.
    std::unique_ptr<GameObject> copy(new GameObject(original.Name(), nullptr));
    copy->SetActive(original.ActiveSelf());
    const Transform& from = original.GetTransform();
    Transform& to = copy->GetTransform();
    to.SetLocalPosition(from.LocalPosition());
    to.SetLocalRotation(from.LocalRotation());
    to.SetLocalScale(from.LocalScale());
    // Objects, transforms and components are entered while the tree is built, and InstantiateAt
    // copies fields only afterwards. The context handed to the field copiers therefore covers the
    // whole tree, including siblings cloned later.
    context.Add(original, *copy);
    context.Add(from, to);
    // Starts at 1 because component 0 is the transform, which the copy got from its constructor
    // and whose values were set above.
    for (std::size_t i = 1; i < original.ComponentCount(); ++i) {
        const Component& component = original.ComponentAt(i);
        const ComponentType& type = component.Type();
        if (!type.Create) throw Exception("Instantiate: " + component.Describe() + " cannot be copied.");
        Component& made = copy->AddComponent(type);
        made.SetEnabled(component.Enabled());
        context.Add(component, made);
        pairs.emplace_back(&component, &made);
    }
    for (const GameObject& child : original.Children()) {
        copy->AdoptChild(CloneTree(child, context, pairs));
    }
    return copy;
}

GameObject& Scene::Instantiate(const GameObject& original) {
    return InstantiateAt(original, *_root, Placement::KeepWorld, {}, 0.0f);
}

GameObject& Scene::Instantiate(const GameObject& original, Transform& parent, bool worldPositionStays) {
    return InstantiateAt(original, parent.GetGameObject(),
                         worldPositionStays ? Placement::KeepWorld : Placement::KeepLocal, {}, 0.0f);
}

GameObject& Scene::Instantiate(const GameObject& original, Vector3 position, float rotation, Transform* parent) {
    GameObject& target = parent != nullptr ? parent->GetGameObject() : *_root;
    return InstantiateAt(original, target, Placement::Explicit, position, rotation);
}

GameObject& Scene::InstantiateAt(const GameObject& original, GameObject& parent, Placement placement, Vector3 position,
                                 float rotation) {
    // A parent without a scene is accepted: the copy then becomes part of a template and gets no
    // hooks.
    if (parent._scene != this && parent._scene != nullptr)
        throw Exception("Instantiate: the parent belongs to another scene.");
    // The copy may land under another parent, where the cloned local values mean a different
    // place. With no rotation or scaling, an original at local x 2 under a parent at x 10 has
    // world x 12; its copy under _root would sit at 2 until KeepWorld sets it to 12.
    const Vector3 worldPosition = original.GetTransform().Position();
    const float worldRotation = original.GetTransform().Rotation();
    const Vector3 worldScale = original.GetTransform().LossyScale();

    CopyContext context;
    std::vector<std::pair<const Component*, Component*>> pairs;
    std::unique_ptr<GameObject> tree = CloneTree(original, context, pairs);
    // Second pass: values are copied once every target component exists.
    for (auto& [from, to] : pairs) {
        const ComponentType& type = from->Type();
        const void* source = type.ConstSelf(from);
        void* target = type.Self(to);
        for (const FieldInfo& field : type.Fields) field.Copy(source, target, context);
    }

    GameObject& copy = parent.AdoptChild(std::move(tree));
    Transform& transform = copy.GetTransform();
    switch (placement) {
        case Placement::KeepLocal: break;
        case Placement::KeepWorld: {
            transform.SetPosition(worldPosition);
            transform.SetRotation(worldRotation);
            transform.SetLossyScale(worldScale);
            break;
        }
        // Sets position and rotation only; the local scale stays as cloned from the original.
        case Placement::Explicit:
            transform.SetPosition(position);
            transform.SetRotation(rotation);
            break;
    }
    // Hooks come last, so Awake sees the copied fields and the final placement.
    if (copy._scene != nullptr) {
        std::vector<GameObject*> active;
        CollectActive(copy, active);
        SyncObjects(active);
    }
    return copy;
}

// ---- Lifecycle ----

// Hooks may add components, change what is active or queue destroys, but nothing is freed
// outside the destroy phase and a scene switch, and neither runs inside a hook: every object
// and component listed here outlives the call. A hook may add to its object's list (and move
// it), never take from it, so the list is walked by index; a component added meanwhile was
// brought up to date as it was added, and looking at it again changes nothing.
void Scene::SyncObjects(const std::vector<GameObject*>& objects) {
    for (GameObject* object : objects) {
        for (std::size_t i = 0; i < object->_components.size(); ++i) SyncComponent(*object->_components[i]);
    }
}

// Brings one component's hooks in line with its current flags. When nothing has changed it does
// nothing, so callers may sync the same component repeatedly.
void Scene::SyncComponent(Component& component) {
    GameObject& object = *component._gameObject;
    if (object._scene != this || object._destroying || component._destroyed) return;
    // Awake depends on the object being active, not on the component being enabled: a disabled
    // component on an active object gets Awake but no OnEnable.
    if (object._activeInHierarchy && !component._awake) {
        // Set before the call, so a sync triggered from within Awake does not run it a second
        // time.
        component._awake = true;
        ObjectRef<Component> self(component);
        Call(component, &Component::Awake, "Awake");
        if (!self.Exists()) return;
    }
    // Worked out after Awake, which may have disabled the component or deactivated its object; in
    // that case OnEnable is not called.
    const bool wantLive =
        object._activeInHierarchy && component._enabled && !object._destroying && !component._destroyed;
    if (wantLive && !component._live) {
        // Flag and list entries are in place before the hook. If OnEnable disables its own
        // component, the nested sync finds it live and runs OnDisable, and the outer call has
        // nothing left to undo.
        component._live = true;
        AddLive(component);
        Call(component, &Component::OnEnable, "OnEnable");
    } else if (!wantLive && component._live) {
        component._live = false;
        RemoveLive(component);
        Call(component, &Component::OnDisable, "OnDisable");
    }
}

void Scene::Call(Component& component, void (Component::*hook)(), const char* hookName) {
    // While the depth is above zero, LoadScene only stages its scene and RunDestroyPhase returns
    // at once, so the component stays alive during its hook.
    ++_hookDepth;
    try {
        (component.*hook)();
    } catch (const std::exception& e) {
        // The exception stops here, so one failing hook does not keep the callers from going on to
        // the next component. The flags set before the call stay as they are.
        ++_callbackFailures;
        Log::Error(std::string(hookName) + " of " + component.Describe() + " failed: " + e.what());
    } catch (...) {
        ++_callbackFailures;
        Log::Error(std::string(hookName) + " of " + component.Describe() + " failed with an unknown failure.");
    }
    --_hookDepth;
}

// Slot is a pointer to the component member that stores its index in this particular list. One
// component can thus be in both lists, and Leave finds its entry without searching.
void Scene::Join(ComponentList& list, Component& component) {
    component.*list.Slot = list.Items.size();
    list.Items.push_back(&component);
}

void Scene::Leave(ComponentList& list, Component& component) {
    std::size_t& slot = component.*list.Slot;
    if (slot == Component::NoSlot) return;
    // The entry is blanked, not erased, so the indexes of other components and of a running update
    // walk stay right.
    list.Items[slot] = nullptr;
    slot = Component::NoSlot;
    ++list.Holes;
    // Packs the list only when holes are both numerous and more than half of it. With 100 entries,
    // the 65th hole triggers it (130 > 100); with 200 entries it takes 101 holes (202 > 200).
    if (list.Holes > 64 && list.Holes * 2 > list.Items.size()) Compact(list);
}

void Scene::Compact(ComponentList& list) {
    // Moving entries during the update phase would make its index loops skip or repeat components,
    // so packing waits until the phase ends.
    if (_iterating > 0 || list.Holes == 0) return;
    std::size_t next = 0;
    for (Component* component : list.Items) {
        if (component == nullptr) continue;
        component->*list.Slot = next;
        // Entries slide forward in order: A, null, B becomes A at slot 0 and B at slot 1. The
        // write position never passes the read position, so packing in place loses nothing.
        list.Items[next++] = component;
    }
    list.Items.resize(next);
    list.Holes = 0;
}

void Scene::AddLive(Component& component) {
    // Once started, a component that is disabled and enabled again rejoins only the update list,
    // so Start is not repeated.
    if (!component._started) Join(_starting, component);
    // Known either from this component's own earlier Update or from another instance of its type.
    const bool nothingToUpdate =
        component._defaultUpdate || (component._type != nullptr && component._type->KeepsDefaultUpdate);
    if (!nothingToUpdate) Join(_updating, component);
}

void Scene::RemoveLive(Component& component) {
    Leave(_starting, component);
    Leave(_updating, component);
}

void Scene::RunUpdatePhase() {
    ++_iterating;
    // Components that become live during the phase sit past these counts and wait a frame.
    const std::size_t starting = _starting.Items.size();
    const std::size_t updating = _updating.Items.size();
    for (std::size_t i = 0; i < starting; ++i) {
        Component* component = _starting.Items[i];
        if (component == nullptr) continue;
        // Taken off the list before Start runs, so it is not started again next frame even if the
        // hook throws.
        Leave(_starting, *component);
        component->_started = true;
        Call(*component, &Component::Start, "Start");
    }
    for (std::size_t i = 0; i < updating; ++i) {
        Component* component = _updating.Items[i];
        // Empty entries are components that stopped being live, possibly through a hook earlier in
        // this same phase.
        if (component == nullptr || !component->_started) continue;
        Call(*component, &Component::Update, "Update");
        // Only the default sets the flag, and it destroys nothing, so the component is still here.
        if (component->_defaultUpdate) {
            // The first default Update of one instance marks the type. Instances that go live
            // later never join the update list; those already in it each leave after their own
            // first call.
            if (component->_type != nullptr) component->_type->KeepsDefaultUpdate = true;
            Leave(_updating, *component);
        }
    }
    // Must come before the two calls below, since Compact refuses to work while a walk is counted.
    --_iterating;
    Compact(_starting);
    Compact(_updating);
}

// ---- Destruction ----

void Scene::Destroy(GameObject& object) {
    if (object._scene == nullptr)
        throw Exception("Destroy: " + object.Describe() + " is a template object; templates are not destroyed.");
    if (object._hiddenRoot) throw Exception("Destroy: the scene's root holder cannot be destroyed.");
    // A repeated request is ignored, so an object is queued once. The object keeps working until
    // the destroy phase.
    if (object._destroyQueued) return;
    object._destroyQueued = true;
    _destroyQueue.emplace_back(object);
}

void Scene::Destroy(Component& component) {
    // The object keeps a plain pointer to its transform and counts on it being component 0, so the
    // transform goes only with the object.
    if (dynamic_cast<Transform*>(&component) != nullptr) {
        throw Exception("Destroy: a Transform cannot be destroyed on its own; destroy its object instead.");
    }
    if (component._gameObject->_scene == nullptr) {
        throw Exception("Destroy: " + component.Describe() + " is on a template object; templates are not destroyed.");
    }
    if (component._destroyQueued) return;
    component._destroyQueued = true;
    _destroyQueue.emplace_back(component);
}

void Scene::RunDestroyPhase() {
    // A frame stepped from inside a hook (between frames) frees nothing: the hooks running
    // and the activation walk around them hold plain pointers into the scene.
    if (_hookDepth > 0) return;
    // Hooks and token callbacks run by one batch may queue more objects; those are destroyed in
    // this same phase, until the queue stays empty.
    while (!_destroyQueue.empty()) {
        // Moved out first, because a Destroy call during the batch appends to the queue and would
        // disturb a walk over it.
        std::vector<ObjectRef<Object>> batch = std::move(_destroyQueue);
        _destroyQueue.clear();
        for (auto& ref : batch) {
            Object* target = ref.TryGet();
            // Happens when a parent and its child were both queued: destroying the parent has
            // already freed the child.
            if (target == nullptr) continue;
            if (auto* object = dynamic_cast<GameObject*>(target)) {
                DestroyNow(*object);
            } else if (auto* component = dynamic_cast<Component*>(target)) {
                DestroyNow(*component);
            }
        }
    }
    // The switch waits until the queue is done, so objects queued from the old scene are gone
    // before its remaining roots are destroyed.
    if (_pendingScene) {
        std::unique_ptr<Template> staged = std::move(_pendingScene);
        SwitchTo(std::move(staged), _pendingScenePath);
    }
}

void Scene::CancelDestroyToken(std::unique_ptr<CancellationSource>& source, const std::string& what) {
    // The source is created on the first request for a token, so null means that nobody asked for
    // one.
    if (!source) return;
    try {
        source->Cancel();
    } catch (const std::exception& e) {
        ++_callbackFailures;
        Log::Error("A destroy-token callback of " + what + " failed: " + e.what());
    } catch (...) {
        ++_callbackFailures;
        Log::Error("A destroy-token callback of " + what + " failed with an unknown failure.");
    }
}

// Works in passes over the whole subtree: OnDisable for all live components, then OnDestroy, then
// the tokens of components, then those of objects, and only then freeing. An OnDestroy hook can
// therefore still reach its siblings and children.
void Scene::DestroyNow(GameObject& object) {
    std::vector<ObjectRef<GameObject>> subtree;
    CollectSubtree(object, subtree);
    // From here SyncComponent ignores the subtree, so no hook can bring one of its components to
    // life again. A component added meanwhile gets no hooks and is freed with its object.
    for (auto& ref : subtree) ref->_destroying = true;

    std::vector<ObjectRef<Component>> components;
    for (auto& ref : subtree) {
        if (GameObject* o = ref.TryGet()) {
            for (auto& c : o->_components) components.emplace_back(*c);
        }
    }
    for (auto& ref : components) {
        Component* c = ref.TryGet();
        if (c == nullptr || !c->_live) continue;
        c->_live = false;
        RemoveLive(*c);
        Call(*c, &Component::OnDisable, "OnDisable");
    }
    for (auto& ref : components) {
        Component* c = ref.TryGet();
        if (c == nullptr || c->_destroyed) continue;
        c->_destroyed = true;
        // A component whose object was never active had no Awake and so gets no OnDestroy either.
        if (c->_awake) Call(*c, &Component::OnDestroy, "OnDestroy");
    }

    for (auto& ref : components) {
        if (Component* c = ref.TryGet()) CancelDestroyToken(c->_destroySource, c->Describe());
    }
    for (auto& ref : subtree) {
        if (GameObject* o = ref.TryGet()) CancelDestroyToken(o->_destroySource, o->Describe());
    }

    // The callbacks above are outside code, so the handle is asked again before the plain
    // reference is used.
    if (!subtree.front().Exists()) return;
    GameObject* parent = object._parent;
    // Ownership is taken out and the node erased before the object is deleted, so its destructor
    // runs when the parent no longer lists it.
    std::unique_ptr<GameObject> owned = std::move(*object._place);
    parent->_children.erase(object._place);
    owned.reset();
}

void Scene::DestroyNow(Component& component) {
    ObjectRef<Component> self(component);
    if (component._live) {
        component._live = false;
        RemoveLive(component);
        Call(component, &Component::OnDisable, "OnDisable");
    }
    // Checked again after OnDisable; marking it destroyed next also makes SyncComponent leave it
    // alone from then on.
    if (!self.Exists() || component._destroyed) return;
    component._destroyed = true;
    if (component._awake) Call(component, &Component::OnDestroy, "OnDestroy");
    if (!self.Exists()) return;
    CancelDestroyToken(component._destroySource, component.Describe());
    if (!self.Exists()) return;
    auto& list = component._gameObject->_components;
    // Searched for only now, because the hooks may have added components and moved the list's
    // storage.
    auto found = std::find_if(list.begin(), list.end(), [&](const auto& c) { return c.get() == &component; });
    if (found != list.end()) list.erase(found);
}

// ---- Shorthands ----

Scene& CurrentScene() { return Runtime::Current().Service<Scene>(); }
// The scene is looked up at each call, so these shorthands need a current Runtime that offers a
// Scene.
GameObject& Instantiate(const GameObject& original) { return CurrentScene().Instantiate(original); }
GameObject& Instantiate(const GameObject& original, Transform& parent, bool worldPositionStays) {
    return CurrentScene().Instantiate(original, parent, worldPositionStays);
}
GameObject& Instantiate(const GameObject& original, Vector3 position, float rotation, Transform* parent) {
    return CurrentScene().Instantiate(original, position, rotation, parent);
}
void Destroy(GameObject& object) { CurrentScene().Destroy(object); }
void Destroy(Component& component) { CurrentScene().Destroy(component); }

}  // namespace Engine

#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "ProbeWidgets.h"
#include "UIStageFixture.h"
#include "engine/scene/ComponentType.h"
#include "engine/tasks/Awaitables.h"
#include "engine/tasks/Scheduler.h"
#include "framework/mvvm/ILayoutFactory.h"
#include "framework/pooling/DefaultInstantiationProvider.h"
#include "framework/pooling/GameObjectsPool.h"
#include "framework/ui/UIService.h"

namespace UIServiceTesting {

using Handle = Engine::ObjectRef<Engine::GameObject>;

// Templates by key, kept on an inactive object of the test's own.
class TemplateTable final : public Orvelt::Pooling::IPrototypeProvider<Engine::GameObject> {
public:
    std::map<std::string, Handle> Table;
    Engine::Task<Handle> Get(std::string key) override {
        auto found = Table.find(key);
        if (found == Table.end()) throw Engine::Exception("No template for the key '" + key + "'.");
        co_return found->second;
    }
    void Release(std::string) override {}
};

// The UI layout factory over the framework's pool. Keys listed in Deferred hand their layout
// out one frame later, as a provider that loads would.
class PoolLayoutFactory final : public Orvelt::MVVM::ILayoutFactory {
public:
    explicit PoolLayoutFactory(std::shared_ptr<Orvelt::Pooling::GameObjectsPool> pool) : Pool(std::move(pool)) {}

    std::shared_ptr<Orvelt::Pooling::GameObjectsPool> Pool;
    std::vector<std::string> Deferred;
    int Released = 0;

    Engine::Task<Engine::ObjectRef<Orvelt::MVVM::Layout>> Get(std::string key) override {
        if (std::find(Deferred.begin(), Deferred.end(), key) != Deferred.end()) co_await Engine::NextFrame();
        Handle instance = co_await Pool->Get(key);
        co_return Engine::ObjectRef<Orvelt::MVVM::Layout>(instance->GetComponent<Orvelt::MVVM::Layout>());
    }
    void Release(Engine::ObjectRef<Orvelt::MVVM::Layout> layout) override {
        ++Released;
        if (Orvelt::MVVM::Layout* found = layout.TryGet()) Pool->ReturnToPool(Handle(found->GetGameObject()));
    }
};

// The UI stage with a UI service over a real pool of test templates, whose root objects carry
// a ProbeLayout and a full-area clickable image. A journal of the probe widgets' calls, and
// the scheduler's report of unobserved failures.
class UIServiceFixture : public UIStageTesting::UIStageFixture {
protected:
    Engine::Scheduler& Scheduler = Runtime.Service<Engine::Scheduler>();
    std::shared_ptr<std::vector<std::string>> Journal = std::make_shared<std::vector<std::string>>();
    Engine::GameObject& Templates = Scene.CreateObject("Templates");
    std::shared_ptr<TemplateTable> Provider = std::make_shared<TemplateTable>();
    std::shared_ptr<Orvelt::Pooling::GameObjectsPool> Pool = std::make_shared<Orvelt::Pooling::GameObjectsPool>(
        Provider, std::make_shared<Orvelt::Pooling::DefaultInstantiationProvider>(), Holder.Stash().GetTransform());
    std::shared_ptr<PoolLayoutFactory> Factory = std::make_shared<PoolLayoutFactory>(Pool);
    std::unique_ptr<Orvelt::UISystem::UIService> Service =
        std::make_unique<Orvelt::UISystem::UIService>(Factory, Pool, Holder);

    UIServiceFixture() {
        Templates.SetActive(false);
        for (const char* key : {"screen", "dialogue", "tooltip", "item", "other"}) AddTemplate(key);
    }

    // A template for `key`: a probe layout on a full-area image; more of them as parts below it
    // with AddPart.
    Engine::GameObject& AddTemplate(const std::string& key) {
        Engine::GameObject& object = MakeLayoutObject(Templates.GetTransform(), "template " + key);
        Provider->Table[key] = Handle(object);
        return object;
    }
    // A layout inside `parent` (a part of its layout), for widgets given a layout instead of a key.
    ProbeLayout& AddPart(Engine::GameObject& parent, const std::string& name) {
        return *MakeLayoutObject(parent.GetTransform(), name).GetComponent<ProbeLayout>();
    }

    std::shared_ptr<ProbeViewModel> Model(const std::string& name) {
        return std::make_shared<ProbeViewModel>(name, Journal);
    }

    // Instances handed out and not given back, over every key.
    int HandedOut() {
        int count = 0;
        for (const auto& pair : Pool->PoolInfo().TrackedObjectsStatistic) count += pair.Capacity;
        return count;
    }
    std::vector<std::string> Failures() const { return Scheduler.UnobservedFailures(); }
    void Frames(int count) { Runtime.StepFrames(count, FrameTime); }

    // A state handler that writes the name of each new state into `states`.
    static Orvelt::UISystem::StateChangedHandler StateRecorder(std::vector<std::string>& states) {
        return Orvelt::UISystem::MakeStateChangedHandler([&states](const Orvelt::UISystem::StateChangedArgs& args) {
            states.push_back(Orvelt::UISystem::ToString(args.CurrentState()));
        });
    }

    template <class TWidget>
    static std::shared_ptr<TWidget> WidgetOf(const Orvelt::UISystem::UIReference& reference) {
        return std::dynamic_pointer_cast<TWidget>(reference.Widget());
    }

private:
    Engine::GameObject& MakeLayoutObject(Engine::Transform& parent, const std::string& name) {
        Engine::GameObject& object = MakePanel(parent, name);
        object.AddComponent<ProbeLayout>();
        return object;
    }
};

}  // namespace UIServiceTesting

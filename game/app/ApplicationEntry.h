#pragma once

#include <functional>
#include <memory>
#include <string_view>

#include "engine/di/DiContainer.h"
#include "engine/files/DataFolder.h"
#include "engine/scene/Component.h"
#include "engine/scene/FieldTable.h"
#include "engine/scene/ObjectRef.h"
#include "engine/scene/Transform.h"
#include "engine/tasks/Task.h"
#include "framework/mvvm/ILayoutFactory.h"
#include "framework/pooling/PoolContracts.h"
#include "framework/ui/IUIService.h"
#include "framework/ui/UICanvasHolder.h"

namespace Pellmar {

class SceneEntry;

// The composition root, on the root object of the packaged template "ApplicationEntry". Main
// makes the one instance of the run, kept across scene loads; when it starts, it runs the
// start-up sequence once: takes the data folder (its lock, held for the run, then the removal
// of temporary files that interrupted saves left; a folder another instance holds fails it),
// binds the services in the project-wide container, builds the type
// registry and registers the config repositories, lets the scene's entry load the configs,
// binds and restores the model, then hands over to the scene's entry. A failure at any step
// ends the sequence and goes to the scheduler's report of unobserved failures.
class ApplicationEntry : public Engine::Component {
public:
    static constexpr std::string_view SerializedName = "Pellmar.ApplicationEntry";
    static constexpr std::string_view TemplatePath = "ApplicationEntry";
    // The ids of the two template providers in the project container.
    static constexpr std::string_view UiPoolId = "ui-pool";
    static constexpr std::string_view GameplayPoolId = "gameplay-pool";

    // The UI stage: layers, fader, click panel and the stash of the UI pool (editor-set).
    Engine::ObjectRef<Orvelt::UISystem::UICanvasHolder> CanvasHolder;
    // Where the gameplay pool parks idle instances (editor-set).
    Engine::ObjectRef<Engine::Transform> GameplayPoolStash;

    static void DescribeFields(Engine::FieldTable<ApplicationEntry> fields);

    // Run by the engine once, after the first scene of the run has loaded.
    static void Main();

protected:
    void Start() override;

private:
    static void InstantiateRoot();

    Engine::Task<> RunStartUp();
    void ClaimDataFolder();
    void BindInfrastructure();
    void InitializeInfrastructure();
    void BindModel();
    void InitializeModel();
    void RegisterRewardAppliers();

    // A UI service over its own pool of `layoutProvider`'s templates, parked under the canvas
    // holder's stash. Throws Engine::Exception when the canvas holder is not set.
    std::shared_ptr<Orvelt::UISystem::IUIService> CreateUIService(
        std::shared_ptr<Orvelt::Pooling::IPrototypeProvider<Engine::GameObject>> layoutProvider);
    // A pool over `layoutProvider` that parks idle instances under GameplayPoolStash, and the
    // layout factory over it. Throws Engine::Exception when the stash is not set.
    std::shared_ptr<Orvelt::MVVM::ILayoutFactory> CreateGameplayLayoutFactory(
        std::shared_ptr<Orvelt::Pooling::IPrototypeProvider<Engine::GameObject>> layoutProvider);

    std::unique_ptr<Engine::DataFolderLock> _dataFolderLock;
};

// What the start-up makes over each of its two template providers: the UI service over the UI
// pool's, the gameplay layout factory over the gameplay pool's. Both are required.
struct InfrastructureMakers {
    using TemplateProvider = std::shared_ptr<Orvelt::Pooling::IPrototypeProvider<Engine::GameObject>>;
    std::function<std::shared_ptr<Orvelt::UISystem::IUIService>(TemplateProvider)> UIService;
    std::function<std::shared_ptr<Orvelt::MVVM::ILayoutFactory>(TemplateProvider)> GameplayLayoutFactory;
};

// The start-up's bindings in `container`, in this order: the reflection, static-data and config
// services; the UI pool's template provider (ApplicationEntry::UiPoolId) and the UI service made
// over it; the gameplay pool's provider (ApplicationEntry::GameplayPoolId), the layout factory
// made over it and the view-logic factory over that; the save file's data provider. Throws what
// a maker throws (what was bound before stays bound), and Engine::Exception when a contract is
// already bound.
void BindInfrastructure(Engine::DiContainer& container, const InfrastructureMakers& makers);

// Registers the game's entry point and the component types its files name. The host's main
// calls it before the first scene loads.
void RegisterApplication();

}  // namespace Pellmar

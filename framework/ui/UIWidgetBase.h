#pragma once

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Disposable.h"
#include "engine/core/Event.h"
#include "engine/scene/ObjectRef.h"
#include "engine/scene/Transform.h"
#include "engine/tasks/CompletionSource.h"
#include "engine/tasks/Task.h"
#include "framework/mvvm/IViewModel.h"
#include "framework/ui/ClosingCondition.h"
#include "framework/ui/IInputProvider.h"
#include "framework/ui/IUIService.h"
#include "framework/ui/IUIWidget.h"
#include "framework/ui/UIBehaviourOptions.h"
#include "framework/ui/UIExceptions.h"
#include "framework/ui/UILayout.h"
#include "framework/ui/WidgetCreationContext.h"

namespace Orvelt::UISystem {

// Everything a widget does, written once for every UIWidget<TLayout, TViewModel, TOptions>: its
// state and the signals it completes, construction, initialisation and de-initialisation, the
// transitions with their animations, its children and the walks over its tree, its closing
// conditions and its requests to the UI service. The typed layer above checks and keeps the
// typed layout, view model and options.
//
// The IUIWidget members are private here: only the UI service reaches them, through IUIWidget.
// A game widget fills in the protected hooks.
class UIWidgetBase : public virtual IUIWidget {
public:
    ~UIWidgetBase() override;
    UIWidgetBase(const UIWidgetBase&) = delete;
    UIWidgetBase& operator=(const UIWidgetBase&) = delete;

protected:
    using ConditionList = std::vector<std::shared_ptr<ClosingCondition>>;

    UIWidgetBase() = default;

    // What DeInitialize disposes, in list order (it is not emptied). Fill it while initialising.
    std::vector<std::unique_ptr<Engine::IDisposable>>& Disposables() { return _disposables; }
    // The widget's handle, which goes to the UI service as the parent of every child it makes.
    const UIReference& Reference() const final { return _reference; }
    // The clicks the closing conditions listen to.
    IInputProvider* InputProvider() const { return _inputProvider; }
    // The conditions added when the widget opened, in order (they stay listed).
    ConditionList ClosingConditions() const;

    // Hooks, in the order of a widget's life.
    virtual std::shared_ptr<UIBehaviourOptions> GetDefaultOptions() = 0;
    // Creates the embedded children (children made here register under this widget).
    void AssembleChildWidgets() override {}
    virtual void InitializeInternal() {}
    virtual void HandleInitialized() {}
    // The conditions to add when the widget opens.
    virtual ConditionList PrepareClosingConditions() { return {}; }
    // Each plays alongside the layout's animations of its transition.
    virtual Engine::Task<> OpenAnimation();
    virtual Engine::Task<> CloseAnimation();
    virtual Engine::Task<> ShowAnimation();
    virtual Engine::Task<> HideAnimation();
    virtual void HandleOpenedInternal() {}
    virtual void HandleClosedInternal() {}
    virtual void HandleShowedInternal() {}
    virtual void HandleHiddenInternal() {}
    virtual void DeInitializeInternal() {}
    virtual void HandleDeInitialized() {}

    // Plays the layout's animation with this id forwards (backwards); the task fails with
    // AnimationNotFound when the layout has none.
    Engine::Task<> PlayAnimation(std::string id);
    Engine::Task<> PlayAnimationBackwards(std::string id);

    // Children. Each operation that makes a child passes this widget's reference as its parent
    // and returns what the UI service returns. `parenTransform` is where the child's layout is
    // mounted; `facade` a layout the child takes instead of one fetched by `facadeKey`.
    template <class TWidget>
    std::shared_ptr<TWidget> CreateEmbeddedWidget(IUIService::ViewModelPtr viewModel,
                                                  std::optional<std::string> facadeKey,
                                                  IUIService::MountPoint parenTransform,
                                                  IUIService::OptionsPtr options = nullptr,
                                                  StateChangedHandler handler = nullptr) {
        return Service().template CreateEmbeddedWidget<TWidget>(std::move(viewModel), std::move(facadeKey), _reference,
                                                                std::move(parenTransform), std::move(options),
                                                                std::move(handler));
    }
    template <class TWidget>
    std::shared_ptr<TWidget> CreateEmbeddedWidget(IUIService::ViewModelPtr viewModel,
                                                  Engine::ObjectRef<UILayout> facade,
                                                  IUIService::MountPoint parenTransform = {},
                                                  IUIService::OptionsPtr options = nullptr,
                                                  StateChangedHandler handler = nullptr) {
        return Service().template CreateEmbeddedWidget<TWidget>(std::move(viewModel), std::move(facade), _reference,
                                                                std::move(parenTransform), std::move(options),
                                                                std::move(handler));
    }
    template <class TWidget>
    std::shared_ptr<TWidget> CreateEmbeddedWidget(const WidgetClass& widgetType, IUIService::ViewModelPtr viewModel,
                                                  std::optional<std::string> facadeKey,
                                                  IUIService::MountPoint parenTransform,
                                                  IUIService::OptionsPtr options = nullptr,
                                                  StateChangedHandler handler = nullptr) {
        return Service().template CreateEmbeddedWidget<TWidget>(widgetType, std::move(viewModel), std::move(facadeKey),
                                                                _reference, std::move(parenTransform),
                                                                std::move(options), std::move(handler));
    }
    template <class TWidget>
    std::shared_ptr<TWidget> CreateEmbeddedWidget(const WidgetClass& widgetType, IUIService::ViewModelPtr viewModel,
                                                  Engine::ObjectRef<UILayout> facade,
                                                  IUIService::MountPoint parenTransform = {},
                                                  IUIService::OptionsPtr options = nullptr,
                                                  StateChangedHandler handler = nullptr) {
        return Service().template CreateEmbeddedWidget<TWidget>(widgetType, std::move(viewModel), std::move(facade),
                                                                _reference, std::move(parenTransform),
                                                                std::move(options), std::move(handler));
    }
    template <class TWidget>
    std::shared_ptr<TWidget> OpenEmbeddedWidget(IUIService::ViewModelPtr viewModel,
                                                std::optional<std::string> facadeKey,
                                                IUIService::MountPoint parenTransform,
                                                IUIService::OptionsPtr options = nullptr,
                                                StateChangedHandler handler = nullptr) {
        return Service().template OpenEmbeddedWidget<TWidget>(std::move(viewModel), std::move(facadeKey), _reference,
                                                              std::move(parenTransform), std::move(options),
                                                              std::move(handler));
    }
    template <class TWidget>
    std::shared_ptr<TWidget> OpenEmbeddedWidget(const WidgetClass& widgetType, IUIService::ViewModelPtr viewModel,
                                                std::optional<std::string> facadeKey,
                                                IUIService::MountPoint parenTransform,
                                                IUIService::OptionsPtr options = nullptr,
                                                StateChangedHandler handler = nullptr) {
        return Service().template OpenEmbeddedWidget<TWidget>(widgetType, std::move(viewModel), std::move(facadeKey),
                                                              _reference, std::move(parenTransform), std::move(options),
                                                              std::move(handler));
    }
    template <class TWidget>
    Engine::Task<std::shared_ptr<TWidget>> OpenEmbeddedWidgetAsync(IUIService::ViewModelPtr viewModel,
                                                                   std::optional<std::string> facadeKey,
                                                                   IUIService::MountPoint parenTransform,
                                                                   IUIService::OptionsPtr options = nullptr,
                                                                   StateChangedHandler handler = nullptr) {
        return Service().template OpenEmbeddedWidgetAsync<TWidget>(std::move(viewModel), std::move(facadeKey),
                                                                   _reference, std::move(parenTransform),
                                                                   std::move(options), std::move(handler));
    }
    template <class TWidget>
    Engine::Task<std::shared_ptr<TWidget>> OpenEmbeddedWidgetAsync(const WidgetClass& widgetType,
                                                                   IUIService::ViewModelPtr viewModel,
                                                                   std::optional<std::string> facadeKey,
                                                                   IUIService::MountPoint parenTransform,
                                                                   IUIService::OptionsPtr options = nullptr,
                                                                   StateChangedHandler handler = nullptr) {
        return Service().template OpenEmbeddedWidgetAsync<TWidget>(
            widgetType, std::move(viewModel), std::move(facadeKey), _reference, std::move(parenTransform),
            std::move(options), std::move(handler));
    }
    // Opens a screen, dialogue or tooltip as a child of this widget.
    template <class TWidget>
    UIReference Open(IUIService::ViewModelPtr viewModel, std::optional<std::string> facadeKey,
                     IUIService::OptionsPtr options = nullptr, StateChangedHandler handler = nullptr) {
        return Service().template Open<TWidget>(std::move(viewModel), std::move(facadeKey), _reference,
                                                std::move(options), std::move(handler));
    }
    template <class TWidget>
    Engine::Task<UIReference> OpenAsync(IUIService::ViewModelPtr viewModel, std::optional<std::string> facadeKey,
                                        IUIService::OptionsPtr options = nullptr,
                                        StateChangedHandler handler = nullptr) {
        return Service().template OpenAsync<TWidget>(std::move(viewModel), std::move(facadeKey), _reference,
                                                     std::move(options), std::move(handler));
    }
    // Starts the UI service's flow on `widget` and does not wait for it.
    void Close(IUIWidget& widget, bool animated);
    void Show(IUIWidget& widget, bool animated);
    void Hide(IUIWidget& widget, bool animated);
    // The child registered under `viewModel`; throws ChildWidgetNotFound when there is none.
    std::shared_ptr<IUIWidget> GetChildWidget(const std::shared_ptr<Orvelt::MVVM::IViewModel>& viewModel) const;
    // The same child when it is a TWidget; throws ChildWidgetNotFound otherwise.
    template <class TWidget>
    std::shared_ptr<TWidget> GetChildWidget(const std::shared_ptr<Orvelt::MVVM::IViewModel>& viewModel) const {
        auto typed = std::dynamic_pointer_cast<TWidget>(GetChildWidget(viewModel));
        if (!typed) throw ChildWidgetNotFound();
        return typed;
    }
    // Asks the UI service to close this widget's tree.
    void RequestClosing(bool animated);

    // For the typed layer: checks and keeps the typed form of each, throwing InvalidCastException
    // (view model, layout) or IncorrectOptionsType (options).
    virtual void AcceptViewModel(const std::shared_ptr<Orvelt::MVVM::IViewModel>& viewModel) = 0;
    virtual void AcceptLayout(const Engine::ObjectRef<UILayout>& layout) = 0;
    virtual void AcceptOptions(const std::shared_ptr<UIBehaviourOptions>& options) = 0;

    // The layout; throws when there is none or it has been destroyed.
    UILayout& RequireLayout() const;

private:
    // IUIWidget.
    Engine::ObjectRef<Engine::Transform> MountPoint() const final { return _mountPoint; }
    UIWidgetState State() const final { return _state; }
    std::shared_ptr<IUIWidget> Parent() const final { return _parent.lock(); }
    const std::vector<std::shared_ptr<IUIWidget>>& Children() const final { return _childWidgets; }
    const std::shared_ptr<Orvelt::MVVM::IViewModel>& ViewModel() const final { return _viewModel; }
    Engine::ObjectRef<UILayout> Layout() const final { return _layout; }
    const std::shared_ptr<UIBehaviourOptions>& Options() const final { return _options; }
    int SiblingIndex() const final;
    Engine::EventView<IUIWidget&, bool>& OnClosingRequested() final { return _closingRequested; }
    Engine::EventView<IUIWidget&, const Engine::UI::PointerEventData&>& OnPointerClickDetected() final {
        return _pointerClickDetected;
    }
    Engine::EventView<ClosingCondition&>& OnClosingConditionFired() final { return _closingConditionFired; }
    void Initialize() final;
    void DeInitialize() final;
    void HandleOpened() final { HandleOpenedInternal(); }
    void HandleClosed() final { HandleClosedInternal(); }
    void HandleShowed() final { HandleShowedInternal(); }
    void HandleHidden() final { HandleHiddenInternal(); }
    void SetCurrentState(UIWidgetState state) final;
    Engine::Task<> AwaitOpened() final { return _openedCompletionSource.Task(); }
    Engine::Task<> AwaitCreated() final { return _createdCompletionSource.Task(); }
    Engine::Task<> AwaitShowed() final { return _showCompletionSource.Task(); }
    void Mount(Engine::Transform* parent) final;
    void Traverse(const WidgetAction& action) final;
    void InverseTraverse(const WidgetAction& action) final;
    void AddStateChangedHandler(const StateChangedHandler& handler) final;
    void RemoveStateChangedHandler(const StateChangedHandler& handler) final;
    Engine::Task<> Open(bool animated) final;
    Engine::Task<> Close(bool animated) final;
    Engine::Task<> Show(bool animated) final;
    Engine::Task<> Hide(bool animated) final;
    void RegisterChildren(const std::shared_ptr<IUIWidget>& widget) final;
    void UnregisterChildren(const std::shared_ptr<IUIWidget>& widget) final;
    void Construct(const WidgetCreationContext& context) final;
    std::shared_ptr<UIBehaviourOptions> DefaultOptions() final { return GetDefaultOptions(); }

    struct Child {
        std::shared_ptr<Orvelt::MVVM::IViewModel> Key;
        std::shared_ptr<IUIWidget> Widget;
    };
    struct ListedCondition {
        std::shared_ptr<ClosingCondition> Condition;
        Engine::EventHandlerId Handler = 0;  // the widget's handler on it; 0 once detached
    };

    IUIService& Service() const;
    // All of the category's animations forwards, the mirrored category's in `mirroredForwards`
    // direction and the hook, started together; completes when all have.
    Engine::Task<> PlayTransition(AnimationCategory category, AnimationCategory mirrored, bool mirroredForwards,
                                  Engine::Task<> (UIWidgetBase::*hook)());
    Engine::Task<> PlayById(std::string id, bool forwards);
    void RelayClick(const Engine::UI::PointerEventData& eventData);
    void RelayConditionFired(ClosingCondition& condition);
    void RemoveClickRelay();
    void StopClosingConditions();

    std::vector<std::unique_ptr<Engine::IDisposable>> _disposables;
    std::shared_ptr<UIBehaviourOptions> _options;
    IUIService* _uiService = nullptr;
    std::shared_ptr<Orvelt::MVVM::IViewModel> _viewModel;
    Engine::ObjectRef<UILayout> _layout;
    UIReference _reference;
    IInputProvider* _inputProvider = nullptr;
    Engine::Event<ClosingCondition&> _closingConditionFired;
    Engine::Event<IUIWidget&, bool> _closingRequested;
    Engine::Event<IUIWidget&, const Engine::UI::PointerEventData&> _pointerClickDetected;
    std::weak_ptr<IUIWidget> _parent;
    // In registration order; keyed by the child's view model object.
    std::vector<Child> _children;
    std::vector<std::shared_ptr<IUIWidget>> _childWidgets;
    std::vector<ListedCondition> _closingConditions;
    Engine::ObjectRef<Engine::Transform> _mountPoint;
    Engine::CompletionSource<> _createdCompletionSource;
    Engine::CompletionSource<> _openedCompletionSource;
    Engine::CompletionSource<> _showCompletionSource;
    struct ListedStateHandler {
        StateChangedHandler Handler;
        Engine::EventHandlerId Id;
    };
    // The handlers run on the one rule of handler lists; the listing keeps each handler's
    // identity (added once, removed by pointer) and its id in the event.
    Engine::Event<const StateChangedArgs&> _stateChanged;
    std::vector<ListedStateHandler> _stateChangedHandlers;
    UIWidgetState _state = UIWidgetState::Creating;
    // The relay on the layout that it was added to; 0 when there is none.
    Engine::EventHandlerId _clickRelay = 0;
    Engine::ObjectRef<UILayout> _relayedLayout;
};

}  // namespace Orvelt::UISystem

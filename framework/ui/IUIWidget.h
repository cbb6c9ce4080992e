#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "engine/core/Event.h"
#include "engine/scene/ObjectRef.h"
#include "engine/scene/Transform.h"
#include "engine/tasks/Task.h"
#include "engine/ui/PointerEventData.h"
#include "framework/mvvm/IViewModel.h"
#include "framework/ui/StateChangedArgs.h"
#include "framework/ui/UIBehaviourOptions.h"
#include "framework/ui/UILayout.h"
#include "framework/ui/UIReference.h"
#include "framework/ui/UIWidgetState.h"

namespace Orvelt::UISystem {

class ClosingCondition;
class WidgetCreationContext;

// The widget contract that only the UI service drives. Game widgets derive from a widget kind
// (UIScreen, UIDialogue, UIEmbeddedWidget, UITooltip) and never call these members; the widget
// base implements them privately, so they are reachable only through an IUIWidget.
//
// Widgets are owned through shared_ptr (by the UI service, and children by their parent); the
// widget refers to its parent weakly. Every member runs on the main thread.
class IUIWidget {
public:
    using UIWidgetState = Orvelt::UISystem::UIWidgetState;
    using StateChangedArgs = Orvelt::UISystem::StateChangedArgs;
    // Walks call it once per widget of the tree; an empty action visits and does nothing.
    using WidgetAction = std::function<void(IUIWidget&)>;

    virtual ~IUIWidget() = default;

    // Where an embedded widget's layout is mounted; empty for widgets made without one.
    virtual Engine::ObjectRef<Engine::Transform> MountPoint() const = 0;
    virtual UIWidgetState State() const = 0;
    // The parent given at construction while it exists; null for a root.
    virtual std::shared_ptr<IUIWidget> Parent() const = 0;
    // The child widgets in registration order (live: changes as children come and go).
    virtual const std::vector<std::shared_ptr<IUIWidget>>& Children() const = 0;
    virtual const std::shared_ptr<Orvelt::MVVM::IViewModel>& ViewModel() const = 0;
    virtual Engine::ObjectRef<UILayout> Layout() const = 0;
    virtual const std::shared_ptr<UIBehaviourOptions>& Options() const = 0;
    virtual const UIReference& Reference() const = 0;
    // The layout's index among its siblings, read now.
    virtual int SiblingIndex() const = 0;

    // Raised with (this widget, animated) when the widget asks to be closed.
    virtual Engine::EventView<IUIWidget&, bool>& OnClosingRequested() = 0;
    // Raised with (this widget, the click) on every click on the widget's layout while it is open.
    virtual Engine::EventView<IUIWidget&, const Engine::UI::PointerEventData&>& OnPointerClickDetected() = 0;
    // Raised with the condition when one of the widget's closing conditions fires.
    virtual Engine::EventView<ClosingCondition&>& OnClosingConditionFired() = 0;

    // Rebuilds the layout's animation tables and runs the widget's initialisation hooks.
    virtual void Initialize() = 0;
    // Undoes what the widget did: conditions, click relay, hooks, disposables, state handlers.
    virtual void DeInitialize() = 0;
    virtual void HandleOpened() = 0;
    virtual void HandleClosed() = 0;
    virtual void HandleShowed() = 0;
    virtual void HandleHidden() = 0;
    // Stores `state` and tells every state handler, including when it is the state it had.
    virtual void SetCurrentState(UIWidgetState state) = 0;
    // Complete once the widget has first been Open (and stay complete).
    virtual Engine::Task<> AwaitOpened() = 0;
    // Complete once the widget has been Created (and stay complete).
    virtual Engine::Task<> AwaitCreated() = 0;
    // Complete while the widget is shown: pending from Hiding until the next Open.
    virtual Engine::Task<> AwaitShowed() = 0;
    // Re-parents the layout under `parent`, keeping its world position; then the layout's hook.
    virtual void Mount(Engine::Transform* parent) = 0;
    // Pre-order walk of the tree as it stands when the walk starts (a snapshot: an action may
    // add or remove children without disturbing the walk).
    virtual void Traverse(const WidgetAction& action) = 0;
    // Post-order walk over a snapshot in the same way.
    virtual void InverseTraverse(const WidgetAction& action) = 0;
    // Null handlers are ignored; a handler added twice is held once.
    virtual void AddStateChangedHandler(const StateChangedHandler& handler) = 0;
    virtual void RemoveStateChangedHandler(const StateChangedHandler& handler) = 0;
    // Runs the widget's hook that creates its embedded children.
    virtual void AssembleChildWidgets() = 0;
    // The transitions; each task completes when the transition's animations have.
    virtual Engine::Task<> Open(bool animated) = 0;
    virtual Engine::Task<> Close(bool animated) = 0;
    virtual Engine::Task<> Show(bool animated) = 0;
    virtual Engine::Task<> Hide(bool animated) = 0;
    // Adds `widget` under its view model; throws DuplicateKeyException when a child already has it.
    virtual void RegisterChildren(const std::shared_ptr<IUIWidget>& widget) = 0;
    // Removes `widget`'s entry when the entry holds that very widget; otherwise nothing.
    virtual void UnregisterChildren(const std::shared_ptr<IUIWidget>& widget) = 0;
    // Takes the widget's collaborators (once, right after the widget is made).
    virtual void Construct(const WidgetCreationContext& context) = 0;
    // A new options object of the widget's kind.
    virtual std::shared_ptr<UIBehaviourOptions> DefaultOptions() = 0;
};

}  // namespace Orvelt::UISystem

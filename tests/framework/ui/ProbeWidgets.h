/*
 * Gives tests of the UI service scriptable widgets and a closing condition fired by hand. A test
 * fills a view model with callbacks, gates and the name of a failing transition; Construct stores
 * that view model, and the widget reads its behaviour from it on later calls. Open, Close, Show
 * and Hide share one coroutine, Transition, which journals, fails or waits as scripted. None of
 * them changes the widget's state: SetCurrentState alone does that, completing the awaitable
 * signals and calling the handlers. Construct has to come first, since much of the rest
 * dereferences the layout and view model it stores.
 */
#pragma once

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Event.h"
#include "engine/scene/GameObject.h"
#include "engine/tasks/CompletionSource.h"
#include "engine/tasks/Task.h"
#include "framework/mvvm/IViewModel.h"
#include "framework/ui/ClosingCondition.h"
#include "framework/ui/IUIService.h"
#include "framework/ui/IUIWidget.h"
#include "framework/ui/UIExceptions.h"
#include "framework/ui/UILayout.h"
#include "framework/ui/WidgetCreationContext.h"
#include "framework/ui/WidgetMarkers.h"

namespace UIServiceTesting {

// The layout at the root of every test template.
class ProbeLayout final : public Orvelt::UISystem::UILayout {
public:
    static constexpr std::string_view SerializedName = "Tests.ProbeLayout";
    // Adds no fields of its own, so a template can set on this layout just what UILayout
    // describes.
    static void DescribeFields(Engine::FieldTable<ProbeLayout> fields) { UILayout::DescribeFields(fields); }
};

class ProbeWidget;

// What a probe widget does, given through its view model (the service makes widgets from their
// class alone). Every call the service makes on the widget is written to the journal as
// "<name> <member>[ <state>]".
struct ProbeViewModel final : Orvelt::MVVM::IViewModel {
    // The journal is shared so that several widgets can write to one list, which then shows the
    // order of calls across them. It must not be null, because Note writes through it unchecked.
    ProbeViewModel(std::string name, std::shared_ptr<std::vector<std::string>> journal)
        : Name(std::move(name)), Journal(std::move(journal)) {}

    // Starts each journal line and the failure text. With the name "menu", Open(false) journals
    // "menu Open unanimated".
    std::string Name;
    std::shared_ptr<std::vector<std::string>> Journal;
    // Run by AssembleChildWidgets (to create children) and by Initialize.
    std::function<void(ProbeWidget&)> Assemble;
    std::function<void(ProbeWidget&)> Initialize;
    // Transitions named here ("Open", "Close", "Show", "Hide") wait for the gate; the others
    // complete at once.
    std::map<std::string, std::shared_ptr<Engine::CompletionSource<>>> Gates;
    // A transition named here fails.
    std::string Fail;

    // Makes a gate for `transition` and returns it.
    Engine::CompletionSource<>& Hold(const std::string& transition) {
        // Indexing creates the entry if it is absent. A second Hold for the same name replaces the
        // gate, and the reference returned earlier then stays valid only while a waiting
        // transition still shares the old source.
        auto& gate = Gates[transition];
        gate = std::make_shared<Engine::CompletionSource<>>();
        return *gate;
    }
};

// A widget that does only what a test scripts: it keeps its state and signals like the real
// widgets, moves and shows its layout, relays its layout's clicks while open, and journals
// every call.
class ProbeWidget : public virtual Orvelt::UISystem::IUIWidget {
public:
    using UIWidgetState = Orvelt::UISystem::UIWidgetState;

    Engine::ObjectRef<Engine::Transform> MountPoint() const override { return _mountPoint; }
    UIWidgetState State() const override { return _state; }
    // Null when there was no parent and also once the parent has been destroyed, so callers must
    // check the result.
    std::shared_ptr<IUIWidget> Parent() const override { return _parent.lock(); }
    const std::vector<std::shared_ptr<IUIWidget>>& Children() const override { return _children; }
    const std::shared_ptr<Orvelt::MVVM::IViewModel>& ViewModel() const override { return _viewModel; }
    Engine::ObjectRef<Orvelt::UISystem::UILayout> Layout() const override { return _layout; }
    const std::shared_ptr<Orvelt::UISystem::UIBehaviourOptions>& Options() const override { return _options; }
    const Orvelt::UISystem::UIReference& Reference() const override { return _reference; }
    // Read live from the layout's transform, so reordering in the scene shows at once; a layout
    // must be set.
    int SiblingIndex() const override { return static_cast<int>(_layout->GetTransform().GetSiblingIndex()); }

    Engine::EventView<IUIWidget&, bool>& OnClosingRequested() override { return _onClosingRequested; }
    Engine::EventView<IUIWidget&, const Engine::UI::PointerEventData&>& OnPointerClickDetected() override {
        return _onPointerClickDetected;
    }
    Engine::EventView<Orvelt::UISystem::ClosingCondition&>& OnClosingConditionFired() override {
        return _onClosingConditionFired;
    }

    // The journal line is written before the script runs, so whatever the script causes appears
    // after it.
    void Initialize() override {
        Note("Initialize");
        if (Script().Initialize) Script().Initialize(*this);
    }
    // Undoes what Open and AddStateChangedHandler set up. The relay's lambda captures this, so it
    // has to leave the layout's event before the widget goes away. The exchange resets the id to
    // 0, the value that means no relay. Raising the count also keeps an Open that is still waiting
    // at its gate from adding a relay afterwards.
    void DeInitialize() override {
        Note("DeInitialize");
        ++DeInitializeCount;
        _layout->OnPointerClickDetected().Remove(std::exchange(_clickRelay, 0));
        _handlers.clear();
    }
    // These four do nothing and write no journal line, so expected journals must not list them.
    void HandleOpened() override {}
    void HandleClosed() override {}
    void HandleShowed() override {}
    void HandleHidden() override {}
    // The order is signals, then the stored state, then handlers: a handler that reads State()
    // sees the new value, while its arguments carry both the old and the new one.
    void SetCurrentState(UIWidgetState state) override {
        if (state == UIWidgetState::Created) _created.TrySetResult();
        if (state == UIWidgetState::Open) {
            // _opened is not replaced anywhere, so AwaitOpened stays complete from the first Open
            // on, even while the widget is hidden later. _shown is renewed on hiding.
            _opened.TrySetResult();
            _shown->TrySetResult();
        }
        // Renews the signal only if the old one is complete. With Open, Hiding, Hiding, the second
        // Hiding keeps the source made by the first, so a task handed out in between is still
        // completed by the next Open.
        if (state == UIWidgetState::Hiding && _shown->IsCompleted())
            _shown = std::make_shared<Engine::CompletionSource<>>();
        // Built before _state is overwritten, because it needs the old value.
        const Orvelt::UISystem::StateChangedArgs args(_reference, _state, state);
        _state = state;
        // Loops over a copy, since a handler may add or remove handlers and so invalidate
        // iterators into _handlers. One removed during the round is still called in that round.
        const auto handlers = _handlers;
        for (const auto& handler : handlers) (*handler)(args);
    }
    Engine::Task<> AwaitOpened() override { return _opened.Task(); }
    Engine::Task<> AwaitCreated() override { return _created.Task(); }
    Engine::Task<> AwaitShowed() override { return _shown->Task(); }
    // Reparents first, so HandleMounted runs with the layout already under its new parent.
    void Mount(Engine::Transform* parent) override {
        Note("Mount");
        _layout->GetTransform().SetParent(parent, true);
        _layout->HandleMounted();
    }
    // Visits the widget before its children. If A has children B and C, and B has child D, the
    // order is A, B, D, C. The children are copied after the action has run, so children it
    // registers on this widget are visited too, while changes made during the loop do not disturb
    // it. An empty action is skipped.
    void Traverse(const WidgetAction& action) override {
        if (action) action(*this);
        const auto children = _children;
        for (const auto& child : children) child->Traverse(action);
    }
    // Visits children before their parent: for the same tree the order is D, B, C, A. This suits
    // teardown, where a parent must outlast its children.
    void InverseTraverse(const WidgetAction& action) override {
        const auto children = _children;
        for (const auto& child : children) child->InverseTraverse(action);
        if (action) action(*this);
    }
    // Null is dropped because SetCurrentState dereferences each entry. A handler added twice is
    // stored once, so it is called once per change and one removal is enough.
    void AddStateChangedHandler(const Orvelt::UISystem::StateChangedHandler& handler) override {
        if (handler && std::find(_handlers.begin(), _handlers.end(), handler) == _handlers.end())
            _handlers.push_back(handler);
    }
    void RemoveStateChangedHandler(const Orvelt::UISystem::StateChangedHandler& handler) override {
        std::erase(_handlers, handler);
    }
    void AssembleChildWidgets() override {
        Note("AssembleChildWidgets");
        if (Script().Assemble) Script().Assemble(*this);
    }
    Engine::Task<> Open(bool animated) override {
        // If the transition fails, the exception leaves the coroutine here and no relay is added.
        co_await Transition("Open", animated);
        // Like the real widgets: from the end of its opening on, the layout's clicks are relayed.
        if (_clickRelay == 0 && !_deInitialized()) {
            // The id test above keeps repeated opens from adding a second relay, which would raise
            // each click twice. The other test covers a widget deinitialized while its opening was
            // still held at the gate.
            _clickRelay = _layout->OnPointerClickDetected().Add(
                [this](const Engine::UI::PointerEventData& data) { _onPointerClickDetected.Raise(*this, data); });
        }
    }
    // Leaves the click relay in place; DeInitialize removes it.
    Engine::Task<> Close(bool animated) override { co_await Transition("Close", animated); }
    // The layout's object becomes active only after the transition ends, so while a gate holds
    // Show, or after it fails, the object stays as it was.
    Engine::Task<> Show(bool animated) override {
        co_await Transition("Show", animated);
        _layout->GetGameObject().SetActive(true);
    }
    // The mirror of Show: the object is left active until the gate opens.
    Engine::Task<> Hide(bool animated) override {
        co_await Transition("Hide", animated);
        _layout->GetGameObject().SetActive(false);
    }
    // View models are compared by pointer, so two with equal names may both be registered, while
    // two widgets that both lack a view model collide. The check comes before the push, so a throw
    // leaves the list unchanged.
    void RegisterChildren(const std::shared_ptr<IUIWidget>& widget) override {
        for (const auto& child : _children) {
            if (child->ViewModel() == widget->ViewModel())
                throw Orvelt::UISystem::DuplicateKeyException("same view model");
        }
        _children.push_back(widget);
    }
    // Removes by pointer; a widget that is not registered is ignored.
    void UnregisterChildren(const std::shared_ptr<IUIWidget>& widget) override { std::erase(_children, widget); }
    // Stores what the context offers and journals last: Note writes nothing while the view model
    // is null, so an earlier call would lose the line.
    void Construct(const Orvelt::UISystem::WidgetCreationContext& context) override {
        _service = context.UIService();
        _reference = context.Reference();
        _viewModel = context.ViewModel();
        _layout = context.Layout();
        _parent = context.Parent();
        _mountPoint = context.MountPoint();
        _options = context.Options();
        Note("Construct");
    }

    // For scripts: the service this widget was made by, and its own children made through it.
    Orvelt::UISystem::IUIService& Service() const { return *_service; }
    // The cast is unchecked, so the view model must be a ProbeViewModel and must be set. Note
    // tests for null before calling this; the other callers do not.
    ProbeViewModel& Script() const { return static_cast<ProbeViewModel&>(*_viewModel); }
    void RequestClosing(bool animated) { _onClosingRequested.Raise(*this, animated); }
    // Raises the widget's closing-condition notice, as a fired condition of its own would.
    void FireCondition(Orvelt::UISystem::ClosingCondition& condition) { _onClosingConditionFired.Raise(condition); }

    // A count and not a flag, so that a second DeInitialize shows.
    int DeInitializeCount = 0;

private:
    bool _deInitialized() const { return DeInitializeCount > 0; }

    // Without a view model there is neither a name nor a journal to write to, so the line is
    // dropped.
    void Note(const std::string& what) const {
        if (!_viewModel) return;
        Script().Journal->push_back(Script().Name + " " + what);
    }

    // Journals first, so a transition that fails or waits still leaves its line. Failure is tested
    // before the gate: a name that is both failing and held fails at once. With Name "menu" and
    // Fail "Close", Close(true) journals "menu Close" and then throws "menu failed to Close".
    Engine::Task<> Transition(std::string name, bool animated) {
        Note(name + (animated ? "" : " unanimated"));
        if (Script().Fail == name) throw Engine::Exception(Script().Name + " failed to " + name);
        auto gate = Script().Gates.find(name);
        if (gate != Script().Gates.end() && gate->second) {
            // Holds its own share of the source, so replacing the gate through Hold during the
            // wait does not destroy the source being awaited.
            const std::shared_ptr<Engine::CompletionSource<>> held = gate->second;
            co_await held->Task();
        }
    }

    // Borrowed, not owned, and null until Construct.
    Orvelt::UISystem::IUIService* _service = nullptr;
    Orvelt::UISystem::UIReference _reference;
    std::shared_ptr<Orvelt::MVVM::IViewModel> _viewModel;
    Engine::ObjectRef<Orvelt::UISystem::UILayout> _layout;
    // Weak because the parent owns its children through _children; a strong pointer back would
    // keep both alive for good.
    std::weak_ptr<IUIWidget> _parent;
    Engine::ObjectRef<Engine::Transform> _mountPoint;
    std::shared_ptr<Orvelt::UISystem::UIBehaviourOptions> _options;
    std::vector<std::shared_ptr<IUIWidget>> _children;
    std::vector<Orvelt::UISystem::StateChangedHandler> _handlers;
    UIWidgetState _state = UIWidgetState::Creating;
    Engine::CompletionSource<> _created;
    Engine::CompletionSource<> _opened;
    // Held by pointer so that Hiding can swap in a fresh source; the two above are completed once
    // and kept.
    std::shared_ptr<Engine::CompletionSource<>> _shown = std::make_shared<Engine::CompletionSource<>>();
    Engine::Event<IUIWidget&, bool> _onClosingRequested;
    Engine::Event<IUIWidget&, const Engine::UI::PointerEventData&> _onPointerClickDetected;
    Engine::Event<Orvelt::UISystem::ClosingCondition&> _onClosingConditionFired;
    // 0 means that no relay is added.
    Engine::EventHandlerId _clickRelay = 0;
};

// The classes from here on inherit their behaviour from ProbeWidget unchanged. They differ in the
// marker interface and in the options type made by DefaultOptions, which returns a new object on
// each call, so changing one widget's options leaves the others alone.
class ProbeScreen : public ProbeWidget, public Orvelt::UISystem::IScreen {
public:
    std::shared_ptr<Orvelt::UISystem::UIBehaviourOptions> DefaultOptions() override {
        return std::make_shared<Orvelt::UISystem::ScreenBehaviourOptions>();
    }
};
class ProbeDialogue : public ProbeWidget, public Orvelt::UISystem::IDialogue {
public:
    std::shared_ptr<Orvelt::UISystem::UIBehaviourOptions> DefaultOptions() override {
        return std::make_shared<Orvelt::UISystem::DialogueBehaviourOptions>();
    }
};
class ProbeTooltip : public ProbeWidget, public Orvelt::UISystem::ITooltip {
public:
    std::shared_ptr<Orvelt::UISystem::UIBehaviourOptions> DefaultOptions() override {
        return std::make_shared<Orvelt::UISystem::TooltipBehaviourOptions>();
    }
};
class ProbeEmbedded : public ProbeWidget, public Orvelt::UISystem::IEmbeddedWidget {
public:
    std::shared_ptr<Orvelt::UISystem::UIBehaviourOptions> DefaultOptions() override {
        return std::make_shared<Orvelt::UISystem::EmbeddedWidgetBehaviourOptions>();
    }
};
// A widget of no kind.
class ProbeKindless : public ProbeWidget {
public:
    // Plain base options, which match none of the four kinds above.
    std::shared_ptr<Orvelt::UISystem::UIBehaviourOptions> DefaultOptions() override {
        return std::make_shared<Orvelt::UISystem::UIBehaviourOptions>();
    }
};

}  // namespace UIServiceTesting

namespace UIServiceTesting {

// A closing condition that fires when the test says so.
class ManualCondition final : public Orvelt::UISystem::ClosingCondition {
public:
    ManualCondition(Orvelt::UISystem::UIReference reference, bool animated)
        : ClosingCondition(std::move(reference), animated) {}
    Engine::EventView<ClosingCondition&>& OnConditionFired() override { return _fired; }
    // Passes the condition itself, so a listener can tell which one fired. It raises the event
    // whether or not the condition was initialized or stopped, as both hooks below are empty, so a
    // test can also fire it late.
    void Fire() { _fired.Raise(*this); }

protected:
    void OnInitialize() override {}
    void OnStop() override {}

private:
    Engine::Event<ClosingCondition&> _fired;
};

}  // namespace UIServiceTesting

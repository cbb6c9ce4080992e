/*
 * Keeps a record for each widget it holds, builds and registers new ones, runs transitions over
 * whole widget trees and routes clicks and closing requests. References are looked up in one
 * table, and root widgets are also kept in a list, so forgetting a record has to clear both.
 * Handlers that capture the service are tied to widgets and click panels by id and must be removed
 * before the service goes. Pool calls are handed to the pool warmer.
 */
#include "framework/ui/UIService.h"

#include <algorithm>
#include <typeinfo>

#include "engine/tasks/Awaitables.h"
#include "framework/mvvm/CastErrors.h"
#include "framework/ui/ClosingCondition.h"
#include "framework/ui/UIExceptions.h"
#include "framework/ui/UIServiceAssistants.h"
#include "framework/ui/UIServiceRecord.h"
#include "framework/ui/WidgetMarkers.h"

namespace Orvelt::UISystem {

using detail::ClassName;

namespace {

// The exception is built without being thrown, because it is to be stored as the result of a
// record's Assembled.
std::exception_ptr ServiceGone() {
    return std::make_exception_ptr(Engine::Exception("The UI service was destroyed before the widget was assembled."));
}

}  // namespace

UIService::UIService(std::shared_ptr<Orvelt::MVVM::ILayoutFactory> layoutFactory,
                     std::shared_ptr<Orvelt::Pooling::IPoolWarmer> poolWarmer, UICanvasHolder& canvasHolder)
    : _layoutFactory(std::move(layoutFactory)),
      _canvasHolder(canvasHolder),
      _assistant(std::make_unique<RootAssistant>(canvasHolder)),
      _poolWarmer(std::move(poolWarmer)) {
    // These checks run before a handler is added, so a refused construction leaves none behind
    // that points to this object.
    if (!_layoutFactory) throw Engine::Exception("UIService needs a layout factory.");
    if (!_poolWarmer) throw Engine::Exception("UIService needs a pool warmer.");
    // Both panels are looked up before the first pass of the loop. A holder with a missing part
    // therefore throws before either panel has a handler.
    for (UIClickPanel* panel : {&canvasHolder.ClickPanel(), &canvasHolder.BackgroundFader().ClickPanel()}) {
        const Engine::EventHandlerId id = panel->OnPointerClickDetected().Add(
            [this](const Engine::UI::PointerEventData& eventData) { HandleRootClickDetected(eventData); });
        // The handler captures this and the service does not own the panels, so the id is kept for
        // the destructor. The panel is held as an ObjectRef because it may be gone by then.
        _rootClickHandlers.emplace_back(Engine::ObjectRef<UIClickPanel>(panel), id);
    }
    canvasHolder.BackgroundFader().SetBlockRayCaster(false);
}

UIService::~UIService() {  // NOLINT(bugprone-exception-escape): see the declaration
    _gone.Cancel();
    for (auto& [panel, id] : _rootClickHandlers) {
        if (UIClickPanel* found = panel.TryGet()) found->OnPointerClickDetected().Remove(id);
    }
    // The table is moved out and the members are emptied first, so a lookup made during the steps
    // below finds nothing, while the local map keeps the records alive. The clear() is needed
    // because a moved-from map is not guaranteed to be empty.
    std::unordered_map<UIReference, RecordPtr> widgets = std::move(_widgets);
    _widgets.clear();
    _rootWidgets.clear();
    for (auto& [reference, record] : widgets) {
        // All records are marked and unhooked before the next loop completes the first result, so
        // code woken by one record does not meet another that is still connected.
        record->Forgotten = true;
        RemoveHandlers(*record);
    }
    // Flows still waiting on these end now, quietly, without touching the service.
    for (auto& [reference, record] : widgets) {
        record->Assembled.TrySetException(ServiceGone());
        record->Closed.TrySetResult();
    }
}

// ---- Creating and assembling ----

UIService::RecordPtr UIService::CreateInternal(const WidgetClass& requested, const WidgetClass& widgetType,
                                               const std::optional<std::string>& facadeKey,
                                               const Engine::ObjectRef<UILayout>& facade, const UIReference& parent,
                                               const StateChangedHandler& handler, Kind kind) {
    // Arguments and parent are checked before the widget is made, so these failures have nothing
    // to undo. Either a key or a layout is enough.
    if (!facadeKey.has_value() && !facade.Exists()) throw InvalidFacadeArguments();
    RecordPtr parentRecord;
    if (!parent.IsNone()) {
        parentRecord = FindHeld(parent);
        // A parent that has begun to close is refused like one that is gone, so no child joins a
        // tree on its way out. A none reference skips this and makes a widget without a parent.
        if (!parentRecord || parentRecord->CloseBegun) throw InvalidParentException(requested.Type());
    }
    std::shared_ptr<IUIWidget> widget;
    // A throwing constructor, a null result and a wrong class all reach the caller as one
    // exception type with the cause inside. It names the requested class, which may differ from
    // widgetType, for example when that is a class derived from it.
    try {
        widget = widgetType.Create();
        if (!widget) {
            throw Engine::Exception("The widget class " + ClassName(widgetType.Type()) +
                                    " is abstract or has no parameterless constructor.");
        }
        if (!requested.IsInstance(*widget)) {
            throw Orvelt::MVVM::InvalidCastException("A widget of class " + ClassName(widgetType.Type()) +
                                                     " is not a " + ClassName(requested.Type()) + ".");
        }
    } catch (...) {
        throw UIWidgetCreationException(requested.Type(), std::current_exception());
    }
    // The kind is checked before the widget is registered, so a refused one leaves no trace.
    const bool embedded = dynamic_cast<IEmbeddedWidget*>(widget.get()) != nullptr;
    if (kind == Kind::NotEmbedded && embedded) throw EmbeddedWidgetCreationException();
    if (kind == Kind::Embedded && !embedded) throw WidgetCreationException();

    auto record = std::make_shared<WidgetRecord>();
    record->Widget = widget;
    // The reference is made once and serves as the table key. A second UIReference made from the
    // same widget would have a new identity and would not be found.
    record->Reference = UIReference(widget);
    record->RequestedType = &requested.Type();
    record->HasParent = parentRecord != nullptr;
    record->Parent = parentRecord;
    _widgets.emplace(record->Reference, record);
    try {
        widget->AddStateChangedHandler(handler);
    } catch (...) {
        // Takes the registration back if the handler can't be added. The parent is linked only
        // after this point, so its child list needs no repair.
        _widgets.erase(record->Reference);
        throw UIWidgetCreationException(requested.Type(), std::current_exception());
    }
    if (parentRecord) {
        parentRecord->Children.push_back(record);
        // A child made while its parent is still assembling goes on a second list and is marked,
        // which tells it apart from one added later.
        if (parentRecord->Assembling) {
            parentRecord->AwaitedChildren.push_back(record);
            record->ObservedByParent = true;
        }
    }
    return record;
}

// Makes and checks a widget like CreateInternal but registers nothing, so a failure needs no
// clean-up. Whatever goes wrong inside the try comes out as IncompatibleParametersException.
std::shared_ptr<IUIWidget> UIService::MakeForCreate(const WidgetClass& viewLogicType, const WidgetClass& requested,
                                                    const ViewModelPtr& viewModel,
                                                    const Engine::ObjectRef<Orvelt::MVVM::Layout>& layout) {
    try {
        std::shared_ptr<IUIWidget> made = viewLogicType.Create();
        if (!made) {
            throw Engine::Exception("The widget class " + ClassName(viewLogicType.Type()) +
                                    " is abstract or has no parameterless constructor.");
        }
        if (!requested.IsInstance(*made)) {
            throw Orvelt::MVVM::InvalidCastException("A widget of class " + ClassName(viewLogicType.Type()) +
                                                     " is not a " + ClassName(requested.Type()) + ".");
        }
        return made;
    } catch (...) {
        // Layout and view model may both be missing, so the pointers are tested before typeid
        // dereferences them, and "null" is reported in place of a class name.
        const Orvelt::MVVM::Layout* facade = layout.TryGet();
        throw Orvelt::MVVM::IncompatibleParametersException(
            ClassName(viewLogicType.Type()), facade != nullptr ? ClassName(typeid(*facade)) : "null",
            viewModel ? ClassName(typeid(*viewModel)) : "null", std::current_exception());
    }
}

// ---- Transitions ----

Engine::Task<> UIService::BeginTransition(std::shared_ptr<IUIWidget> widget, std::optional<UIWidgetState> state,
                                          Transition transition, bool animated) {
    // The state is set first, so the transition already runs under the new one; without a value
    // the widget keeps its state. The widget is a by-value shared pointer, so the coroutine itself
    // keeps it alive while it waits.
    if (state.has_value()) widget->SetCurrentState(*state);
    co_await ((*widget).*transition)(animated);
}

Engine::Task<> UIService::RunTransitions(const TreeWalk& walk, std::optional<UIWidgetState> state,
                                         Transition transition, bool animated) {
    // One task per widget, parents before their children, all awaited together. Transitions of
    // 0.2, 0.5 and 0.3 seconds take about 0.5 in total, not 1.0. The walk is taken by reference,
    // so the caller has to keep it alive while this runs.
    std::vector<Engine::Task<>> transitions;
    transitions.reserve(walk.PreOrder.size());
    for (const RecordPtr& each : walk.PreOrder) {
        transitions.push_back(BeginTransition(each->Widget, state, transition, animated));
    }
    co_await Engine::WhenAll(std::move(transitions));
}

// ---- State handlers by reference ----

void UIService::AddEventHandler(const UIReference& reference, const StateChangedHandler& handler) {
    // A reference that is none or no longer held is ignored without an error; RemoveEventHandler
    // does the same.
    if (const RecordPtr record = FindHeld(reference)) record->Widget->AddStateChangedHandler(handler);
}

void UIService::RemoveEventHandler(const UIReference& reference, const StateChangedHandler& handler) {
    if (const RecordPtr record = FindHeld(reference)) record->Widget->RemoveStateChangedHandler(handler);
}

// ---- The pool ----

Orvelt::Pooling::PoolInfo UIService::PoolInfo() { return _poolWarmer->PoolInfo(); }

Engine::Task<Orvelt::Pooling::PoolInfo> UIService::PreWarmPool(Orvelt::Pooling::PoolWarmingParameters keyCapacityPairs,
                                                               Orvelt::Pooling::ProgressReceiver progress) {
    // Returns the warmer's own task without awaiting it, so no coroutine of the service is
    // involved. The two ReleasePool overloads work the same way.
    return _poolWarmer->PreWarmPool(std::move(keyCapacityPairs), std::move(progress));
}

Engine::Task<Orvelt::Pooling::PoolInfo> UIService::ReleasePool(Orvelt::Pooling::PoolWarmingParameters keyCapacityPairs,
                                                               Orvelt::Pooling::ProgressReceiver progress) {
    return _poolWarmer->ReleasePool(std::move(keyCapacityPairs), std::move(progress));
}

Engine::Task<Orvelt::Pooling::PoolInfo> UIService::ReleasePool(std::optional<std::vector<std::string>> keys,
                                                               Orvelt::Pooling::ProgressReceiver progress) {
    return _poolWarmer->ReleasePool(std::move(keys), std::move(progress));
}

// ---- Handlers ----

void UIService::AddClosingHandlers(WidgetRecord& record) {
    IUIWidget& widget = *record.Widget;
    // An id of 0 means not subscribed, so repeated calls add each handler only once.
    if (record.ConditionHandler == 0) {
        record.ConditionHandler = widget.OnClosingConditionFired().Add(
            [this](ClosingCondition& condition) { HandleClosingCondition(condition); });
    }
    if (record.RequestHandler == 0) {
        record.RequestHandler = widget.OnClosingRequested().Add(
            [this](IUIWidget& requester, bool animated) { HandleClosingRequest(requester, animated); });
    }
}

void UIService::AddClickHandler(WidgetRecord& record) {
    if (record.ClickHandler != 0) return;
    record.ClickHandler = record.Widget->OnPointerClickDetected().Add(
        [this](IUIWidget& container, const Engine::UI::PointerEventData& eventData) {
            HandleWidgetClickDetected(container, eventData);
        });
}

void UIService::RemoveHandlers(WidgetRecord& record) {
    IUIWidget& widget = *record.Widget;
    // std::exchange hands the id over and leaves 0 in the record, the value on which the Add
    // functions above subscribe afresh.
    widget.OnClosingConditionFired().Remove(std::exchange(record.ConditionHandler, 0));
    widget.OnClosingRequested().Remove(std::exchange(record.RequestHandler, 0));
    widget.OnPointerClickDetected().Remove(std::exchange(record.ClickHandler, 0));
}

void UIService::HandleClosingCondition(ClosingCondition& condition) {
    const RecordPtr record = FindHeld(condition.Reference());
    if (!record) return;
    // A close asked for while the widget is opening is not started here; only its animated flag is
    // noted on the record. A later request overwrites it: true followed by false leaves false.
    // Before the opening starts, after it completes or once closing has begun, the call goes
    // straight to Close.
    if (record->OpenStarted && !record->OpenCompleted && !record->CloseBegun) {
        record->CloseWhenOpened = condition.Animated();
        return;
    }
    Close(condition.Reference(), condition.Animated());
}

void UIService::HandleClosingRequest(IUIWidget& widget, bool animated) {
    // The requester passes itself and not a reference, so its record is looked up through the
    // widget; after that the rule is the same as for conditions.
    const RecordPtr record = RecordOf(widget);
    if (!record) return;
    if (record->OpenStarted && !record->OpenCompleted && !record->CloseBegun) {
        record->CloseWhenOpened = animated;
        return;
    }
    Close(record->Reference, animated);
}

void UIService::HandleWidgetClickDetected(IUIWidget& container, const Engine::UI::PointerEventData& eventData) {
    // Listeners get the widget's reference and not the widget, so holding on to it does not keep
    // the widget alive.
    _onClickDetected.Raise(container.Reference(), eventData);
}

void UIService::HandleRootClickDetected(const Engine::UI::PointerEventData& eventData) {
    _onRootClickDetected.Raise(eventData);
}

// ---- Tables and walks ----

UIService::RecordPtr UIService::FindHeld(const UIReference& reference) const {
    // A none reference has no identity and names no widget, so the table is not searched. The
    // result shares ownership, so the record stays valid for the caller even if the table drops it
    // meanwhile.
    if (reference.IsNone()) return nullptr;
    const auto found = _widgets.find(reference);
    return found != _widgets.end() ? found->second : nullptr;
}

UIService::RecordPtr UIService::RecordOf(const IUIWidget& widget) const { return FindHeld(widget.Reference()); }

// For a root A with children B and D, where B has a child C, PreOrder is A, B, C, D and PostOrder
// is C, B, D, A. If a closing list is given and B has begun to close, B goes there and both orders
// hold only A and D. The root itself is not tested.
UIService::TreeWalk UIService::Walk(const RecordPtr& root, std::vector<RecordPtr>* closing) const {
    TreeWalk walk;
    Collect(root, walk, closing);
    return walk;
}

void UIService::Collect(const RecordPtr& record, TreeWalk& walk, std::vector<RecordPtr>* closing) const {
    walk.PreOrder.push_back(record);
    // A copy: hooks run later may change the live list.
    const std::vector<std::shared_ptr<IUIWidget>> children = record->Widget->Children();
    for (const std::shared_ptr<IUIWidget>& child : children) {
        const RecordPtr childRecord = RecordOf(*child);
        // A child the service no longer holds is left out together with everything below it.
        if (!childRecord) continue;
        // Without a closing list, children that are closing are walked like the others.
        if (closing != nullptr && childRecord->CloseBegun) {
            closing->push_back(childRecord);
            continue;
        }
        Collect(childRecord, walk, closing);
    }
    walk.PostOrder.push_back(record);
}

void UIService::ForgetRecord(WidgetRecord& record) {
    // The flag makes a second call do nothing. The caller must hold its own RecordPtr, because the
    // erasures below drop the tables' shares while the record is still in use.
    if (record.Forgotten) return;
    record.Forgotten = true;
    _widgets.erase(record.Reference);
    if (record.InRootTable) {
        std::erase_if(_rootWidgets, [&](const RecordPtr& root) { return root.get() == &record; });
        record.InRootTable = false;
    }
}

// Returns a copy, so a caller can loop over the roots while ForgetRecord takes entries out of the
// live list, which would invalidate iterators into it.
std::vector<UIService::RecordPtr> UIService::RootSnapshot() const { return _rootWidgets; }

}  // namespace Orvelt::UISystem

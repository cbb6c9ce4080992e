#include "framework/ui/UIService.h"

#include <algorithm>
#include <typeinfo>

#include "engine/tasks/Awaitables.h"
#include "engine/tasks/CompletionSource.h"
#include "engine/tasks/FireAndForget.h"
#include "engine/types/TypeName.h"
#include "framework/mvvm/CastErrors.h"
#include "framework/ui/ClosingCondition.h"
#include "framework/ui/UIExceptions.h"
#include "framework/ui/UIServiceAssistants.h"
#include "framework/ui/WidgetCreationContext.h"
#include "framework/ui/WidgetMarkers.h"

namespace Orvelt::UISystem {

// What the service knows of one widget it made, from creation until its tree has closed.
struct UIService::WidgetRecord {
    std::shared_ptr<IUIWidget> Widget;
    UIReference Reference;
    // The widget class asked for (named in failures).
    const std::type_info* RequestedType = nullptr;
    bool HasParent = false;
    std::weak_ptr<WidgetRecord> Parent;
    // Every widget created under this one, registered or not yet.
    std::vector<std::weak_ptr<WidgetRecord>> Children;

    // From creation until Created (or a failed assembly).
    bool Assembling = true;
    // Children started while this widget assembled: it is Created only after all of them.
    std::vector<RecordPtr> AwaitedChildren;
    // A parent's assembly waits for (and reports) this widget's assembly.
    bool ObservedByParent = false;
    Engine::CompletionSource<> Assembled;
    bool InRootTable = false;
    bool RegisteredUnderParent = false;
    // The layout fetched by key (of whatever class it turned out to be), given back on close.
    Engine::ObjectRef<Orvelt::MVVM::Layout> FetchedLayout;
    Engine::ObjectRef<UILayout> Layout;
    bool LayoutWasActive = true;

    bool OpenStarted = false;
    bool Initialized = false;
    bool OpenCompleted = false;
    // Set when a closing condition or request came while the widget was opening: the animated
    // flag to close it with once the opening has completed.
    std::optional<bool> CloseWhenOpened;
    Engine::EventHandlerId ConditionHandler = 0;
    Engine::EventHandlerId RequestHandler = 0;
    Engine::EventHandlerId ClickHandler = 0;

    bool CloseBegun = false;
    // Completes when the widget's close has finished (whatever its outcome).
    Engine::CompletionSource<> Closed;
    // The widget has left the tables (closed, torn down, or the service is gone).
    bool Forgotten = false;
};

namespace {

std::string ClassName(const std::type_info& type) { return Engine::DottedTypeName(type); }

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
    if (!_layoutFactory) throw Engine::Exception("UIService needs a layout factory.");
    if (!_poolWarmer) throw Engine::Exception("UIService needs a pool warmer.");
    for (UIClickPanel* panel : {&canvasHolder.ClickPanel(), &canvasHolder.BackgroundFader().ClickPanel()}) {
        const Engine::EventHandlerId id = panel->OnPointerClickDetected.Add(
            [this](const Engine::UI::PointerEventData& eventData) { HandleRootClickDetected(eventData); });
        _rootClickHandlers.emplace_back(Engine::ObjectRef<UIClickPanel>(panel), id);
    }
    canvasHolder.BackgroundFader().SetBlockRayCaster(false);
}

UIService::~UIService() {  // NOLINT(bugprone-exception-escape): see the declaration
    _gone.Cancel();
    for (auto& [panel, id] : _rootClickHandlers) {
        if (UIClickPanel* found = panel.TryGet()) found->OnPointerClickDetected.Remove(id);
    }
    std::unordered_map<UIReference, RecordPtr> widgets = std::move(_widgets);
    _widgets.clear();
    _rootWidgets.clear();
    for (auto& [reference, record] : widgets) {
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
    if (!facadeKey.has_value() && !facade.Exists()) throw InvalidFacadeArguments();
    RecordPtr parentRecord;
    if (!parent.IsNone()) {
        parentRecord = FindHeld(parent);
        if (!parentRecord || parentRecord->CloseBegun) throw InvalidParentException(requested.Type());
    }
    std::shared_ptr<IUIWidget> widget;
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
    record->Reference = UIReference(widget);
    record->RequestedType = &requested.Type();
    record->HasParent = parentRecord != nullptr;
    record->Parent = parentRecord;
    _widgets.emplace(record->Reference, record);
    try {
        widget->AddStateChangedHandler(handler);
    } catch (...) {
        _widgets.erase(record->Reference);
        throw UIWidgetCreationException(requested.Type(), std::current_exception());
    }
    if (parentRecord) {
        parentRecord->Children.push_back(record);
        if (parentRecord->Assembling) {
            parentRecord->AwaitedChildren.push_back(record);
            record->ObservedByParent = true;
        }
    }
    return record;
}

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
        const Orvelt::MVVM::Layout* facade = layout.TryGet();
        throw Orvelt::MVVM::IncompatibleParametersException(
            ClassName(viewLogicType.Type()), facade != nullptr ? ClassName(typeid(*facade)) : "null",
            viewModel ? ClassName(typeid(*viewModel)) : "null", std::current_exception());
    }
}

Engine::Task<> UIService::AssembleWidget(RecordPtr record, AssemblyArguments arguments) {
    const Engine::CancellationToken serviceGone = _gone.Token();
    std::exception_ptr failure;
    try {
        Engine::ObjectRef<UILayout> layout = arguments.Facade;
        if (!layout.Exists()) {
            Engine::ObjectRef<Orvelt::MVVM::Layout> fetched = co_await _layoutFactory->Get(*arguments.FacadeKey);
            if (serviceGone.IsCancellationRequested()) co_return;
            record->FetchedLayout = fetched;
            if (record->Forgotten || record->CloseBegun) {
                // Closed while its layout was on its way.
                AbandonAssembly(*record);
                co_return;
            }
            auto* typed = dynamic_cast<UILayout*>(fetched.TryGet());
            if (typed == nullptr) {
                const Orvelt::MVVM::Layout* got = fetched.TryGet();
                throw Orvelt::MVVM::InvalidCastException(
                    "The layout for key '" + *arguments.FacadeKey + "' is " +
                    (got != nullptr ? "a " + ClassName(typeid(*got)) : std::string("none")) + ", not a " +
                    ClassName(typeid(UILayout)) + ".");
            }
            layout = Engine::ObjectRef<UILayout>(typed);
        }
        record->Layout = layout;
        record->LayoutWasActive = layout->GetGameObject().ActiveSelf();

        IUIWidget& widget = *record->Widget;
        OptionsPtr options = arguments.Options ? arguments.Options : widget.DefaultOptions();
        RecordPtr parent = record->Parent.lock();
        if (record->HasParent && (!parent || parent->Forgotten || parent->CloseBegun)) {
            // The parent went while this child's layout was on its way: the child goes with it.
            AbandonAssembly(*record);
            co_return;
        }
        widget.Construct(WidgetCreationContext(record->Reference, this, this, options, layout, arguments.ViewModel,
                                               arguments.MountAt, parent ? parent->Widget : nullptr));
        if (parent) {
            parent->Widget->RegisterChildren(record->Widget);
            record->RegisteredUnderParent = true;
        } else {
            _rootWidgets.push_back(record);
            record->InRootTable = true;
        }
        widget.AssembleChildWidgets();

        // Every child started here, also one whose layout comes later; the first failure wins
        // once all have finished, so no child is still on its way when the tree is torn down.
        std::exception_ptr childFailure;
        for (std::size_t i = 0; i < record->AwaitedChildren.size(); ++i) {
            const RecordPtr child = record->AwaitedChildren[i];
            try {
                co_await child->Assembled.Task();
            } catch (...) {
                if (!childFailure) childFailure = std::current_exception();
            }
            if (serviceGone.IsCancellationRequested()) co_return;
        }
        record->Assembling = false;
        if (childFailure) std::rethrow_exception(childFailure);
        if (record->Forgotten) co_return;
        widget.SetCurrentState(UIWidgetState::Created);
        record->Assembled.TrySetResult();
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure && !serviceGone.IsCancellationRequested()) {
        record->Assembling = false;
        TearDown(record);
        record->Assembled.TrySetException(failure);
    }
}

void UIService::AbandonAssembly(WidgetRecord& record) {
    record.Assembling = false;
    ForgetRecord(record);
    if (record.FetchedLayout.Exists()) _layoutFactory->Release(std::exchange(record.FetchedLayout, {}));
    record.Assembled.TrySetResult();
    record.Closed.TrySetResult();
}

Engine::Task<> UIService::CompleteWhenAssembled(RecordPtr record) { co_await record->Assembled.Task(); }

// ---- Opening ----

UIReference UIService::OpenWidget(const WidgetClass& widgetType, ViewModelPtr viewModel,
                                  std::optional<std::string> facadeKey, UIReference parent, OptionsPtr options,
                                  StateChangedHandler handler) {
    RecordPtr record = CreateInternal(widgetType, widgetType, facadeKey, {}, parent, handler, Kind::NotEmbedded);
    Engine::Forget(
        AssembleAndOpen(record, {std::move(viewModel), std::move(facadeKey), {}, {}, std::move(options)}, true));
    return record->Reference;
}

Engine::Task<UIReference> UIService::OpenWidgetAsync(const WidgetClass& widgetType, ViewModelPtr viewModel,
                                                     std::optional<std::string> facadeKey, UIReference parent,
                                                     OptionsPtr options, StateChangedHandler handler) {
    RecordPtr record = CreateInternal(widgetType, widgetType, facadeKey, {}, parent, handler, Kind::NotEmbedded);
    // A named local: GCC 12 destroys a temporary made inside a co_await expression twice.
    AssemblyArguments arguments{std::move(viewModel), std::move(facadeKey), {}, {}, std::move(options)};
    co_await AssembleAndOpen(record, std::move(arguments), false);
    co_return record->Reference;
}

std::shared_ptr<IUIWidget> UIService::CreateEmbedded(const WidgetClass& requested, const WidgetClass& widgetType,
                                                     ViewModelPtr viewModel, std::optional<std::string> facadeKey,
                                                     Engine::ObjectRef<UILayout> facade, UIReference parent,
                                                     MountPoint parenTransform, OptionsPtr options,
                                                     StateChangedHandler handler) {
    RecordPtr record = CreateInternal(requested, widgetType, facadeKey, facade, parent, handler, Kind::Embedded);
    Engine::Forget(AssembleWidget(record, {std::move(viewModel), std::move(facadeKey), std::move(facade),
                                           std::move(parenTransform), std::move(options)}));
    // A parent that is assembling waits for this one and reports its failure; otherwise
    // nobody would hear of it.
    if (!record->ObservedByParent) Engine::Forget(CompleteWhenAssembled(record));
    return record->Widget;
}

std::shared_ptr<IUIWidget> UIService::OpenEmbedded(const WidgetClass& requested, const WidgetClass& widgetType,
                                                   ViewModelPtr viewModel, std::optional<std::string> facadeKey,
                                                   Engine::ObjectRef<UILayout> facade, UIReference parent,
                                                   MountPoint parenTransform, OptionsPtr options,
                                                   StateChangedHandler handler) {
    RecordPtr record = CreateInternal(requested, widgetType, facadeKey, facade, parent, handler, Kind::Embedded);
    Engine::Forget(AssembleAndOpen(
        record,
        {std::move(viewModel), std::move(facadeKey), std::move(facade), std::move(parenTransform), std::move(options)},
        true));
    return record->Widget;
}

Engine::Task<std::shared_ptr<IUIWidget>> UIService::OpenEmbeddedAsync(
    const WidgetClass& requested, const WidgetClass& widgetType, ViewModelPtr viewModel,
    std::optional<std::string> facadeKey, Engine::ObjectRef<UILayout> facade, UIReference parent,
    MountPoint parenTransform, OptionsPtr options, StateChangedHandler handler) {
    RecordPtr record = CreateInternal(requested, widgetType, facadeKey, facade, parent, handler, Kind::Embedded);
    AssemblyArguments arguments{std::move(viewModel), std::move(facadeKey), std::move(facade),
                                std::move(parenTransform), std::move(options)};
    co_await AssembleAndOpen(record, std::move(arguments), false);
    co_return record->Widget;
}

Engine::Task<> UIService::AssembleAndOpen(RecordPtr record, AssemblyArguments arguments, bool quietWhenObserved) {
    // The assembly never fails its own task: it records its outcome for whoever waits on it.
    Engine::Forget(AssembleWidget(record, std::move(arguments)));
    co_await OpenInternalAsync(record, quietWhenObserved);
}

Engine::Task<> UIService::OpenInternalAsync(RecordPtr record, bool quietWhenObserved) {
    const Engine::CancellationToken serviceGone = _gone.Token();
    {
        std::exception_ptr failure;
        try {
            co_await record->Assembled.Task();
        } catch (...) {
            failure = std::current_exception();
        }
        if (serviceGone.IsCancellationRequested()) co_return;
        if (failure) {
            // The parent whose assembly took this one in fails with it and reports it.
            if (quietWhenObserved && record->ObservedByParent) co_return;
            std::rethrow_exception(failure);
        }
    }
    if (record->Forgotten || record->CloseBegun) co_return;
    IUIWidget& widget = *record->Widget;
    widget.SetCurrentState(UIWidgetState::Opening);

    if (record->HasParent) {
        std::shared_ptr<IUIWidget> parent = widget.Parent();
        if (!parent) co_return;
        if (parent->State() == UIWidgetState::Opening) {
            TearDown(record);
            throw InvalidOpening();
        }
        // Only the tasks are held while waiting, not the parent: a parent closed before it ever
        // opens goes, and its signals fail these waits.
        Engine::Task<> opened = parent->AwaitOpened();
        parent.reset();
        bool parentGone = false;
        try {
            co_await opened;
            if (!serviceGone.IsCancellationRequested() && !record->Forgotten && !record->CloseBegun) {
                if (std::shared_ptr<IUIWidget> shown = widget.Parent()) {
                    Engine::Task<> showed = shown->AwaitShowed();
                    shown.reset();
                    co_await showed;
                } else {
                    parentGone = true;
                }
            }
        } catch (...) {
            parentGone = true;
        }
        if (serviceGone.IsCancellationRequested() || parentGone || record->Forgotten || record->CloseBegun) co_return;
    }
    // A child opened while its parent assembled is part of the parent's tree, which has opened
    // it by now.
    if (record->OpenStarted) co_return;

    const TreeWalk walk = Walk(record);
    for (const RecordPtr& each : walk.PreOrder) each->OpenStarted = true;
    std::exception_ptr failure;
    try {
        for (const RecordPtr& each : walk.PreOrder) {
            _assistant->Mount(*each->Widget);
            _assistant->AssistPreOpening(*each->Widget);
        }
        for (const RecordPtr& each : walk.PostOrder) {
            each->Widget->Initialize();
            each->Initialized = true;
        }
        // Conditions and requests are heard from here on, so one that fires while the tree is
        // still opening is kept until its widget has opened.
        for (const RecordPtr& each : walk.PreOrder) AddClosingHandlers(*each);
        co_await RunTransitions(walk, UIWidgetState::Opening, &IUIWidget::Open, true);
        if (serviceGone.IsCancellationRequested()) co_return;
        for (const RecordPtr& each : walk.PostOrder) {
            // A close that began meanwhile has taken the widget over.
            if (each->CloseBegun || each->Forgotten) continue;
            _assistant->AssistAfterOpening(*each->Widget);
            AddClickHandler(*each);
            each->OpenCompleted = true;
            each->Widget->SetCurrentState(UIWidgetState::Open);
        }
    } catch (...) {
        failure = std::current_exception();
    }
    if (serviceGone.IsCancellationRequested()) co_return;
    if (failure) {
        if (record->CloseBegun || record->Forgotten) co_return;
        TearDown(record);
        throw UIWidgetOpeningException(failure);
    }
    CloseWhenOpened(walk);
}

void UIService::CloseWhenOpened(const TreeWalk& walk) {
    for (const RecordPtr& each : walk.PostOrder) {
        if (each->CloseWhenOpened.has_value() && !each->CloseBegun && !each->Forgotten) {
            Close(each->Reference, *each->CloseWhenOpened);
        }
    }
}

Engine::Task<> UIService::BeginTransition(std::shared_ptr<IUIWidget> widget, std::optional<UIWidgetState> state,
                                          Transition transition, bool animated) {
    if (state.has_value()) widget->SetCurrentState(*state);
    co_await ((*widget).*transition)(animated);
}

Engine::Task<> UIService::RunTransitions(const TreeWalk& walk, std::optional<UIWidgetState> state,
                                         Transition transition, bool animated) {
    std::vector<Engine::Task<>> transitions;
    transitions.reserve(walk.PreOrder.size());
    for (const RecordPtr& each : walk.PreOrder) {
        transitions.push_back(BeginTransition(each->Widget, state, transition, animated));
    }
    co_await Engine::WhenAll(std::move(transitions));
}

// ---- Closing ----

void UIService::Close(const UIReference& reference, bool animated) {
    const RecordPtr record = FindHeld(reference);
    if (!record || record->CloseBegun) return;
    Engine::Forget(CloseInternal(record, animated));
}

Engine::Task<> UIService::CloseAsync(UIReference reference, bool animated) {
    const RecordPtr record = FindHeld(reference);
    if (!record) throw InvalidUIReferenceAccessException();
    if (record->CloseBegun) {
        co_await record->Closed.Task();
        co_return;
    }
    co_await CloseInternal(record, animated);
}

void UIService::CloseAll() {
    for (const RecordPtr& root : RootSnapshot()) Close(root->Reference, false);
}

Engine::Task<> UIService::CloseAllAsync() {
    const Engine::CancellationToken serviceGone = _gone.Token();
    for (const RecordPtr& root : RootSnapshot()) {
        if (serviceGone.IsCancellationRequested()) co_return;
        if (root->Forgotten) continue;
        if (root->CloseBegun) {
            co_await root->Closed.Task();
        } else {
            co_await CloseInternal(root, false);
        }
    }
}

Engine::Task<> UIService::CloseInternal(RecordPtr record, bool animated) {
    const Engine::CancellationToken serviceGone = _gone.Token();
    record->CloseBegun = true;
    if (record->Assembling) {
        // Still being built: close the tree once it stands (a failed assembly has already
        // taken it down).
        try {
            co_await record->Assembled.Task();
        } catch (...) {
        }
        if (serviceGone.IsCancellationRequested()) co_return;
        if (record->Forgotten) {
            record->Closed.TrySetResult();
            co_return;
        }
    }
    std::vector<RecordPtr> closing;
    const TreeWalk walk = Walk(record, &closing);
    for (const RecordPtr& each : walk.PreOrder) each->CloseBegun = true;
    const std::type_info& type = typeid(*record->Widget);

    std::exception_ptr failure;
    try {
        for (const RecordPtr& each : walk.PreOrder) _assistant->AssistPreClosing(*each->Widget);
        co_await RunTransitions(walk, UIWidgetState::Closing, &IUIWidget::Close, animated);
    } catch (...) {
        failure = std::make_exception_ptr(UIWidgetClosingException(type, std::current_exception()));
    }
    if (serviceGone.IsCancellationRequested()) co_return;
    // Subtrees that were closing by themselves finish before this tree lets go.
    for (const RecordPtr& other : closing) {
        co_await other->Closed.Task();
        if (serviceGone.IsCancellationRequested()) co_return;
    }

    // Every step runs for every widget, whatever failed before it.
    std::exception_ptr deInitFailure;
    auto step = [&deInitFailure](auto&& action) {
        try {
            action();
        } catch (...) {
            if (!deInitFailure) deInitFailure = std::current_exception();
        }
    };
    for (const RecordPtr& each : walk.PostOrder) {
        step([&] { _assistant->AssistAfterClosing(*each->Widget); });
        RemoveHandlers(*each);
        step([&] { each->Widget->SetCurrentState(UIWidgetState::Closed); });
    }
    for (const RecordPtr& each : walk.PreOrder) {
        if (!each->Initialized) continue;
        each->Initialized = false;
        step([&] { each->Widget->DeInitialize(); });
    }
    if (record->RegisteredUnderParent) {
        if (const std::shared_ptr<IUIWidget> parent = record->Widget->Parent()) {
            step([&] { parent->UnregisterChildren(record->Widget); });
        }
        record->RegisteredUnderParent = false;
    }
    if (std::exception_ptr releaseFailure = RestoreAndRelease(walk.PreOrder); releaseFailure && !deInitFailure) {
        deInitFailure = releaseFailure;
    }
    for (const RecordPtr& each : walk.PreOrder) each->Closed.TrySetResult();
    if (!failure && deInitFailure) {
        failure = std::make_exception_ptr(UIWidgetDeInitializationException(type, deInitFailure));
    }
    if (failure) std::rethrow_exception(failure);
}

std::exception_ptr UIService::RestoreAndRelease(const std::vector<RecordPtr>& records) {
    std::exception_ptr firstFailure;
    auto attempt = [&firstFailure](auto&& action) {
        try {
            action();
        } catch (...) {
            if (!firstFailure) firstFailure = std::current_exception();
        }
    };
    // A hidden widget's layout (or a part of its parent's layout) would otherwise serve the
    // next widget of its key hidden.
    for (const RecordPtr& each : records) {
        if (UILayout* layout = each->Layout.TryGet()) {
            attempt([&] { layout->GetGameObject().SetActive(each->LayoutWasActive); });
        }
    }
    for (const RecordPtr& each : records) {
        ForgetRecord(*each);
        if (each->FetchedLayout.IsEmpty()) continue;
        attempt([&] { _layoutFactory->Release(std::exchange(each->FetchedLayout, {})); });
    }
    return firstFailure;
}

void UIService::TearDown(const RecordPtr& record) {
    // The widget and everything created under it that is still registered.
    std::vector<RecordPtr> records;
    std::vector<RecordPtr> pending{record};
    while (!pending.empty()) {
        RecordPtr each = pending.back();
        pending.pop_back();
        if (each->Forgotten) continue;
        records.push_back(each);
        for (const auto& child : each->Children) {
            if (RecordPtr found = child.lock()) pending.push_back(found);
        }
    }
    // Best effort: the failure that brought us here is what gets reported.
    for (const RecordPtr& each : records) {
        RemoveHandlers(*each);
        if (each->Initialized) {
            each->Initialized = false;
            try {
                each->Widget->DeInitialize();
            } catch (...) {
            }
        }
    }
    if (record->RegisteredUnderParent) {
        try {
            if (const std::shared_ptr<IUIWidget> parent = record->Widget->Parent()) {
                parent->UnregisterChildren(record->Widget);
            }
        } catch (...) {
        }
        record->RegisteredUnderParent = false;
    }
    (void)RestoreAndRelease(records);
    for (const RecordPtr& each : records) each->Closed.TrySetResult();
}

// ---- Showing and hiding ----

void UIService::Show(const UIReference& reference, bool animated) {
    const RecordPtr record = FindHeld(reference);
    if (!record || record->CloseBegun) return;
    Engine::Forget(ShowInternal(record, animated));
}

void UIService::Hide(const UIReference& reference, bool animated) {
    const RecordPtr record = FindHeld(reference);
    if (!record || record->CloseBegun) return;
    Engine::Forget(HideInternal(record, animated));
}

Engine::Task<> UIService::ShowAsync(UIReference reference, bool animated) {
    const RecordPtr record = FindHeld(reference);
    if (!record) throw InvalidUIReferenceAccessException();
    if (record->CloseBegun) co_return;
    co_await ShowInternal(record, animated);
}

Engine::Task<> UIService::HideAsync(UIReference reference, bool animated) {
    const RecordPtr record = FindHeld(reference);
    if (!record) throw InvalidUIReferenceAccessException();
    if (record->CloseBegun) co_return;
    co_await HideInternal(record, animated);
}

Engine::Task<> UIService::ShowInternal(RecordPtr record, bool animated) {
    return ToggleInternal(std::move(record), animated,
                          {UIWidgetState::Showing, &Assistant::AssistPreShowing, &IUIWidget::Show,
                           &Assistant::AssistAfterShowing, UIWidgetState::Open});
}

Engine::Task<> UIService::HideInternal(RecordPtr record, bool animated) {
    return ToggleInternal(std::move(record), animated,
                          {UIWidgetState::Hiding, &Assistant::AssistPreHiding, &IUIWidget::Hide,
                           &Assistant::AssistAfterHiding, UIWidgetState::Hidden});
}

Engine::Task<> UIService::ToggleInternal(RecordPtr record, bool animated, Toggle toggle) {
    const Engine::CancellationToken serviceGone = _gone.Token();
    const TreeWalk walk = Walk(record);
    for (const RecordPtr& each : walk.PreOrder) {
        each->Widget->SetCurrentState(toggle.Starting);
        ((*_assistant).*toggle.PreHook)(*each->Widget);
    }
    co_await RunTransitions(walk, std::nullopt, toggle.Play, animated);
    if (serviceGone.IsCancellationRequested()) co_return;
    for (const RecordPtr& each : walk.PostOrder) {
        if (each->CloseBegun || each->Forgotten) continue;
        ((*_assistant).*toggle.AfterHook)(*each->Widget);
        each->Widget->SetCurrentState(toggle.Finished);
    }
}

void UIService::HideActiveWidgets() {
    for (const RecordPtr& root : RootSnapshot()) Hide(root->Reference, false);
}

void UIService::ShowActiveWidgets() {
    for (const RecordPtr& root : RootSnapshot()) Show(root->Reference, false);
}

// ---- State handlers by reference ----

void UIService::AddEventHandler(const UIReference& reference, const StateChangedHandler& handler) {
    if (const RecordPtr record = FindHeld(reference)) record->Widget->AddStateChangedHandler(handler);
}

void UIService::RemoveEventHandler(const UIReference& reference, const StateChangedHandler& handler) {
    if (const RecordPtr record = FindHeld(reference)) record->Widget->RemoveStateChangedHandler(handler);
}

// ---- The pool ----

Orvelt::Pooling::PoolInfo UIService::PoolInfo() { return _poolWarmer->PoolInfo(); }

Engine::Task<Orvelt::Pooling::PoolInfo> UIService::PreWarmPool(Orvelt::Pooling::PoolWarmingParameters keyCapacityPairs,
                                                               Orvelt::Pooling::ProgressReceiver progress) {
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
    widget.OnClosingConditionFired().Remove(std::exchange(record.ConditionHandler, 0));
    widget.OnClosingRequested().Remove(std::exchange(record.RequestHandler, 0));
    widget.OnPointerClickDetected().Remove(std::exchange(record.ClickHandler, 0));
}

void UIService::HandleClosingCondition(ClosingCondition& condition) {
    const RecordPtr record = FindHeld(condition.Reference());
    if (!record) return;
    if (record->OpenStarted && !record->OpenCompleted && !record->CloseBegun) {
        record->CloseWhenOpened = condition.Animated();
        return;
    }
    Close(condition.Reference(), condition.Animated());
}

void UIService::HandleClosingRequest(IUIWidget& widget, bool animated) {
    const RecordPtr record = RecordOf(widget);
    if (!record) return;
    if (record->OpenStarted && !record->OpenCompleted && !record->CloseBegun) {
        record->CloseWhenOpened = animated;
        return;
    }
    Close(record->Reference, animated);
}

void UIService::HandleWidgetClickDetected(IUIWidget& container, const Engine::UI::PointerEventData& eventData) {
    _onClickDetected.Raise(container.Reference(), eventData);
}

void UIService::HandleRootClickDetected(const Engine::UI::PointerEventData& eventData) {
    _onRootClickDetected.Raise(eventData);
}

// ---- Tables and walks ----

UIService::RecordPtr UIService::FindHeld(const UIReference& reference) const {
    if (reference.IsNone()) return nullptr;
    const auto found = _widgets.find(reference);
    return found != _widgets.end() ? found->second : nullptr;
}

UIService::RecordPtr UIService::RecordOf(const IUIWidget& widget) const { return FindHeld(widget.Reference()); }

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
        if (!childRecord) continue;
        if (closing != nullptr && childRecord->CloseBegun) {
            closing->push_back(childRecord);
            continue;
        }
        Collect(childRecord, walk, closing);
    }
    walk.PostOrder.push_back(record);
}

void UIService::ForgetRecord(WidgetRecord& record) {
    if (record.Forgotten) return;
    record.Forgotten = true;
    _widgets.erase(record.Reference);
    if (record.InRootTable) {
        std::erase_if(_rootWidgets, [&](const RecordPtr& root) { return root.get() == &record; });
        record.InRootTable = false;
    }
}

std::vector<UIService::RecordPtr> UIService::RootSnapshot() const { return _rootWidgets; }

}  // namespace Orvelt::UISystem

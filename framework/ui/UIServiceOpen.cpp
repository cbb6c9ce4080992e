/*
 * Creates widgets and carries each from a fresh record to the Open state. Two coroutines meet
 * through that record: AssembleWidget gets the layout, constructs and registers the widget, waits
 * for its children and settles record->Assembled, while OpenInternalAsync waits for that signal,
 * then for the parent, and opens the whole subtree in one pass. A close can run while either is
 * suspended, so the record's flags and the service's cancellation are read again after the waits.
 * The entry points differ mainly in whether the caller awaits the outcome or it goes to
 * Engine::Forget.
 */
#include "framework/ui/UIService.h"

#include <typeinfo>

#include "engine/tasks/FireAndForget.h"
#include "framework/mvvm/CastErrors.h"
#include "framework/ui/UIExceptions.h"
#include "framework/ui/UIServiceAssistants.h"
#include "framework/ui/UIServiceRecord.h"
#include "framework/ui/WidgetCreationContext.h"

namespace Orvelt::UISystem {

using detail::ClassName;

// ---- Assembling ----

Engine::Task<> UIService::AssembleWidget(RecordPtr record, AssemblyArguments arguments) {
    // The token lives in the coroutine frame, so it can be asked after each wait without touching
    // the service, which may be gone by then.
    const Engine::CancellationToken serviceGone = _gone.Token();
    std::exception_ptr failure;
    try {
        Engine::ObjectRef<UILayout> layout = arguments.Facade;
        if (!layout.Exists()) {
            // FacadeKey must hold a value whenever Facade names no live layout, because it is
            // dereferenced here.
            Engine::ObjectRef<Orvelt::MVVM::Layout> fetched = co_await _layoutFactory->Get(*arguments.FacadeKey);
            if (serviceGone.IsCancellationRequested()) co_return;
            // Stored before the class is checked, so that a layout of the wrong class is still on
            // record to be given back.
            record->FetchedLayout = fetched;
            if (record->Forgotten || record->CloseBegun) {
                // Closed while its layout was on its way.
                AbandonAssembly(*record);
                co_return;
            }
            // A null result from TryGet also casts to null, so a missing layout and one of another
            // class share the exception below; only the message tells them apart ("none" or the
            // class name).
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
        // lock() gives null both for a root and for a child whose parent record has died.
        // HasParent tells the two apart, so an orphaned child is abandoned and not listed as a
        // root.
        RecordPtr parent = record->Parent.lock();
        if (record->HasParent && (!parent || parent->Forgotten || parent->CloseBegun)) {
            // The parent went while this child's layout was on its way: the child goes with it.
            AbandonAssembly(*record);
            co_return;
        }
        widget.Construct(WidgetCreationContext(record->Reference, this, this, options, layout, arguments.ViewModel,
                                               arguments.MountAt, parent ? parent->Widget : nullptr));
        // Each flag is set only after its registration has succeeded. RegisterChildren throws for
        // a child without a view model or with one already in use, and RegisteredUnderParent then
        // stays false.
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
        // The size is read again each round and the child is copied out, because the vector may
        // grow and reallocate while this loop is suspended.
        for (std::size_t i = 0; i < record->AwaitedChildren.size(); ++i) {
            const RecordPtr child = record->AwaitedChildren[i];
            try {
                co_await child->Assembled.Task();
            } catch (...) {
                if (!childFailure) childFailure = std::current_exception();
            }
            if (serviceGone.IsCancellationRequested()) co_return;
        }
        // Cleared only when the list is used up, whether or not a child failed. Example: of three
        // children the second fails; the third is still awaited, and only then is the second's
        // exception rethrown and this widget torn down.
        record->Assembling = false;
        if (childFailure) std::rethrow_exception(childFailure);
        if (record->Forgotten) co_return;
        // The state comes before the signal, so whoever resumes on Assembled finds the widget
        // already Created.
        widget.SetCurrentState(UIWidgetState::Created);
        record->Assembled.TrySetResult();
    } catch (...) {
        failure = std::current_exception();
    }
    // The tree is torn down before the exception is published, so those waiting on Assembled don't
    // resume on a half-built widget.
    if (failure && !serviceGone.IsCancellationRequested()) {
        record->Assembling = false;
        TearDown(record);
        record->Assembled.TrySetException(failure);
    }
}

// Ends an assembly without a failure. Assembled completes normally, so a waiting OpenInternalAsync
// goes on to its Forgotten and CloseBegun check and not into its failure path. The exchange
// empties the record's handle before Release is called, so the same layout can't be given back
// from it twice.
void UIService::AbandonAssembly(WidgetRecord& record) {
    record.Assembling = false;
    ForgetRecord(record);
    if (record.FetchedLayout.Exists()) _layoutFactory->Release(std::exchange(record.FetchedLayout, {}));
    record.Assembled.TrySetResult();
    record.Closed.TrySetResult();
}

// Turns the signal into a task that Engine::Forget can take. The record is passed by value, so the
// frame keeps it alive until the signal settles.
Engine::Task<> UIService::CompleteWhenAssembled(RecordPtr record) { co_await record->Assembled.Task(); }

// ---- Opening ----

UIReference UIService::OpenWidget(const WidgetClass& widgetType, ViewModelPtr viewModel,
                                  std::optional<std::string> facadeKey, UIReference parent, OptionsPtr options,
                                  StateChangedHandler handler) {
    // CreateInternal runs before the arguments are moved from in the next statement, and its
    // record already carries the reference, which is returned without waiting for the opening to
    // finish.
    RecordPtr record = CreateInternal(widgetType, widgetType, facadeKey, {}, parent, handler, Kind::NotEmbedded);
    Engine::Forget(
        AssembleAndOpen(record, {std::move(viewModel), std::move(facadeKey), {}, {}, std::move(options)}, true));
    return record->Reference;
}

// A failed opening is thrown to the awaiting caller. A widget closed on the way ends normally, so
// getting a reference back doesn't prove that the widget ever opened.
Engine::Task<UIReference> UIService::OpenWidgetAsync(const WidgetClass& widgetType, ViewModelPtr viewModel,
                                                     std::optional<std::string> facadeKey, UIReference parent,
                                                     OptionsPtr options, StateChangedHandler handler) {
    RecordPtr record = CreateInternal(widgetType, widgetType, facadeKey, {}, parent, handler, Kind::NotEmbedded);
    // A named local: GCC 12 destroys a temporary made inside a co_await expression twice.
    AssemblyArguments arguments{std::move(viewModel), std::move(facadeKey), {}, {}, std::move(options)};
    // The last argument is false so that the caller hears of a failed assembly even when a parent
    // reports it too.
    co_await AssembleAndOpen(record, std::move(arguments), false);
    co_return record->Reference;
}

// Assembles only. Nothing here opens the widget, so it stays Created until the opening of a tree
// that holds it. When the layout must be fetched, the returned widget may not have been
// constructed yet.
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

// Like CreateEmbedded, but also runs the opening. The returned widget may still be assembling, and
// a failure stays quiet here when a parent's assembly reports it.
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
    // Waits through the record's signal, not the assembly's task, which has already been handed to
    // Engine::Forget.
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
    // An abandoned assembly completes its signal normally, so this is where its opening stops.
    if (record->Forgotten || record->CloseBegun) co_return;
    IUIWidget& widget = *record->Widget;
    widget.SetCurrentState(UIWidgetState::Opening);

    if (record->HasParent) {
        std::shared_ptr<IUIWidget> parent = widget.Parent();
        if (!parent) co_return;
        // A child may wait for a parent that hasn't begun opening, or follow one that has opened,
        // but it can't join one caught in the Opening state: it is torn down and the opener gets
        // InvalidOpening.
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
                // The parent is looked up again, as it wasn't held during the wait. An opened
                // parent may be hidden: Hiding replaced its completed show signal, so the child
                // waits here until the parent is Open again.
                if (std::shared_ptr<IUIWidget> shown = widget.Parent()) {
                    Engine::Task<> showed = shown->AwaitShowed();
                    shown.reset();
                    co_await showed;
                } else {
                    parentGone = true;
                }
            }
        } catch (...) {
            // A failed wait means the parent went away, which ends this opening quietly and not as
            // an error.
            parentGone = true;
        }
        if (serviceGone.IsCancellationRequested() || parentGone || record->Forgotten || record->CloseBegun) co_return;
    }
    // A child opened while its parent assembled is part of the parent's tree, which has opened
    // it by now.
    if (record->OpenStarted) co_return;

    const TreeWalk walk = Walk(record);
    // Marked for the whole tree before any hook runs. A child's own OpenInternalAsync may be
    // waiting for this parent's opened signal; when it resumes, it sees the flag and returns, so
    // the child isn't mounted or initialised twice.
    for (const RecordPtr& each : walk.PreOrder) each->OpenStarted = true;
    std::exception_ptr failure;
    try {
        // Parents are mounted before their children, then children are initialised before their
        // parents. For a root R with children A and B, that is R, A, B and then A, B, R.
        for (const RecordPtr& each : walk.PreOrder) {
            _assistant->Mount(*each->Widget);
            _assistant->AssistPreOpening(*each->Widget);
        }
        for (const RecordPtr& each : walk.PostOrder) {
            each->Widget->Initialize();
            // Set one by one, so that after a throwing Initialize the flags tell which widgets got
            // through it.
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
            // Set before the state change, so a handler called for Open already finds the opening
            // recorded as completed.
            each->OpenCompleted = true;
            each->Widget->SetCurrentState(UIWidgetState::Open);
        }
    } catch (...) {
        failure = std::current_exception();
    }
    if (serviceGone.IsCancellationRequested()) co_return;
    if (failure) {
        // A close that has begun owns the tree, so the failure is dropped here and the tree isn't
        // torn down a second time.
        if (record->CloseBegun || record->Forgotten) co_return;
        TearDown(record);
        throw UIWidgetOpeningException(failure);
    }
    CloseWhenOpened(walk);
}

void UIService::CloseWhenOpened(const TreeWalk& walk) {
    for (const RecordPtr& each : walk.PostOrder) {
        // The test is has_value(), not the flag inside: a stored false is still a request, to
        // close without animation. The other flags are read per widget because closing one may
        // already have begun the close of another.
        if (each->CloseWhenOpened.has_value() && !each->CloseBegun && !each->Forgotten) {
            Close(each->Reference, *each->CloseWhenOpened);
        }
    }
}

}  // namespace Orvelt::UISystem

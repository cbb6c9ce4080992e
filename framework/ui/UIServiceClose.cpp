/*
 * Takes widget trees down, either through the full closing flow or, in TearDown, at once and
 * without transitions. A close waits for a running assembly, plays the closing transitions over
 * the whole tree, then runs the closing hooks, de-initialises, leaves the parent and finally gives
 * the layouts back. CloseBegun keeps a tree from being closed twice, Forgotten marks records
 * already out of the tables, and Closed wakes whoever waits. After a suspension the flows check
 * the service's cancellation token before touching any member.
 */
#include "framework/ui/UIService.h"

#include <typeinfo>

#include "engine/tasks/FireAndForget.h"
#include "framework/ui/UIExceptions.h"
#include "framework/ui/UIServiceAssistants.h"
#include "framework/ui/UIServiceRecord.h"

namespace Orvelt::UISystem {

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
        // Closed only signals completion: if the running close fails, the failure goes to whoever
        // started it, not to this waiter.
        co_await record->Closed.Task();
        co_return;
    }
    co_await CloseInternal(record, animated);
}

void UIService::CloseAll() {
    // Iterates over a snapshot because closing takes roots out of the table.
    for (const RecordPtr& root : RootSnapshot()) Close(root->Reference, false);
}

Engine::Task<> UIService::CloseAllAsync() {
    // The token is held in the coroutine's frame, so it can still be asked after the service
    // itself is gone.
    const Engine::CancellationToken serviceGone = _gone.Token();
    for (const RecordPtr& root : RootSnapshot()) {
        if (serviceGone.IsCancellationRequested()) co_return;
        // Roots close one after another, so a later one may have gone while an earlier one was
        // awaited.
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
    // Set before the wait for assembly, so that another close arriving meanwhile does not start a
    // second flow.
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
    // Walked only now, so children added during assembly are included.
    const TreeWalk walk = Walk(record, &closing);
    // Marks the descendants too, so a separate close of a child during the transitions starts
    // nothing.
    for (const RecordPtr& each : walk.PreOrder) each->CloseBegun = true;
    const std::type_info& type = typeid(*record->Widget);

    std::exception_ptr failure;
    try {
        for (const RecordPtr& each : walk.PreOrder) _assistant->AssistPreClosing(*each->Widget);
        co_await RunTransitions(walk, UIWidgetState::Closing, &IUIWidget::Close, animated);
    } catch (...) {
        // Kept rather than thrown, so that the clean-up below still runs; a failing pre-closing
        // hook skips the transitions.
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
    // The flag is cleared before the call, so a DeInitialize that throws is not tried again.
    // Layouts are released only after this loop, so widgets still have them here.
    for (const RecordPtr& each : walk.PreOrder) {
        if (!each->Initialized) continue;
        each->Initialized = false;
        step([&] { each->Widget->DeInitialize(); });
    }
    // Only the top of the tree is detached; the widgets below go together with their own parents.
    if (record->RegisteredUnderParent) {
        if (const std::shared_ptr<IUIWidget> parent = record->Widget->Parent()) {
            step([&] { parent->UnregisterChildren(record->Widget); });
        }
        record->RegisteredUnderParent = false;
    }
    if (std::exception_ptr releaseFailure = RestoreAndRelease(walk.PreOrder); releaseFailure && !deInitFailure) {
        deInitFailure = releaseFailure;
    }
    // Completed before any rethrow, so waiters wake even when the close failed.
    for (const RecordPtr& each : walk.PreOrder) each->Closed.TrySetResult();
    // A closing failure wins: if both a transition and a DeInitialize threw, only the
    // UIWidgetClosingException is reported.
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
        // Empty when there is no fetched layout to give back. The exchange clears the field before
        // Release runs, so a throw cannot lead to a second return.
        if (each->FetchedLayout.IsEmpty()) continue;
        attempt([&] { _layoutFactory->Release(std::exchange(each->FetchedLayout, {})); });
    }
    return firstFailure;
}

void UIService::TearDown(const RecordPtr& record) {
    // The widget and everything created under it that is still registered.
    std::vector<RecordPtr> records;
    std::vector<RecordPtr> pending{record};
    // Follows the weak child links with a stack, parents before children: a root with children A
    // and B gives root, B, A. A forgotten record is skipped along with everything below it.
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
        // Assembly can fail before a widget was initialised, and such a widget must not be
        // de-initialised.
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
    // Releases any close that is waiting on one of these records.
    for (const RecordPtr& each : records) each->Closed.TrySetResult();
}

}  // namespace Orvelt::UISystem

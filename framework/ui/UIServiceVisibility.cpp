/*
 * Shows and hides a held widget together with its subtree. Every path ends in ToggleInternal,
 * which is given the states, assistant hooks and play method of one direction. Show and Hide start
 * the work and ignore an unknown reference, while the Async forms can be awaited and throw for
 * one.
 */
#include "framework/ui/UIService.h"

#include "engine/tasks/FireAndForget.h"
#include "framework/ui/UIExceptions.h"
#include "framework/ui/UIServiceAssistants.h"
#include "framework/ui/UIServiceRecord.h"

namespace Orvelt::UISystem {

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
    // The whole tree gets its starting state and hook before the first wait, so no widget starts
    // playing while another is still in its old state.
    for (const RecordPtr& each : walk.PreOrder) {
        each->Widget->SetCurrentState(toggle.Starting);
        ((*_assistant).*toggle.PreHook)(*each->Widget);
    }
    co_await RunTransitions(walk, std::nullopt, toggle.Play, animated);
    if (serviceGone.IsCancellationRequested()) co_return;
    for (const RecordPtr& each : walk.PostOrder) {
        // A close that began during the animation has taken this widget over; setting Open or
        // Hidden now would overwrite its closing state.
        if (each->CloseBegun || each->Forgotten) continue;
        ((*_assistant).*toggle.AfterHook)(*each->Widget);
        each->Widget->SetCurrentState(toggle.Finished);
    }
}

void UIService::HideActiveWidgets() {
    // Only roots are named, since ToggleInternal walks down to their children. The loop runs over
    // a snapshot because state handlers called from Hide may change the root table.
    for (const RecordPtr& root : RootSnapshot()) Hide(root->Reference, false);
}

void UIService::ShowActiveWidgets() {
    for (const RecordPtr& root : RootSnapshot()) Show(root->Reference, false);
}

}  // namespace Orvelt::UISystem

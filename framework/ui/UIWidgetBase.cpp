/*
 * Holds the behaviour that widgets share: taking over what the service hands them, tracking state
 * and its signals, playing transitions and keeping the list of children. The expected order is
 * Construct, Mount, Initialize, Open and finally DeInitialize. Open connects the click relay and
 * the closing conditions, and DeInitialize or the destructor disconnects them. The Open, Close,
 * Show and Hide that take just a flag act on this widget's own layout, while those that take a
 * widget pass the request to the service.
 */
#include "framework/ui/UIWidgetBase.h"

#include <algorithm>
#include <exception>
#include <functional>

#include "engine/core/Exception.h"
#include "engine/scene/GameObject.h"
#include "engine/tasks/Awaitables.h"
#include "engine/tasks/FireAndForget.h"
#include "framework/mvvm/CastErrors.h"

namespace Orvelt::UISystem {

namespace {

Engine::Task<> Completed() { co_return; }

// Starts `play` so that a synchronous failure becomes the task's failure: a transition then
// still waits for the animations it has already started.
Engine::Task<> Started(std::function<Engine::Task<>()> play) { co_await play(); }

// Lists a widget before its descendants: R with children A and B, where A has child C, gives R, A,
// C, B. The raw pointers in `order` are valid only while `keep` holds the matching children.
void CollectPreOrder(IUIWidget& widget, std::vector<IUIWidget*>& order, std::vector<std::shared_ptr<IUIWidget>>& keep) {
    order.push_back(&widget);
    const std::vector<std::shared_ptr<IUIWidget>> children = widget.Children();
    for (const auto& child : children) {
        if (!child) continue;
        keep.push_back(child);
        CollectPreOrder(*child, order, keep);
    }
}

// Lists descendants first: the same tree gives C, A, B, R.
void CollectPostOrder(IUIWidget& widget, std::vector<IUIWidget*>& order,
                      std::vector<std::shared_ptr<IUIWidget>>& keep) {
    const std::vector<std::shared_ptr<IUIWidget>> children = widget.Children();
    for (const auto& child : children) {
        if (!child) continue;
        keep.push_back(child);
        CollectPostOrder(*child, order, keep);
    }
    order.push_back(&widget);
}

}  // namespace

UIWidgetBase::~UIWidgetBase() {
    // A widget dropped without being de-initialised still leaves nothing behind that points at it.
    try {
        // Both calls run foreign code that may throw. An exception leaving a destructor would end
        // the program, so it is swallowed.
        StopClosingConditions();
        RemoveClickRelay();
    } catch (...) {
    }
}

Engine::Task<> UIWidgetBase::OpenAnimation() { return Completed(); }
Engine::Task<> UIWidgetBase::CloseAnimation() { return Completed(); }
Engine::Task<> UIWidgetBase::ShowAnimation() { return Completed(); }
Engine::Task<> UIWidgetBase::HideAnimation() { return Completed(); }

UILayout& UIWidgetBase::RequireLayout() const {
    if (_layout.IsEmpty()) throw Orvelt::MVVM::NullReferenceException("The widget has no layout.");
    return _layout.Get();
}

IUIService& UIWidgetBase::Service() const {
    if (_uiService == nullptr)
        throw Orvelt::MVVM::NullReferenceException("The widget has no UI service: it was never constructed.");
    return *_uiService;
}

int UIWidgetBase::SiblingIndex() const { return static_cast<int>(RequireLayout().GetTransform().GetSiblingIndex()); }

// Each Accept call runs before its untyped field is stored, so a value it rejects by throwing
// never reaches that field. Fields set earlier keep their values, so a widget whose Construct
// threw is only partly filled and must not be used. In UIWidget a null view model is accepted, but
// null options are refused.
void UIWidgetBase::Construct(const WidgetCreationContext& context) {
    _uiService = context.UIService();
    _reference = context.Reference();
    AcceptViewModel(context.ViewModel());
    _viewModel = context.ViewModel();
    AcceptLayout(context.Layout());
    _layout = context.Layout();
    _parent = context.Parent();
    _inputProvider = context.InputProvider();
    _mountPoint = context.MountPoint();
    AcceptOptions(context.Options());
    _options = context.Options();
}

void UIWidgetBase::SetCurrentState(UIWidgetState state) {
    switch (state) {
        case UIWidgetState::Created: _createdCompletionSource.TrySetResult(); break;
        // Open is reached once after opening and again after each showing. The opened signal
        // completes the first time and stays so; the show signal is renewed by Hiding. For Open,
        // Hiding, Hidden, Showing, Open it completes, is replaced at Hiding and completes again at
        // the last step.
        case UIWidgetState::Open:
            _openedCompletionSource.TrySetResult();
            _showCompletionSource.TrySetResult();
            break;
        case UIWidgetState::Hiding:
            // Only a completed signal is replaced: flows already waiting for the widget to be
            // shown keep waiting on the pending one until the next Open.
            if (_showCompletionSource.IsCompleted()) _showCompletionSource = Engine::CompletionSource<>();
            break;
        default: break;
    }
    // Built before _state is overwritten, so that it carries both the old and the new state.
    // Handlers then run with _state already updated.
    const StateChangedArgs args(_reference, _state, state);
    _state = state;
    _stateChanged.Raise(args);
}

void UIWidgetBase::AddStateChangedHandler(const StateChangedHandler& handler) {
    if (!handler) return;
    // Adding a listed handler again does nothing, so a single removal is always enough to silence
    // it.
    const auto listed = std::ranges::find(_stateChangedHandlers, handler, &ListedStateHandler::Handler);
    if (listed != _stateChangedHandlers.end()) return;
    // The capture holds the handler, so one removed during a raise stays alive until it ends.
    const Engine::EventHandlerId id = _stateChanged.Add([handler](const StateChangedArgs& args) { (*handler)(args); });
    _stateChangedHandlers.push_back({handler, id});
}

void UIWidgetBase::RemoveStateChangedHandler(const StateChangedHandler& handler) {
    const auto listed = std::ranges::find(_stateChangedHandlers, handler, &ListedStateHandler::Handler);
    if (listed == _stateChangedHandlers.end()) return;
    _stateChanged.Remove(listed->Id);
    _stateChangedHandlers.erase(listed);
}

void UIWidgetBase::Mount(Engine::Transform* parent) {
    UILayout& layout = RequireLayout();
    // The layout is moved first, so HandleMounted runs under the new parent.
    layout.GetTransform().SetParent(parent, true);
    layout.HandleMounted();
}

void UIWidgetBase::Initialize() {
    RequireLayout().HandleInitialized();
    InitializeInternal();
    HandleInitialized();
}

// Conditions and clicks are cut off first, so neither can reach the widget while it is being taken
// apart. State listeners go last and can still be called by the steps before.
void UIWidgetBase::DeInitialize() {
    StopClosingConditions();
    RemoveClickRelay();
    DeInitializeInternal();
    // By index: a disposable may add to the list while it runs.
    for (std::size_t i = 0; i < _disposables.size(); ++i)
        if (_disposables[i]) _disposables[i]->Dispose();
    HandleDeInitialized();
    _stateChanged.Clear();
    _stateChangedHandlers.clear();
}

UIWidgetBase::ConditionList UIWidgetBase::ClosingConditions() const {
    ConditionList conditions;
    conditions.reserve(_closingConditions.size());
    for (const auto& entry : _closingConditions) conditions.push_back(entry.Condition);
    return conditions;
}

void UIWidgetBase::StopClosingConditions() {
    // A snapshot: stopping a condition may reach back into this widget.
    std::vector<ListedCondition> listed = _closingConditions;
    for (auto& entry : listed) {
        // A handler id of 0 means not subscribed. Stop is called regardless.
        if (entry.Handler != 0) entry.Condition->OnConditionFired().Remove(entry.Handler);
        entry.Condition->Stop();
    }
    // The conditions stay listed and only their ids are cleared. The destructor comes through here
    // again after DeInitialize, so a condition's Stop must bear being called more than once.
    for (auto& entry : _closingConditions) entry.Handler = 0;
}

void UIWidgetBase::RemoveClickRelay() {
    if (_clickRelay == 0) return;
    // The layout subscribed to is remembered apart from _layout, so the id is removed from the
    // object that issued it. If that layout has been destroyed, only the id is dropped.
    if (UILayout* layout = _relayedLayout.TryGet()) layout->OnPointerClickDetected().Remove(_clickRelay);
    _clickRelay = 0;
    _relayedLayout.Reset();
}

void UIWidgetBase::RelayClick(const Engine::UI::PointerEventData& eventData) {
    _pointerClickDetected.Raise(*this, eventData);
}

void UIWidgetBase::RelayConditionFired(ClosingCondition& condition) { _closingConditionFired.Raise(condition); }

Engine::Task<> UIWidgetBase::Open(bool animated) {
    if (animated)
        co_await PlayTransition(AnimationCategory::Open, AnimationCategory::OpenForwardCloseBackward, true,
                                &UIWidgetBase::OpenAnimation);
    // Closed while its opening played: its layout may already serve another widget.
    if (_state == UIWidgetState::Closing || _state == UIWidgetState::Closed) co_return;
    UILayout& layout = RequireLayout();
    // Drops an earlier subscription, so that a repeated Open doesn't relay each click twice.
    RemoveClickRelay();
    _clickRelay = layout.OnPointerClickDetected().Add(this, &UIWidgetBase::RelayClick);
    _relayedLayout = _layout;

    for (auto& condition : PrepareClosingConditions())
        if (condition) _closingConditions.push_back(ListedCondition{std::move(condition), 0});
    // By index: a condition that fires while it starts may reach back into this widget.
    for (std::size_t i = 0; i < _closingConditions.size(); ++i) {
        // A copy, since Initialize may change the list and move or remove the entry while the
        // condition is still running.
        const std::shared_ptr<ClosingCondition> condition = _closingConditions[i].Condition;
        if (_closingConditions[i].Handler == 0)
            _closingConditions[i].Handler = condition->OnConditionFired().Add(this, &UIWidgetBase::RelayConditionFired);
        // Comes after the subscription, so that a condition which fires during its own start is
        // heard.
        condition->Initialize();
    }
}

// Plays the closing and nothing more: the relay and the conditions stay connected until
// DeInitialize, and the state is set by the caller.
Engine::Task<> UIWidgetBase::Close(bool animated) {
    if (animated)
        co_await PlayTransition(AnimationCategory::Close, AnimationCategory::OpenForwardCloseBackward, false,
                                &UIWidgetBase::CloseAnimation);
}

Engine::Task<> UIWidgetBase::Show(bool animated) {
    // Shown before the animation plays, so that it is seen (and its object can run).
    RequireLayout().GetGameObject().SetActive(true);
    if (animated)
        co_await PlayTransition(AnimationCategory::Show, AnimationCategory::ShowForwardHideBackward, true,
                                &UIWidgetBase::ShowAnimation);
}

Engine::Task<> UIWidgetBase::Hide(bool animated) {
    if (animated)
        co_await PlayTransition(AnimationCategory::Hide, AnimationCategory::ShowForwardHideBackward, false,
                                &UIWidgetBase::HideAnimation);
    // Switched off only after the animation, as an inactive object wouldn't be seen playing it.
    // The layout is asked for again because it may have been destroyed meanwhile, in which case
    // this throws.
    RequireLayout().GetGameObject().SetActive(false);
}

// Starts three groups side by side and waits for them all: the category's own animations, the ones
// shared with the opposite transition, and the widget's hook. For Close, the Close animations play
// forwards, the OpenForwardCloseBackward ones backwards, and CloseAnimation runs along with them.
Engine::Task<> UIWidgetBase::PlayTransition(AnimationCategory category, AnimationCategory mirrored,
                                            bool mirroredForwards, Engine::Task<> (UIWidgetBase::*hook)()) {
    std::vector<Engine::Task<>> started;
    // A missing layout isn't an error here: its animations are skipped and the hook still plays.
    if (const UILayout* layout = _layout.TryGet()) {
        // Copies: a play may rebuild the layout's tables.
        const UILayout::AnimationList forwards = layout->GetAnimations(category);
        const UILayout::AnimationList other = layout->GetAnimations(mirrored);
        started.reserve(forwards.size() + other.size() + 1);
        // The lambda refers to an element of `forwards`, as the next one does to `other`, so both
        // lists must outlive the wait at the end.
        for (const auto& animation : forwards) started.push_back(Started([&] { return animation->Play(); }));
        for (const auto& animation : other)
            started.push_back(
                Started([&] { return mirroredForwards ? animation->Play() : animation->PlayBackwards(); }));
    }
    started.push_back(Started([&] { return (this->*hook)(); }));
    co_await Engine::WhenAll(std::move(started));
}

Engine::Task<> UIWidgetBase::PlayAnimation(std::string id) { return PlayById(std::move(id), true); }

Engine::Task<> UIWidgetBase::PlayAnimationBackwards(std::string id) { return PlayById(std::move(id), false); }

Engine::Task<> UIWidgetBase::PlayById(std::string id, bool forwards) {
    const auto& table = RequireLayout().AnimationsWithId();
    const auto found = table.find(id);
    if (found == table.end()) throw AnimationNotFound(id);
    // A copy keeps the animation alive while it plays, even if the layout's table changes.
    const std::shared_ptr<IUIAnimation> animation = found->second;
    // Not a conditional expression inside co_await: this compiler evaluates both of its arms there.
    if (forwards) {
        co_await animation->Play();
    } else {
        co_await animation->PlayBackwards();
    }
}

// The whole order is collected before the first action, so an action may add or remove children
// without upsetting the walk. Children added meanwhile aren't visited, and removed ones still are,
// kept alive by `keep`. This widget itself isn't held, so the caller must keep it alive.
void UIWidgetBase::Traverse(const WidgetAction& action) {
    std::vector<IUIWidget*> order;
    std::vector<std::shared_ptr<IUIWidget>> keep;
    CollectPreOrder(*this, order, keep);
    if (!action) return;
    for (IUIWidget* widget : order) action(*widget);
}

// As Traverse, but children come before their parents, which suits actions that take a tree apart.
void UIWidgetBase::InverseTraverse(const WidgetAction& action) {
    std::vector<IUIWidget*> order;
    std::vector<std::shared_ptr<IUIWidget>> keep;
    CollectPostOrder(*this, order, keep);
    if (!action) return;
    for (IUIWidget* widget : order) action(*widget);
}

// The view model object is the key, compared by pointer, so two children of one parent can't share
// it. All checks come before the first push, so a refused child leaves _children and _childWidgets
// unchanged and in step.
void UIWidgetBase::RegisterChildren(const std::shared_ptr<IUIWidget>& widget) {
    if (!widget) throw Orvelt::MVVM::NullReferenceException("Can't register a null child widget.");
    const std::shared_ptr<Orvelt::MVVM::IViewModel>& key = widget->ViewModel();
    if (!key)
        throw Orvelt::MVVM::NullReferenceException("A child widget needs a view model: children are keyed by it.");
    for (const auto& child : _children)
        if (child.Key == key) throw DuplicateKeyException("An item with the same key has already been added.");
    _children.push_back(Child{key, widget});
    _childWidgets.push_back(widget);
}

void UIWidgetBase::UnregisterChildren(const std::shared_ptr<IUIWidget>& widget) {
    if (!widget) return;
    // Key and widget must both match, so a different widget that shares the view model can't
    // remove the registered one.
    const auto entry = std::find_if(_children.begin(), _children.end(), [&](const Child& child) {
        return child.Key == widget->ViewModel() && child.Widget == widget;
    });
    if (entry == _children.end()) return;
    _children.erase(entry);
    std::erase(_childWidgets, widget);
}

std::shared_ptr<IUIWidget> UIWidgetBase::GetChildWidget(
    const std::shared_ptr<Orvelt::MVVM::IViewModel>& viewModel) const {
    // No child is stored with a null key, so a null view model ends in ChildWidgetNotFound like
    // any unknown one.
    for (const auto& child : _children)
        if (child.Key == viewModel) return child.Widget;
    throw ChildWidgetNotFound();
}

void UIWidgetBase::Close(IUIWidget& widget, bool animated) { Service().Close(widget.Reference(), animated); }
void UIWidgetBase::Show(IUIWidget& widget, bool animated) { Service().Show(widget.Reference(), animated); }
void UIWidgetBase::Hide(IUIWidget& widget, bool animated) { Service().Hide(widget.Reference(), animated); }

// Only raises the event. Whether and when the widget closes is up to whoever listens.
void UIWidgetBase::RequestClosing(bool animated) { _closingRequested.Raise(*this, animated); }

}  // namespace Orvelt::UISystem

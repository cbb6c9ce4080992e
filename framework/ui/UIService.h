#pragma once

#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/core/Event.h"
#include "engine/scene/ObjectRef.h"
#include "engine/tasks/Cancellation.h"
#include "engine/tasks/Task.h"
#include "engine/ui/PointerEventData.h"
#include "framework/mvvm/ILayoutFactory.h"
#include "framework/mvvm/Layout.h"
#include "framework/mvvm/MvvmExceptions.h"
#include "framework/pooling/IPoolWarmer.h"
#include "framework/ui/IInputProvider.h"
#include "framework/ui/IUIService.h"
#include "framework/ui/IUIWidget.h"
#include "framework/ui/UICanvasHolder.h"
#include "framework/ui/UIReference.h"
#include "framework/ui/WidgetClass.h"

namespace Orvelt::UISystem {

class ClosingCondition;

// Owns and drives every widget: makes widgets from their class, fetches their layouts by key
// from the UI layout factory, assembles their trees, places them on the stage's layers and
// runs them through opening, showing, hiding and closing. Callers hold UIReferences, which do
// not keep widgets alive; the opener keeps its view model.
//
// Guarantees beyond the plain flows:
// - Creation checks (kind, layout arguments, parent) run before anything is registered, and
//   any failure while creating, assembling or opening leaves no entry in the tables and gives
//   every fetched layout back; the failure fails the flow (OpenAsync's task, or the scheduler's
//   report of unobserved failures for Open). A parent reference that is gone or closing is
//   refused with InvalidParentException.
// - A parent is Created only after every child its assembly started, also when a child's
//   layout comes on a later frame.
// - A widget closes once; its layout goes back once and never after it served another widget.
//   A close during opening stops the later open steps. A tree closed while hidden gives its
//   layouts back with their active flags as they were when assembled.
// - A closing condition or request that fires while its widget is still opening closes it right
//   after its opening completes.
// - A failure while closing still de-initialises every widget, empties the tables and gives the
//   layouts back, then reports the first failure.
//
// Main thread only. A flow still running when the service goes ends quietly when it next
// resumes, without touching the service.
class UIService final : public IUIService, public IInputProvider {
public:
    // Listens to the stage's two click panels and turns the fader's ray blocking off. The layout
    // factory hands out layouts by key; the pool warmer is what the warming operations forward
    // to (the application gives the same pooling factory for both).
    UIService(std::shared_ptr<Orvelt::MVVM::ILayoutFactory> layoutFactory,
              std::shared_ptr<Orvelt::Pooling::IPoolWarmer> poolWarmer, UICanvasHolder& canvasHolder);
    // Only an allocation can throw here, and ending the run then is right.
    ~UIService() override;  // NOLINT(bugprone-exception-escape)
    UIService(const UIService&) = delete;
    UIService& operator=(const UIService&) = delete;

    void Show(const UIReference& reference, bool animated) override;
    void Hide(const UIReference& reference, bool animated) override;
    Engine::Task<> ShowAsync(UIReference reference, bool animated) override;
    Engine::Task<> HideAsync(UIReference reference, bool animated) override;
    void CloseAll() override;
    Engine::Task<> CloseAllAsync() override;
    // Closing a reference the service does not hold (never issued, or closed) does nothing;
    // CloseAsync fails with InvalidUIReferenceAccessException then. A second close of a tree
    // that is closing does nothing; CloseAsync waits for the running close.
    void Close(const UIReference& reference, bool animated) override;
    Engine::Task<> CloseAsync(UIReference reference, bool animated) override;
    void AddEventHandler(const UIReference& reference, const StateChangedHandler& handler) override;
    void RemoveEventHandler(const UIReference& reference, const StateChangedHandler& handler) override;
    void HideActiveWidgets() override;
    void ShowActiveWidgets() override;

    Orvelt::Pooling::PoolInfo PoolInfo() override;
    Engine::Task<Orvelt::Pooling::PoolInfo> PreWarmPool(Orvelt::Pooling::PoolWarmingParameters keyCapacityPairs,
                                                        Orvelt::Pooling::ProgressReceiver progress) override;
    Engine::Task<Orvelt::Pooling::PoolInfo> ReleasePool(Orvelt::Pooling::PoolWarmingParameters keyCapacityPairs,
                                                        Orvelt::Pooling::ProgressReceiver progress) override;
    Engine::Task<Orvelt::Pooling::PoolInfo> ReleasePool(std::optional<std::vector<std::string>> keys,
                                                        Orvelt::Pooling::ProgressReceiver progress) override;

    Engine::EventView<const UIReference&, const Engine::UI::PointerEventData&>& OnClickDetected() override {
        return _onClickDetected;
    }
    Engine::EventView<const Engine::UI::PointerEventData&>& OnRootClickDetected() override {
        return _onRootClickDetected;
    }

    // A new, unregistered and unconstructed widget of `viewLogicType` as a TWidget. Throws
    // Orvelt::MVVM::IncompatibleParametersException (naming the class, the layout's and the
    // view model's) when it can't be made or is not a TWidget.
    template <class TWidget>
    std::shared_ptr<TWidget> Create(const WidgetClass& viewLogicType, const ViewModelPtr& viewModel,
                                    const Engine::ObjectRef<Orvelt::MVVM::Layout>& layout) {
        std::shared_ptr<IUIWidget> made = MakeForCreate(viewLogicType, WidgetClass::Of<TWidget>(), viewModel, layout);
        return std::dynamic_pointer_cast<TWidget>(made);
    }

    // The number of widgets in the widget table and in the root table (for checks and tests).
    std::size_t WidgetCount() const { return _widgets.size(); }
    std::size_t RootCount() const { return _rootWidgets.size(); }

    class Assistant;
    template <class TWidget>
    class KindAssistant;
    class RootAssistant;
    class DialogueAssistant;
    class ScreenAssistant;
    class TooltipAssistant;
    class EmbeddedWidgetAssistant;

protected:
    UIReference OpenWidget(const WidgetClass& widgetType, ViewModelPtr viewModel, std::optional<std::string> facadeKey,
                           UIReference parent, OptionsPtr options, StateChangedHandler handler) override;
    Engine::Task<UIReference> OpenWidgetAsync(const WidgetClass& widgetType, ViewModelPtr viewModel,
                                              std::optional<std::string> facadeKey, UIReference parent,
                                              OptionsPtr options, StateChangedHandler handler) override;
    std::shared_ptr<IUIWidget> CreateEmbedded(const WidgetClass& requested, const WidgetClass& widgetType,
                                              ViewModelPtr viewModel, std::optional<std::string> facadeKey,
                                              Engine::ObjectRef<UILayout> facade, UIReference parent,
                                              MountPoint parenTransform, OptionsPtr options,
                                              StateChangedHandler handler) override;
    std::shared_ptr<IUIWidget> OpenEmbedded(const WidgetClass& requested, const WidgetClass& widgetType,
                                            ViewModelPtr viewModel, std::optional<std::string> facadeKey,
                                            Engine::ObjectRef<UILayout> facade, UIReference parent,
                                            MountPoint parenTransform, OptionsPtr options,
                                            StateChangedHandler handler) override;
    Engine::Task<std::shared_ptr<IUIWidget>> OpenEmbeddedAsync(const WidgetClass& requested,
                                                               const WidgetClass& widgetType, ViewModelPtr viewModel,
                                                               std::optional<std::string> facadeKey,
                                                               Engine::ObjectRef<UILayout> facade, UIReference parent,
                                                               MountPoint parenTransform, OptionsPtr options,
                                                               StateChangedHandler handler) override;

private:
    struct WidgetRecord;
    using RecordPtr = std::shared_ptr<WidgetRecord>;
    // What an operation accepts: screens, dialogues and tooltips, or embedded widgets.
    enum class Kind { NotEmbedded, Embedded };
    // Everything the assembly of one widget is given.
    struct AssemblyArguments {
        ViewModelPtr ViewModel;
        std::optional<std::string> FacadeKey;
        Engine::ObjectRef<UILayout> Facade;
        MountPoint MountAt;
        OptionsPtr Options;
    };
    // One stage of a flow over a whole tree, taken once when the stage starts.
    struct TreeWalk {
        std::vector<RecordPtr> PreOrder;
        std::vector<RecordPtr> PostOrder;
    };

    RecordPtr CreateInternal(const WidgetClass& requested, const WidgetClass& widgetType,
                             const std::optional<std::string>& facadeKey, const Engine::ObjectRef<UILayout>& facade,
                             const UIReference& parent, const StateChangedHandler& handler, Kind kind);
    std::shared_ptr<IUIWidget> MakeForCreate(const WidgetClass& viewLogicType, const WidgetClass& requested,
                                             const ViewModelPtr& viewModel,
                                             const Engine::ObjectRef<Orvelt::MVVM::Layout>& layout);
    Engine::Task<> AssembleWidget(RecordPtr record, AssemblyArguments arguments);
    Engine::Task<> OpenInternalAsync(RecordPtr record, bool observedElsewhere);
    Engine::Task<> AssembleAndOpen(RecordPtr record, AssemblyArguments arguments, bool quietWhenObserved);
    Engine::Task<> CompleteWhenAssembled(RecordPtr record);
    Engine::Task<> CloseInternal(RecordPtr record, bool animated);
    Engine::Task<> ShowInternal(RecordPtr record, bool animated);
    Engine::Task<> HideInternal(RecordPtr record, bool animated);
    // The show and hide flows differ only in these.
    struct Toggle {
        UIWidgetState Starting;
        void (Assistant::*PreHook)(IUIWidget&);
        Engine::Task<> (IUIWidget::*Play)(bool);
        void (Assistant::*AfterHook)(IUIWidget&);
        UIWidgetState Finished;
    };
    Engine::Task<> ToggleInternal(RecordPtr record, bool animated, Toggle toggle);

    using Transition = Engine::Task<> (IUIWidget::*)(bool);
    static Engine::Task<> BeginTransition(std::shared_ptr<IUIWidget> widget, std::optional<UIWidgetState> state,
                                          Transition transition, bool animated);
    // Starts the transition on every widget of the walk at once (setting `state` on each just
    // before, when given) and completes when all have; then fails with the first failure.
    static Engine::Task<> RunTransitions(const TreeWalk& walk, std::optional<UIWidgetState> state,
                                         Transition transition, bool animated);

    RecordPtr FindHeld(const UIReference& reference) const;
    RecordPtr RecordOf(const IUIWidget& widget) const;
    // The tree under `root` as it stands now. With `closing`, subtrees whose close has already
    // begun are left out of the walk and listed there instead.
    TreeWalk Walk(const RecordPtr& root, std::vector<RecordPtr>* closing = nullptr) const;
    void Collect(const RecordPtr& record, TreeWalk& walk, std::vector<RecordPtr>* closing) const;
    void AddClosingHandlers(WidgetRecord& record);
    void AddClickHandler(WidgetRecord& record);
    void RemoveHandlers(WidgetRecord& record);
    void ForgetRecord(WidgetRecord& record);
    // Puts each layout's active flag back as it was when assembled, then each widget leaves the
    // tables and its fetched layout goes back to the factory. Goes on past failures; returns the
    // first.
    std::exception_ptr RestoreAndRelease(const std::vector<RecordPtr>& records);
    void AbandonAssembly(WidgetRecord& record);
    void TearDown(const RecordPtr& record);
    void CloseWhenOpened(const TreeWalk& walk);
    std::vector<RecordPtr> RootSnapshot() const;

    void HandleClosingCondition(ClosingCondition& condition);
    void HandleClosingRequest(IUIWidget& widget, bool animated);
    void HandleWidgetClickDetected(IUIWidget& container, const Engine::UI::PointerEventData& eventData);
    void HandleRootClickDetected(const Engine::UI::PointerEventData& eventData);

    Engine::Event<const UIReference&, const Engine::UI::PointerEventData&> _onClickDetected;
    Engine::Event<const Engine::UI::PointerEventData&> _onRootClickDetected;
    const std::shared_ptr<Orvelt::MVVM::ILayoutFactory> _layoutFactory;
    const Engine::ObjectRef<UICanvasHolder> _canvasHolder;
    // Roots in the order of their assembly.
    std::vector<RecordPtr> _rootWidgets;
    // Every registered widget by its reference.
    std::unordered_map<UIReference, RecordPtr> _widgets;
    const std::unique_ptr<RootAssistant> _assistant;
    const std::shared_ptr<Orvelt::Pooling::IPoolWarmer> _poolWarmer;
    // Cancelled when the service goes: a flow that resumes later stops without touching it.
    Engine::CancellationSource _gone;
    // The root-click handlers on the two click panels, removed when the service goes.
    std::vector<std::pair<Engine::ObjectRef<UIClickPanel>, Engine::EventHandlerId>> _rootClickHandlers;
};

}  // namespace Orvelt::UISystem

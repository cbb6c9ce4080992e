/*
 * Runs widget screens to completion inside a test, without frames or a pool. Make builds one
 * widget and has it assemble its children; OpenTree then initialises and opens the whole tree and
 * records its top widget in _roots. Each widget's creation context carries this object, so a child
 * asked for through CreateEmbedded passes through Make too and waits for its root's OpenTree.
 * Close and CloseAll undo what OpenTree recorded, and the remaining operations throw, apart from
 * PoolInfo, which answers with an empty value.
 */
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/core/Exception.h"
#include "engine/core/Runtime.h"
#include "engine/resources/Resources.h"
#include "engine/scene/Scene.h"
#include "framework/ui/IUIService.h"
#include "framework/ui/IUIWidget.h"
#include "framework/ui/WidgetCreationContext.h"

namespace Support {

// A stand-in for the UI service that builds a widget tree at once, as the service does when
// every layout is at hand and nothing animates: make, construct, register under the parent,
// assemble; then mount, initialise children first and open. Layouts named by key are copies of
// the shipped templates "UI/<key>" placed under the mount point. Close de-initialises the tree,
// parent first. What the screen never asks for is refused.
class ScreenServiceDouble final : public Orvelt::UISystem::IUIService {
public:
    using IUIWidget = Orvelt::UISystem::IUIWidget;
    using UIReference = Orvelt::UISystem::UIReference;
    using WidgetClass = Orvelt::UISystem::WidgetClass;
    using UILayout = Orvelt::UISystem::UILayout;
    using StateChangedHandler = Orvelt::UISystem::StateChangedHandler;

    // Where root layouts are placed (a screen-space canvas, say).
    explicit ScreenServiceDouble(Engine::Transform& stage) : _stage(stage) {}

    // Counts roots only: a screen with three embedded children adds 1, because CreateEmbedded
    // never touches _roots.
    std::size_t OpenCount() const { return _roots.size(); }

    // Opens a `TWidget` on an existing layout (a part of another one, say) as a root.
    template <class TWidget>
    std::shared_ptr<TWidget> OpenOn(ViewModelPtr viewModel, UILayout& layout) {
        // No key and no mount point are passed, so Make instantiates nothing and builds the widget
        // on the caller's layout where it already stands.
        const UIReference reference = OpenTree(Make(WidgetClass::Of<TWidget>(), std::move(viewModel), std::nullopt,
                                                    Engine::ObjectRef<UILayout>(layout), {}, {}, nullptr));
        return std::dynamic_pointer_cast<TWidget>(reference.Widget());
    }

    // The local shared_ptr keeps the widget alive until the end, even if _roots held the last
    // other owner. The flag is ignored.
    void Close(const UIReference& reference, bool) override {
        const std::shared_ptr<IUIWidget> widget = reference.Widget();
        if (!widget) return;
        using State = Orvelt::UISystem::UIWidgetState;
        // The whole tree is marked Closed before the first DeInitialize, so code run by that call
        // finds no widget of the tree still Open.
        widget->InverseTraverse([](IUIWidget& each) { each.SetCurrentState(State::Closed); });
        widget->Traverse([](IUIWidget& each) { each.DeInitialize(); });
        // An embedded child is not in _roots, so closing one de-initialises it and erases nothing
        // here.
        std::erase(_roots, widget);
    }

    Orvelt::Pooling::PoolInfo PoolInfo() override { return {}; }
    Engine::Task<Orvelt::Pooling::PoolInfo> PreWarmPool(Orvelt::Pooling::PoolWarmingParameters,
                                                        Orvelt::Pooling::ProgressReceiver) override {
        return Refused<Orvelt::Pooling::PoolInfo>();
    }
    Engine::Task<Orvelt::Pooling::PoolInfo> ReleasePool(Orvelt::Pooling::PoolWarmingParameters,
                                                        Orvelt::Pooling::ProgressReceiver) override {
        return Refused<Orvelt::Pooling::PoolInfo>();
    }
    Engine::Task<Orvelt::Pooling::PoolInfo> ReleasePool(std::optional<std::vector<std::string>>,
                                                        Orvelt::Pooling::ProgressReceiver) override {
        return Refused<Orvelt::Pooling::PoolInfo>();
    }
    void Show(const UIReference&, bool) override { Refuse(); }
    void Hide(const UIReference&, bool) override { Refuse(); }
    Engine::Task<> ShowAsync(UIReference, bool) override { return Refused<void>(); }
    Engine::Task<> HideAsync(UIReference, bool) override { return Refused<void>(); }
    // Closes the latest root first. The loop ends because each Close erases its root, which relies
    // on Reference() leading back to that same widget.
    void CloseAll() override {
        while (!_roots.empty()) Close(_roots.back()->Reference(), false);
    }
    Engine::Task<> CloseAllAsync() override { return Refused<void>(); }
    Engine::Task<> CloseAsync(UIReference, bool) override { return Refused<void>(); }
    void AddEventHandler(const UIReference&, const StateChangedHandler&) override { Refuse(); }
    void RemoveEventHandler(const UIReference&, const StateChangedHandler&) override { Refuse(); }
    void HideActiveWidgets() override { Refuse(); }
    void ShowActiveWidgets() override { Refuse(); }

protected:
    // The parent reference and the state handler are ignored: whatever parent the caller names,
    // the widget becomes a root, and a keyed layout goes under _stage.
    UIReference OpenWidget(const WidgetClass& widgetType, ViewModelPtr viewModel, std::optional<std::string> facadeKey,
                           UIReference, OptionsPtr options, StateChangedHandler) override {
        return OpenTree(Make(widgetType, std::move(viewModel), facadeKey, {}, {},
                             Engine::ObjectRef<Engine::Transform>(_stage), std::move(options)));
    }
    // Only makes the child. Initialize and Open come from the OpenTree of the root being
    // assembled, so a child requested after its root has opened gets neither from this class.
    std::shared_ptr<IUIWidget> CreateEmbedded(const WidgetClass&, const WidgetClass& widgetType, ViewModelPtr viewModel,
                                              std::optional<std::string> facadeKey, Engine::ObjectRef<UILayout> facade,
                                              UIReference parent, MountPoint parenTransform, OptionsPtr options,
                                              StateChangedHandler) override {
        return Make(widgetType, std::move(viewModel), facadeKey, std::move(facade), parent.Widget(),
                    std::move(parenTransform), std::move(options));
    }
    Engine::Task<UIReference> OpenWidgetAsync(const WidgetClass&, ViewModelPtr, std::optional<std::string>, UIReference,
                                              OptionsPtr, StateChangedHandler) override {
        return Refused<UIReference>();
    }
    std::shared_ptr<IUIWidget> OpenEmbedded(const WidgetClass&, const WidgetClass&, ViewModelPtr,
                                            std::optional<std::string>, Engine::ObjectRef<UILayout>, UIReference,
                                            MountPoint, OptionsPtr, StateChangedHandler) override {
        Refuse();
        // Never reached, since Refuse always throws; it gives the function a return value on its
        // last path.
        return nullptr;
    }
    Engine::Task<std::shared_ptr<IUIWidget>> OpenEmbeddedAsync(const WidgetClass&, const WidgetClass&, ViewModelPtr,
                                                               std::optional<std::string>, Engine::ObjectRef<UILayout>,
                                                               UIReference, MountPoint, OptionsPtr,
                                                               StateChangedHandler) override {
        return Refused<std::shared_ptr<IUIWidget>>();
    }

private:
    // The root is recorded last, so if any step throws, OpenCount() is unchanged and CloseAll()
    // will not visit the half-opened tree.
    UIReference OpenTree(const std::shared_ptr<IUIWidget>& widget) {
        using State = Orvelt::UISystem::UIWidgetState;
        widget->InverseTraverse([](IUIWidget& each) { each.Initialize(); });
        widget->Traverse([](IUIWidget& each) {
            each.SetCurrentState(State::Opening);
            Engine::Task<> opening = each.Open(true);
            // Nothing here advances frames, so an Open that waits for one could never finish;
            // throwing makes that visible instead of leaving the widget stuck in Opening.
            if (!opening.IsCompleted()) throw Engine::Exception("The stand-in opens only what opens at once.");
            opening.Result();
        });
        // A separate pass, so that no widget is marked Open while another in the tree is still
        // opening.
        widget->InverseTraverse([](IUIWidget& each) { each.SetCurrentState(State::Open); });
        _roots.push_back(widget);
        return widget->Reference();
    }

    static void Refuse() { throw Engine::Exception("The screen stand-in does not do this."); }
    // The co_return makes this a coroutine, so the exception goes to the task's promise, whereas a
    // plain Refuse() throws straight at the caller.
    template <class T>
    static Engine::Task<T> Refused() {
        Refuse();
        // void{} is not an expression every compiler takes.
        if constexpr (std::is_void_v<T>) {
            co_return;
        } else {
            // Never reached, but it must compile, so T has to be default-constructible.
            co_return T{};
        }
    }

    // Leaves the widget in the Created state, neither initialised nor opened. A null parent means
    // a root.
    std::shared_ptr<IUIWidget> Make(const WidgetClass& widgetType, ViewModelPtr viewModel,
                                    const std::optional<std::string>& facadeKey, Engine::ObjectRef<UILayout> facade,
                                    const std::shared_ptr<IUIWidget>& parent, MountPoint mountPoint,
                                    OptionsPtr options) {
        std::shared_ptr<IUIWidget> widget = widgetType.Create();
        if (!widget) throw Engine::Exception("The widget class can't be made.");
        // A key wins over a layout passed in: "Shop" loads "UI/Shop", and the copy's layout
        // replaces facade. The mount point must be set in this case.
        if (facadeKey) {
            Engine::Runtime& runtime = Engine::Runtime::Current();
            Engine::GameObject& copy = runtime.Service<Engine::Scene>().Instantiate(
                runtime.Service<Engine::Resources>().LoadTemplate("UI/" + *facadeKey), mountPoint.Get());
            facade = Engine::ObjectRef<UILayout>(copy.GetComponent<UILayout>());
        }
        // The fallback options come from the widget itself, so it has to exist before they are
        // chosen.
        if (!options) options = widget->DefaultOptions();
        widget->Construct(Orvelt::UISystem::WidgetCreationContext(
            UIReference(widget), this, nullptr, std::move(options), facade, std::move(viewModel), mountPoint, parent));
        // Registering comes before assembling, so the tree links up from the top: for A holding B
        // holding C, B joins A before C joins B.
        if (parent) parent->RegisterChildren(widget);
        // A child requested here through CreateEmbedded runs through all of Make first, so it is
        // Created before its parent is.
        widget->AssembleChildWidgets();
        widget->SetCurrentState(Orvelt::UISystem::UIWidgetState::Created);
        return widget;
    }

    // Held by reference, so the stage must outlive this object.
    Engine::Transform& _stage;
    // Open roots in opening order, owned here until Close.
    std::vector<std::shared_ptr<IUIWidget>> _roots;
};

}  // namespace Support

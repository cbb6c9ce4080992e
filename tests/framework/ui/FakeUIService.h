/*
 * Gives widgets one object that is both their UI service and their input provider, so a test can
 * click, open and close without the real service. Requests made through the service interface end
 * as lines of text in a public list, and nearly all of them do nothing more; creating an embedded
 * widget also builds it. Clicks travel the other way: a test raises them here and they reach
 * whatever has subscribed to the two events. Built widgets are kept until this object is
 * destroyed.
 */
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/Exception.h"
#include "engine/tasks/Task.h"
#include "framework/ui/IInputProvider.h"
#include "framework/ui/IUIService.h"
#include "framework/ui/IUIWidget.h"
#include "framework/ui/WidgetCreationContext.h"

namespace UITesting {

using namespace Orvelt::UISystem;

// A stand-in for the UI service: it relays clicks as the service does, logs the flows widgets
// ask it for ("Close <widget> animated"), and builds embedded children on given layouts the
// way the service assembles them (construct, register under the parent, assemble, Created), so
// widget trees can be driven through IUIWidget directly. Layout keys are not supported.
class FakeUIService final : public IUIService, public IInputProvider {
public:
    // What was asked, in order.
    std::vector<std::string> Calls;
    // Names widgets in Calls; by default "widget".
    std::function<std::string(const UIReference&)> NameOf = [](const UIReference&) { return std::string("widget"); };

    Engine::EventView<const UIReference&, const Engine::UI::PointerEventData&>& OnClickDetected() override {
        return _clickDetected;
    }
    Engine::EventView<const Engine::UI::PointerEventData&>& OnRootClickDetected() override {
        return _rootClickDetected;
    }

    // A click on `reference`'s layout, or (none) on the background.
    void Click(const UIReference& reference) {
        Engine::UI::PointerEventData data;
        // Exactly one of the two events is raised for a click. A background click carries no
        // reference, so handlers for it get the pointer data alone, which is default-made in both
        // cases.
        if (reference) {
            _clickDetected.Raise(reference, data);
        } else {
            _rootClickDetected.Raise(data);
        }
    }
    // How many handlers listen for clicks, on layouts and on the background.
    std::size_t Listeners() const { return _clickDetected.Count() + _rootClickDetected.Count(); }

    // A widget of `widgetType`, constructed, registered under `parent` and assembled, then Created.
    std::shared_ptr<IUIWidget> Build(const WidgetClass& widgetType, ViewModelPtr viewModel,
                                     Engine::ObjectRef<UILayout> facade, const std::shared_ptr<IUIWidget>& parent,
                                     MountPoint mountPoint = {}, OptionsPtr options = nullptr,
                                     StateChangedHandler handler = nullptr) {
        std::shared_ptr<IUIWidget> widget = widgetType.Create();
        // Thrown before anything is registered or stored, so a failed creation leaves neither the
        // parent nor this service changed.
        if (!widget) throw Engine::Exception("can't make the widget");
        UIReference reference(widget);
        // Added before construction, so that the handler is in place for state changes during the
        // steps below, Created at the latest.
        widget->AddStateChangedHandler(handler);
        // Asked of the new widget itself, because each kind makes options of its own type.
        if (!options) options = widget->DefaultOptions();
        // This object is passed twice, once for each of the two roles it fills.
        widget->Construct(WidgetCreationContext(reference, this, this, options, std::move(facade), std::move(viewModel),
                                                std::move(mountPoint), parent));
        // A widget without a parent is the root of its tree and is registered nowhere.
        if (parent) parent->RegisterChildren(widget);
        // If the widget asks this service for children here, Build runs again inside this call.
        // Those children then become Created, and are stored, before their parent is.
        widget->AssembleChildWidgets();
        widget->SetCurrentState(UIWidgetState::Created);
        // References don't keep widgets alive, so without this a widget whose returned pointer is
        // dropped could vanish in mid-test.
        _owned.push_back(widget);
        return widget;
    }

    // IPoolWarmer: nothing pooled here.
    Orvelt::Pooling::PoolInfo PoolInfo() override { return {}; }
    // The parameters are ignored and the receiver gets no report, not even a final one; the result
    // is an empty PoolInfo.
    Engine::Task<Orvelt::Pooling::PoolInfo> PreWarmPool(Orvelt::Pooling::PoolWarmingParameters,
                                                        Orvelt::Pooling::ProgressReceiver) override {
        co_return Orvelt::Pooling::PoolInfo{};
    }
    Engine::Task<Orvelt::Pooling::PoolInfo> ReleasePool(Orvelt::Pooling::PoolWarmingParameters,
                                                        Orvelt::Pooling::ProgressReceiver) override {
        co_return Orvelt::Pooling::PoolInfo{};
    }
    Engine::Task<Orvelt::Pooling::PoolInfo> ReleasePool(std::optional<std::vector<std::string>>,
                                                        Orvelt::Pooling::ProgressReceiver) override {
        co_return Orvelt::Pooling::PoolInfo{};
    }

    // Logs "Show widget animated" or "Show widget at once" under the default NameOf. The widget's
    // state is not touched.
    void Show(const UIReference& reference, bool animated) override { Log("Show", reference, animated); }
    void Hide(const UIReference& reference, bool animated) override { Log("Hide", reference, animated); }
    // The reference is taken by value because a coroutine keeps its own copy of such a parameter.
    // Nothing here waits, so the task ends right after logging.
    Engine::Task<> ShowAsync(UIReference reference, bool animated) override {
        Log("ShowAsync", reference, animated);
        co_return;
    }
    Engine::Task<> HideAsync(UIReference reference, bool animated) override {
        Log("HideAsync", reference, animated);
        co_return;
    }
    void CloseAll() override { Calls.push_back("CloseAll"); }
    Engine::Task<> CloseAllAsync() override {
        Calls.push_back("CloseAllAsync");
        co_return;
    }
    // Only logs the wish to close. A test that needs the widget closed has to drive it through its
    // own methods.
    void Close(const UIReference& reference, bool animated) override { Log("Close", reference, animated); }
    Engine::Task<> CloseAsync(UIReference reference, bool animated) override {
        Log("CloseAsync", reference, animated);
        co_return;
    }
    // The handler is not kept, so it won't be called through this service. The line has no
    // animation suffix, as in "AddEventHandler widget".
    void AddEventHandler(const UIReference& reference, const StateChangedHandler&) override {
        Log("AddEventHandler", reference);
    }
    void RemoveEventHandler(const UIReference& reference, const StateChangedHandler&) override {
        Log("RemoveEventHandler", reference);
    }
    void HideActiveWidgets() override { Calls.push_back("HideActiveWidgets"); }
    void ShowActiveWidgets() override { Calls.push_back("ShowActiveWidgets"); }

protected:
    UIReference OpenWidget(const WidgetClass&, ViewModelPtr, std::optional<std::string> facadeKey, UIReference parent,
                           OptionsPtr, StateChangedHandler) override {
        Log("Open " + facadeKey.value_or("<none>"), parent);
        return {};
    }
    Engine::Task<UIReference> OpenWidgetAsync(const WidgetClass&, ViewModelPtr, std::optional<std::string> facadeKey,
                                              UIReference parent, OptionsPtr, StateChangedHandler) override {
        Log("OpenAsync " + facadeKey.value_or("<none>"), parent);
        co_return UIReference{};
    }
    // The key is only written to the log and not looked up, so the layout to use has to come in
    // `facade`. The first widget class is ignored; the second is the one built.
    std::shared_ptr<IUIWidget> CreateEmbedded(const WidgetClass&, const WidgetClass& widgetType, ViewModelPtr viewModel,
                                              std::optional<std::string> facadeKey, Engine::ObjectRef<UILayout> facade,
                                              UIReference parent, MountPoint parenTransform, OptionsPtr options,
                                              StateChangedHandler handler) override {
        // Logged before building, so the line is there even if Build throws, and it precedes the
        // lines of children created along the way.
        Log("CreateEmbedded " + facadeKey.value_or("<facade>"), parent);
        return Build(widgetType, std::move(viewModel), std::move(facade), parent.Widget(), std::move(parenTransform),
                     std::move(options), std::move(handler));
    }
    // Returns null where CreateEmbedded returns a widget, so code driven through this path has to
    // cope with getting none.
    std::shared_ptr<IUIWidget> OpenEmbedded(const WidgetClass&, const WidgetClass&, ViewModelPtr,
                                            std::optional<std::string> facadeKey, Engine::ObjectRef<UILayout>,
                                            UIReference parent, MountPoint, OptionsPtr, StateChangedHandler) override {
        Log("OpenEmbedded " + facadeKey.value_or("<facade>"), parent);
        return nullptr;
    }
    Engine::Task<std::shared_ptr<IUIWidget>> OpenEmbeddedAsync(const WidgetClass&, const WidgetClass&, ViewModelPtr,
                                                               std::optional<std::string> facadeKey,
                                                               Engine::ObjectRef<UILayout>, UIReference parent,
                                                               MountPoint, OptionsPtr, StateChangedHandler) override {
        Log("OpenEmbeddedAsync " + facadeKey.value_or("<facade>"), parent);
        co_return nullptr;
    }

private:
    // `animated` has three outcomes: true adds " animated", false adds " at once", and leaving it
    // out adds nothing. NameOf is not called for an empty reference, so a replacement for it need
    // not handle that case.
    void Log(const std::string& what, const UIReference& reference, std::optional<bool> animated = std::nullopt) {
        std::string line = what + " " + (reference ? NameOf(reference) : std::string("<none>"));
        if (animated) line += *animated ? " animated" : " at once";
        Calls.push_back(line);
    }

    Engine::Event<const UIReference&, const Engine::UI::PointerEventData&> _clickDetected;
    Engine::Event<const Engine::UI::PointerEventData&> _rootClickDetected;
    // Declared after the events on purpose of order: members are destroyed in reverse, so the
    // widgets go first, while both events and the log still exist for them to use.
    std::vector<std::shared_ptr<IUIWidget>> _owned;
};

}  // namespace UITesting

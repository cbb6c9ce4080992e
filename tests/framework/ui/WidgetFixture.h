#pragma once

#include <gtest/gtest.h>

#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "FakeUIService.h"
#include "UITestKit.h"
#include "engine/core/Disposable.h"
#include "engine/core/Runtime.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/tasks/Awaitables.h"
#include "engine/tasks/CompletionSource.h"
#include "framework/ui/UIExceptions.h"
#include "framework/ui/UIWidgetKinds.h"

namespace UITesting {

using namespace Orvelt::UISystem;

// A view model that names its widget in the journal and says what the widget does while it
// assembles its children (so children made through the UI service behave as told).
class NamedViewModel : public Orvelt::MVVM::IViewModel {
public:
    explicit NamedViewModel(std::string name, Journal* log = nullptr,
                            std::function<void(IUIWidget&)> assemble = nullptr)
        : Name(std::move(name)), Log(log), Assemble(std::move(assemble)) {}
    std::string Name;
    Journal* Log;
    std::function<void(IUIWidget&)> Assemble;
};

class OtherViewModel : public Orvelt::MVVM::IViewModel {};

// A widget of kind `Kind` that logs its hooks as "<name> <hook>" and lets a test fill in its
// children, its hook animations and its disposables.
template <class Kind>
class Probe : public Kind {
public:
    using Kind::ClosingConditions;
    using Kind::CreateEmbeddedWidget;
    using Kind::Disposables;
    using Kind::GetChildWidget;
    using Kind::OpenAsync;
    using Kind::OpenEmbeddedWidget;
    using Kind::OpenEmbeddedWidgetAsync;
    using Kind::PlayAnimation;
    using Kind::PlayAnimationBackwards;
    using Kind::RequestClosing;

    // The protected requests about another widget, and opening a child of another kind.
    void CloseChild(IUIWidget& widget, bool animated) { Kind::Close(widget, animated); }
    void ShowChild(IUIWidget& widget, bool animated) { Kind::Show(widget, animated); }
    void HideChild(IUIWidget& widget, bool animated) { Kind::Hide(widget, animated); }
    template <class TWidget>
    UIReference OpenChild(std::shared_ptr<Orvelt::MVVM::IViewModel> viewModel, std::string facadeKey) {
        return Kind::template Open<TWidget>(std::move(viewModel), std::move(facadeKey));
    }

    // Returned by the four transition hooks when set.
    std::function<Engine::Task<>(const char* transition)> HookAnimation;

    NamedViewModel* Described() const {
        return dynamic_cast<NamedViewModel*>(static_cast<const IUIWidget&>(*this).ViewModel().get());
    }
    std::string Name() const { return Described() != nullptr ? Described()->Name : "widget"; }
    auto& TypedLayout() { return this->Layout(); }
    auto& TypedOptions() { return this->Options(); }
    IInputProvider* Input() const { return this->InputProvider(); }

protected:
    void AssembleChildWidgets() override {
        Write("assemble");
        if (Described() != nullptr && Described()->Assemble) Described()->Assemble(*this);
    }
    void InitializeInternal() override { Write("initialise"); }
    void HandleInitialized() override { Write("initialised"); }
    void DeInitializeInternal() override { Write("de-initialise"); }
    void HandleDeInitialized() override { Write("de-initialised"); }
    void HandleOpenedInternal() override { Write("opened hook"); }
    void HandleClosedInternal() override { Write("closed hook"); }
    void HandleShowedInternal() override { Write("showed hook"); }
    void HandleHiddenInternal() override { Write("hidden hook"); }
    Engine::Task<> OpenAnimation() override { return Hook("open"); }
    Engine::Task<> CloseAnimation() override { return Hook("close"); }
    Engine::Task<> ShowAnimation() override { return Hook("show"); }
    Engine::Task<> HideAnimation() override { return Hook("hide"); }

private:
    void Write(const std::string& what) {
        if (Described() != nullptr && Described()->Log != nullptr) Described()->Log->push_back(Name() + " " + what);
    }
    Engine::Task<> Hook(const char* transition) {
        if (HookAnimation) return HookAnimation(transition);
        return Kind::OpenAnimation();
    }
};

class ProbeScreenKind : public UIScreen<ProbeLayout, NamedViewModel> {};
class ProbeDialogueKind : public UIDialogue<ProbeLayout, NamedViewModel> {};
class ProbeEmbeddedKind : public UIEmbeddedWidget<ProbeLayout, NamedViewModel> {};
class ProbeTooltipKind : public UITooltip<ProbeLayout, NamedViewModel> {};

class ProbeScreen final : public Probe<ProbeScreenKind> {};
class ProbeDialogue final : public Probe<ProbeDialogueKind> {};
class ProbeEmbedded final : public Probe<ProbeEmbeddedKind> {};
class ProbeTooltip final : public Probe<ProbeTooltipKind> {};

// A disposable that logs its disposal.
class LoggedDisposable final : public Engine::IDisposable {
public:
    LoggedDisposable(Journal& log, std::string name) : _log(&log), _name(std::move(name)) {}
    void Dispose() override { _log->push_back(_name + " disposed"); }

private:
    Journal* _log;
    std::string _name;
};

// A runtime with a scene and a stand-in UI service, layouts made in code, and the service's
// open and close flows played over IUIWidget: what the real service does, in its order.
class WidgetFixture : public ::testing::Test {
protected:
    Engine::Runtime Runtime;
    Engine::Scene& Scene = Runtime.Service<Engine::Scene>();
    FakeUIService Service;
    Journal Log;
    Engine::GameObject& Layer = Scene.CreateObject("layer");

    WidgetFixture() {
        Service.NameOf = [](const UIReference& reference) { return NameOf(reference); };
    }

    static std::string NameOf(const UIReference& reference) {
        const auto widget = reference.Widget();
        if (!widget) return "gone";
        auto* named = dynamic_cast<NamedViewModel*>(widget->ViewModel().get());
        return named != nullptr ? named->Name : "widget";
    }

    // A layout on its own object named `name`, logging its hooks.
    ProbeLayout& MakeLayout(const std::string& name, Engine::GameObject* parent = nullptr) {
        Engine::GameObject& object = parent != nullptr ? parent->CreateChild(name) : Scene.CreateObject(name);
        auto& layout = object.AddComponent<ProbeLayout>();
        layout.Log = &Log;
        layout.Name = name;
        return layout;
    }
    // Adds animations to `layout` through a provider.
    ListedAnimations& AddAnimations(ProbeLayout& layout, std::vector<std::shared_ptr<IUIAnimation>> animations) {
        auto& provider = layout.GetGameObject().AddComponent<ListedAnimations>();
        provider.List = std::move(animations);
        layout.AnimationsProviders.emplace_back(provider);
        return provider;
    }
    std::shared_ptr<ManualAnimation> Animation(const std::string& name, AnimationCategory category,
                                               std::string id = {}) {
        return std::make_shared<ManualAnimation>(Log, name, category, std::move(id));
    }

    // Logs every state change of `widget` as "<name>: <state>".
    StateChangedHandler StateLogger() {
        return MakeStateChangedHandler([this](const StateChangedArgs& args) {
            Log.push_back(NameOf(args.Sender()) + ": " + ToString(args.CurrentState()));
        });
    }

    // A view model for a widget called `name` that logs to the journal.
    std::shared_ptr<NamedViewModel> Describe(const std::string& name,
                                             std::function<void(IUIWidget&)> assemble = nullptr) {
        return std::make_shared<NamedViewModel>(name, &Log, std::move(assemble));
    }

    // A root widget (or a child of `parent`) built as the UI service builds one.
    template <class W>
    std::shared_ptr<W> Build(const std::string& name, ProbeLayout& layout,
                             std::shared_ptr<UIBehaviourOptions> options = nullptr,
                             const std::shared_ptr<IUIWidget>& parent = nullptr,
                             std::function<void(IUIWidget&)> assemble = nullptr) {
        auto widget = std::make_shared<W>();
        return std::dynamic_pointer_cast<W>(
            BuildAs(widget, Describe(name, std::move(assemble)), layout, std::move(options), parent));
    }

    std::shared_ptr<IUIWidget> BuildAs(const std::shared_ptr<IUIWidget>& widget,
                                       std::shared_ptr<Orvelt::MVVM::IViewModel> viewModel, ProbeLayout& layout,
                                       std::shared_ptr<UIBehaviourOptions> options,
                                       const std::shared_ptr<IUIWidget>& parent) {
        UIReference reference(widget);
        widget->AddStateChangedHandler(StateLogger());
        if (!options) options = widget->DefaultOptions();
        widget->Construct(WidgetCreationContext(reference, &Service, &Service, std::move(options),
                                                Engine::ObjectRef<UILayout>(layout), std::move(viewModel), {}, parent));
        if (parent) parent->RegisterChildren(widget);
        widget->AssembleChildWidgets();
        widget->SetCurrentState(UIWidgetState::Created);
        return widget;
    }

    // A child of `parent` made as game widgets make theirs: through the widget's own
    // CreateEmbeddedWidget, on `layout`, logging its state changes.
    template <class Child = ProbeEmbedded>
    std::shared_ptr<Child> AddChild(IUIWidget& parent, const std::string& name, ProbeLayout& layout,
                                    std::function<void(IUIWidget&)> assemble = nullptr) {
        auto viewModel = Describe(name, std::move(assemble));
        auto make = [&](auto* probe) {
            return probe->template CreateEmbeddedWidget<Child>(viewModel, Engine::ObjectRef<UILayout>(layout), {},
                                                               nullptr, StateLogger());
        };
        if (auto* screen = dynamic_cast<ProbeScreen*>(&parent)) return make(screen);
        if (auto* embedded = dynamic_cast<ProbeEmbedded*>(&parent)) return make(embedded);
        if (auto* dialogue = dynamic_cast<ProbeDialogue*>(&parent)) return make(dialogue);
        if (auto* tooltip = dynamic_cast<ProbeTooltip*>(&parent)) return make(tooltip);
        throw Engine::Exception("not a probe widget");
    }

    // The UI service's open flow over a tree whose layouts are at hand: Opening on the root,
    // mount in pre-order, initialise in post-order, Opening and Open(true) on every widget at
    // once, then Open in post-order. A failure comes out as UIWidgetOpeningException.
    Engine::Task<> OpenTree(IUIWidget& root) {
        root.SetCurrentState(UIWidgetState::Opening);
        std::vector<IUIWidget*> pre;
        std::vector<IUIWidget*> post;
        root.Traverse([&](IUIWidget& widget) { pre.push_back(&widget); });
        root.InverseTraverse([&](IUIWidget& widget) { post.push_back(&widget); });
        std::exception_ptr failure;
        try {
            for (IUIWidget* widget : pre) widget->Mount(&Layer.GetTransform());
            for (IUIWidget* widget : post) widget->Initialize();
            std::vector<Engine::Task<>> opening;
            for (IUIWidget* widget : pre) {
                widget->SetCurrentState(UIWidgetState::Opening);
                opening.push_back(widget->Open(true));
            }
            co_await Engine::WhenAll(std::move(opening));
            for (IUIWidget* widget : post) widget->SetCurrentState(UIWidgetState::Open);
        } catch (...) {
            failure = std::current_exception();
        }
        if (failure) throw UIWidgetOpeningException(failure);
    }

    // The close flow: Closing and Close on every widget at once, Closed in post-order, then
    // DeInitialize in pre-order.
    Engine::Task<> CloseTree(IUIWidget& root, bool animated) {
        std::vector<IUIWidget*> pre;
        std::vector<IUIWidget*> post;
        root.Traverse([&](IUIWidget& widget) { pre.push_back(&widget); });
        root.InverseTraverse([&](IUIWidget& widget) { post.push_back(&widget); });
        std::vector<Engine::Task<>> closing;
        for (IUIWidget* widget : pre) {
            widget->SetCurrentState(UIWidgetState::Closing);
            closing.push_back(widget->Close(animated));
        }
        co_await Engine::WhenAll(std::move(closing));
        for (IUIWidget* widget : post) widget->SetCurrentState(UIWidgetState::Closed);
        for (IUIWidget* widget : pre) widget->DeInitialize();
    }

    // Hiding (Showing) and Hide (Show) on every widget, then Hidden (Open).
    Engine::Task<> HideTree(IUIWidget& root, bool hide, bool animated) {
        std::vector<IUIWidget*> pre;
        root.Traverse([&](IUIWidget& widget) { pre.push_back(&widget); });
        std::vector<Engine::Task<>> running;
        for (IUIWidget* widget : pre) {
            widget->SetCurrentState(hide ? UIWidgetState::Hiding : UIWidgetState::Showing);
            running.push_back(hide ? widget->Hide(animated) : widget->Show(animated));
        }
        co_await Engine::WhenAll(std::move(running));
        for (IUIWidget* widget : pre) widget->SetCurrentState(hide ? UIWidgetState::Hidden : UIWidgetState::Open);
    }
};

}  // namespace UITesting

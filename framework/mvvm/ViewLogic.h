#pragma once

#include <concepts>
#include <exception>
#include <memory>
#include <utility>
#include <vector>

#include "engine/core/Disposable.h"
#include "engine/core/RecyclingAllocator.h"
#include "engine/tasks/Awaitables.h"
#include "framework/mvvm/CastErrors.h"
#include "framework/mvvm/ILayoutFactory.h"
#include "framework/mvvm/IViewLogic.h"
#include "framework/mvvm/IViewLogicFactory.h"

namespace Orvelt::MVVM {

// Binds one TLayout to one TViewModel for one life: Construct, SetLayoutParent (any number of
// times), Initialize, then DeInitialize, which undoes what the view did and gives the layout back
// to its factory. Subclasses fill in the three hooks and put what must be undone in Disposables.
//
// DeInitialize runs once: a second call does nothing. Every step of it runs even when an earlier
// one fails (the layout is always given back); the first failure is rethrown at the end. An
// Initialize still under way when DeInitialize comes stops at its next step.
template <class TLayout, class TViewModel>
    requires std::derived_from<TLayout, Orvelt::MVVM::Layout> && std::derived_from<TViewModel, IViewModel>
class ViewLogic : public IViewLogic {
public:
    // Sets both factories, then the view model, then the layout; a view model or layout of the
    // wrong kind throws InvalidCastException, leaving what was set before it.
    void Construct(const ViewLogicCreationContext& context) final {
        _viewLogicFactory = context.ViewLogicFactory();
        _layoutFactory = context.LayoutFactory();
        ViewModel = Cast(context.ViewModel());
        Layout = Cast(context.Layout());
    }

    void SetLayoutParent(Engine::Transform* parent) final {
        TLayout& layout = RequireLayout();
        layout.GetTransform().SetParent(parent, true);
        layout.OnMounted();
    }
    void SetLayoutParent(Engine::Transform* parent, Engine::Vector3 localPosition) final {
        SetLayoutParent(parent);
        RequireLayout().GetTransform().SetLocalPosition(localPosition);
    }
    void SetLayoutParent(Engine::Transform* parent, Engine::Vector3 localPosition,
                         Engine::Vector3 localEulerAngles) final {
        SetLayoutParent(parent, localPosition);
        RequireLayout().GetTransform().SetLocalEulerAngles(localEulerAngles);
    }
    void SetLayoutParent(Engine::Transform* parent, Engine::Vector3 localPosition, Engine::Vector3 localEulerAngles,
                         Engine::Vector3 localScale) final {
        SetLayoutParent(parent, localPosition, localEulerAngles);
        RequireLayout().GetTransform().SetLocalScale(localScale);
    }

    // Assembles the sub view logics, initialises the layout, then every sub view logic (all
    // started before any is awaited; the first failure in registry order fails the step), then
    // runs InitializeInternal. A failing step ends it.
    Engine::Task<> Initialize() final {
        co_await AssembleSubViewLogics();
        if (_deInitialized) co_return;
        co_await RequireLayout().OnInitialize();
        if (_deInitialized) co_return;
        co_await InitializeSubViewLogics();
        if (_deInitialized) co_return;
        co_await InitializeInternal();
    }

    // DeInitializeInternal, every disposable in list order, every sub view logic in registry
    // order, then the layout back to its factory. Nothing is cleared.
    void DeInitialize() final {
        if (_deInitialized) return;
        _deInitialized = true;
        std::exception_ptr failure;
        auto run = [&failure](auto&& step) {
            try {
                step();
            } catch (...) {
                if (!failure) failure = std::current_exception();
            }
        };
        run([&] { DeInitializeInternal(); });
        // By index: a disposable may add to the list while it runs.
        for (std::size_t i = 0; i < Disposables.size(); ++i)
            run([&] {
                if (Disposables[i]) Disposables[i]->Dispose();
            });
        run([&] { DeInitializeSubViewLogics(); });
        if (_layoutFactory) run([&] { _layoutFactory->Release(Engine::ObjectRef<Orvelt::MVVM::Layout>(Layout)); });
        if (failure) std::rethrow_exception(failure);
    }

protected:
    ViewLogic() = default;

    // Where a subclass registers its sub view logics (first step of Initialize).
    virtual Engine::Task<> AssembleSubViewLogics() = 0;
    // Where a subclass binds its layout to its view model (last step of Initialize).
    virtual Engine::Task<> InitializeInternal() = 0;
    // First step of DeInitialize.
    virtual void DeInitializeInternal() = 0;

    const std::shared_ptr<IViewLogicFactory>& ViewLogicFactory() const { return _viewLogicFactory; }
    const std::shared_ptr<ILayoutFactory>& LayoutFactory() const { return _layoutFactory; }

    // The layout; throws NullReferenceException when there is none (and Engine::Exception when it
    // has been destroyed).
    TLayout& RequireLayout() const {
        if (Layout.IsEmpty()) throw NullReferenceException("The view logic has no layout.");
        return Layout.Get();
    }

    // The view logic registered for `viewModel`, or null.
    std::shared_ptr<IViewLogic> GetSubViewLogic(const std::shared_ptr<IViewModel>& viewModel) const {
        for (const auto& entry : _subViewLogics)
            if (entry.first == viewModel) return entry.second;
        return nullptr;
    }
    // The registered view logic when it is a T, else null.
    template <class T>
        requires std::derived_from<T, IViewLogic>
    std::shared_ptr<T> GetSubViewLogic(const std::shared_ptr<IViewModel>& viewModel) const {
        return std::dynamic_pointer_cast<T>(GetSubViewLogic(viewModel));
    }
    // Adds the pair unless the view model is registered already (then the first one stays).
    void RegisterSubViewLogic(std::shared_ptr<IViewModel> viewModel, std::shared_ptr<IViewLogic> viewLogic) {
        if (GetSubViewLogic(viewModel)) return;
        _subViewLogics.emplace_back(std::move(viewModel), std::move(viewLogic));
    }
    // Registers and initialises the pair; does nothing when the view model is registered already.
    Engine::Task<> RegisterSubViewLogicWithInitialization(std::shared_ptr<IViewModel> viewModel,
                                                          std::shared_ptr<IViewLogic> viewLogic) {
        if (GetSubViewLogic(viewModel)) co_return;
        _subViewLogics.emplace_back(viewModel, viewLogic);
        co_await viewLogic->Initialize();
    }
    // Removes the view model's view logic and de-initialises it (whatever `deInitialize` says).
    void UnregisterSubViewLogic(const std::shared_ptr<IViewModel>& viewModel,
                                [[maybe_unused]] bool deInitialize = true) {
        for (auto it = _subViewLogics.begin(); it != _subViewLogics.end(); ++it) {
            if (it->first != viewModel) continue;
            std::shared_ptr<IViewLogic> logic = std::move(it->second);
            _subViewLogics.erase(it);
            logic->DeInitialize();
            return;
        }
    }

    std::shared_ptr<TViewModel> ViewModel;
    Engine::ObjectRef<TLayout> Layout;
    // What DeInitialize disposes, in order. Never replaced; kept after DeInitialize. In recycled
    // memory: a view logic is made for every unit shown.
    std::vector<std::unique_ptr<Engine::IDisposable>, Engine::RecyclingAllocator<std::unique_ptr<Engine::IDisposable>>>
        Disposables;

private:
    std::shared_ptr<TViewModel> Cast(const std::shared_ptr<IViewModel>& viewModel) const {
        if (!viewModel) return nullptr;
        auto typed = std::dynamic_pointer_cast<TViewModel>(viewModel);
        if (!typed)
            throw InvalidCastException("Can't use a view model of type " + FullTypeName(typeid(*viewModel)) + " as " +
                                       FullTypeName(typeid(TViewModel)) + ".");
        return typed;
    }
    Engine::ObjectRef<TLayout> Cast(const Engine::ObjectRef<Orvelt::MVVM::Layout>& layout) const {
        Orvelt::MVVM::Layout* found = layout.TryGet();
        if (found == nullptr) return {};
        auto* typed = dynamic_cast<TLayout*>(found);
        if (typed == nullptr)
            throw InvalidCastException("Can't use a layout of type " + FullTypeName(typeid(*found)) + " as " +
                                       FullTypeName(typeid(TLayout)) + ".");
        return Engine::ObjectRef<TLayout>(typed);
    }

    Engine::Task<> InitializeSubViewLogics() {
        if (_subViewLogics.empty()) co_return;
        // A snapshot: a sub view logic may register more while it starts.
        std::vector<std::shared_ptr<IViewLogic>> logics;
        logics.reserve(_subViewLogics.size());
        for (const auto& entry : _subViewLogics) logics.push_back(entry.second);
        std::vector<Engine::Task<>> started;
        started.reserve(logics.size());
        for (const auto& logic : logics) started.push_back(logic->Initialize());
        co_await Engine::WhenAll(std::move(started));
    }

    void DeInitializeSubViewLogics() {
        std::vector<std::shared_ptr<IViewLogic>> logics;
        logics.reserve(_subViewLogics.size());
        for (const auto& entry : _subViewLogics) logics.push_back(entry.second);
        std::exception_ptr failure;
        for (const auto& logic : logics) {
            try {
                logic->DeInitialize();
            } catch (...) {
                if (!failure) failure = std::current_exception();
            }
        }
        if (failure) std::rethrow_exception(failure);
    }

    std::shared_ptr<IViewLogicFactory> _viewLogicFactory;
    std::shared_ptr<ILayoutFactory> _layoutFactory;
    // Keyed by the view model object itself, in registration order.
    std::vector<std::pair<std::shared_ptr<IViewModel>, std::shared_ptr<IViewLogic>>> _subViewLogics;
    bool _deInitialized = false;
};

}  // namespace Orvelt::MVVM

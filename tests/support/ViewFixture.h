/*
 * Builds a view stack whose layouts and view logics write each lifecycle step as a line into one
 * log, so a test can compare the order of steps. ViewFixture points the shared log at its own
 * vector, registers its templates and builds the kit; TakeLayout and MakeView then draw on the
 * kit's factories. There is a single log pointer, so it follows the fixture made last.
 */
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Transform.h"
#include "framework/mvvm/ViewLogic.h"
#include "tests/support/ViewKit.h"

namespace ViewTesting {

using Engine::ObjectRef;
using Orvelt::MVVM::Layout;

// One log that layouts, view logics and their disposables all write into.
inline std::vector<std::string>*& SharedLog() {
    // Null outside a fixture's life, when Note drops its lines. It is returned by reference so
    // that the fixture can repoint it.
    static std::vector<std::string>* log = nullptr;
    return log;
}
inline void Note(const std::string& line) {
    if (SharedLog()) SharedLog()->push_back(line);
}

// A layout that logs its hooks; its initialisation can take frames.
class LoggedLayout : public Layout {
public:
    std::string Name = "?";
    int InitializeFrames = 0;
    Engine::Vector3 MountedAt;

protected:
    void OnMountedInternal() override {
        MountedAt = GetTransform().Position();
        Note("mount " + Name);
    }
    Engine::Task<> OnInitializeInternal() override {
        Note("layout " + Name);
        // With InitializeFrames = 2, "layout a" is logged, two frames pass, then "layout done a"
        // follows; with 0 nothing is awaited between the two.
        for (int i = 0; i < InitializeFrames; ++i) co_await Engine::NextFrame();
        Note("layout done " + Name);
    }
};

class OtherLayout : public Layout {};

struct LoggedViewModel : Orvelt::MVVM::IViewModel {
    explicit LoggedViewModel(std::string name) : Name(std::move(name)) {}
    std::string Name;
};
struct OtherViewModel : Orvelt::MVVM::IViewModel {};

// Which step of a LoggedViewLogic's de-initialisation throws.
enum class Fail { None, Hook, FirstDisposable };

// A view logic that logs every step and can register sub view logics and disposables.
class LoggedViewLogic : public Orvelt::MVVM::ViewLogic<LoggedLayout, LoggedViewModel> {
public:
    // Filled by the test before assembly; the pairs are registered in this order.
    std::vector<std::pair<std::shared_ptr<Orvelt::MVVM::IViewModel>, std::shared_ptr<Orvelt::MVVM::IViewLogic>>> Subs;
    int DisposableCount = 0;
    Fail Failing = Fail::None;

    std::string Name() const { return ViewModel ? ViewModel->Name : "?"; }
    const ObjectRef<LoggedLayout>& TheLayout() const { return Layout; }
    using ViewLogic::GetSubViewLogic;
    using ViewLogic::RegisterSubViewLogicWithInitialization;
    using ViewLogic::UnregisterSubViewLogic;

protected:
    Engine::Task<> AssembleSubViewLogics() override {
        Note("assemble " + Name());
        for (auto& [viewModel, logic] : Subs) RegisterSubViewLogic(viewModel, logic);
        co_return;
    }
    Engine::Task<> InitializeInternal() override {
        Note("initialize " + Name());
        for (int i = 1; i <= DisposableCount; ++i) {
            // The name is copied, so the line stays right even if ViewModel is reset first.
            // Failing is read through this when the disposable runs, so a test may set it after
            // initialisation.
            Disposables.push_back(std::make_unique<Engine::ActionDisposable>([name = Name(), i, this] {
                Note("dispose " + name + " " + std::to_string(i));
                // The line is logged before the throw, so the log shows that the failing step was
                // reached.
                if (i == 1 && Failing == Fail::FirstDisposable) throw Engine::Exception("dispose failed");
            }));
        }
        co_return;
    }
    void DeInitializeInternal() override {
        Note("deinitialize " + Name());
        if (Failing == Fail::Hook) throw Engine::Exception("hook failed");
    }
};

// Logs no steps of its own and leaves DeInitializeInternal to the base.
class AbstractViewLogic : public Orvelt::MVVM::ViewLogic<LoggedLayout, LoggedViewModel> {
protected:
    Engine::Task<> AssembleSubViewLogics() override { co_return; }
    Engine::Task<> InitializeInternal() override { co_return; }
};

// The game's real view stack (Support::ViewKit) with templates "unit" (LoggedLayout), "other"
// (OtherLayout) and "bare" (no layout), and a "field" object to mount layouts under.
struct ViewFixture : Support::ViewKit {
    std::vector<std::string> log;
    // The ViewKit base is built first, so its runtime is already there when these objects are
    // created.
    Engine::GameObject& templates = Engine::CurrentScene().CreateObject("templates");
    Engine::GameObject& field = Engine::CurrentScene().CreateObject("field");

    ViewFixture() {
        SharedLog() = &log;
        templates.SetActive(false);
        AddTemplate("unit").AddComponent<LoggedLayout>();
        AddTemplate("other").AddComponent<OtherLayout>();
        AddTemplate("bare");
        Build();
    }
    // The log goes before the ViewKit base does, so the pointer is cleared here and lines noted
    // during the stack's teardown are dropped.
    ~ViewFixture() { SharedLog() = nullptr; }

    // Hides ViewKit's two-argument AddTemplate for callers of the fixture.
    Engine::GameObject& AddTemplate(const std::string& key) {
        auto& object = Engine::CurrentScene().CreateObject(key);
        object.GetTransform().SetParent(&templates.GetTransform());
        AddPrototype(key, object);
        return object;
    }

    ObjectRef<LoggedLayout> TakeLayout(const std::string& name, int initializeFrames = 0) {
        auto task = layouts->Get<LoggedLayout>("unit");
        EXPECT_TRUE(task.IsCompleted());
        ObjectRef<LoggedLayout> layout = task.Result();
        // An instance reused from the pool could still carry earlier values, so both fields are
        // set on each take.
        layout->Name = name;
        layout->InitializeFrames = initializeFrames;
        return layout;
    }

    // Layout and view model share the name, so "layout a" and "initialize a" belong to the same
    // view.
    std::shared_ptr<LoggedViewLogic> MakeView(const std::string& name, int initializeFrames = 0) {
        auto layout = TakeLayout(name, initializeFrames);
        return logics->Create<LoggedViewLogic>(std::make_shared<LoggedViewModel>(name), layout);
    }
};

}  // namespace ViewTesting

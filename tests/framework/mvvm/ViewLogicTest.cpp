/*
 * Follows view logics from mounting through initialisation to the return of their layouts to the
 * pool, mostly by comparing an ordered log of the steps that ran. A parent waits for its sub view
 * logics before its own last step, while de-initialisation runs the parent first. Tests clear the
 * log after the set-up so that only the step of interest is compared, and step the runtime when a
 * layout needs a frame to finish.
 */
#include <gtest/gtest.h>

#include "framework/mvvm/MvvmExceptions.h"
#include "tests/support/ViewFixture.h"

namespace {

using namespace ViewTesting;
using Strings = std::vector<std::string>;

// Google Test builds a new object of this type for each test, so the fixture is set up afresh
// every time.
struct ViewLogicTest : ::testing::Test, ViewFixture {};

TEST_F(ViewLogicTest, InitialisesAndDeInitialisesWithSubViewLogicsInOrderOverThePool) {
    auto parent = MakeView("P");
    auto first = MakeView("A", 1);   // their layouts take a frame to initialise
    auto second = MakeView("B", 1);
    parent->Subs = {{std::make_shared<LoggedViewModel>("a"), first}, {std::make_shared<LoggedViewModel>("b"), second}};
    parent->DisposableCount = 2;
    first->DisposableCount = 1;
    for (auto* view : {parent.get(), first.get(), second.get()}) view->SetLayoutParent(&field.GetTransform());
    log.clear();

    // The parent's layout needs no frame and finishes inside the call, whereas A and B stop in
    // their layout step. That gives the seven entries expected here.
    auto initializing = parent->Initialize();
    // Both sub view logics start before either is awaited.
    EXPECT_EQ(log,
              (Strings{"assemble P", "layout P", "layout done P", "assemble A", "layout A", "assemble B", "layout B"}));
    runtime.Step(0.25f);
    ASSERT_TRUE(initializing.IsCompleted());
    EXPECT_FALSE(initializing.IsFaulted());
    // The first seven entries were compared above. The rest shows that P's own step comes last,
    // after both sub view logics have finished.
    EXPECT_EQ(Strings(log.begin() + 7, log.end()),
              (Strings{"layout done A", "initialize A", "layout done B", "initialize B", "initialize P"}));

    log.clear();
    const ObjectRef<LoggedLayout> parentLayout = parent->TheLayout();
    parent->DeInitialize();
    // Each view logic runs its own hook, then its disposables in order, then its sub view logics.
    // B has no disposables and so logs one entry.
    EXPECT_EQ(log, (Strings{"deinitialize P", "dispose P 1", "dispose P 2", "deinitialize A", "dispose A 1",
                            "deinitialize B"}));
    // Every layout went back to the pool, the parent's last: it is the next one handed out.
    EXPECT_EQ(Tracked(), 0);
    EXPECT_EQ(TakeLayout("Q"), parentLayout);
}

TEST_F(ViewLogicTest, SecondDeInitializeDoesNothingEvenAfterTheLayoutWasHandedOutAgain) {
    auto view = MakeView("P");
    view->DisposableCount = 1;
    (void)view->Initialize();
    view->DeInitialize();
    auto reused = TakeLayout("Q");
    EXPECT_EQ(reused, view->TheLayout());
    log.clear();
    // The view still refers to the layout, which now belongs to another user. Releasing it a
    // second time would take it away from that user, so the repeated call must not reach the pool.
    view->DeInitialize();
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(Tracked(), 1);  // the new user keeps it
}

TEST_F(ViewLogicTest, DeInitializeDuringInitializeStopsItBeforeItsNextStep) {
    auto view = MakeView("P", 1);
    auto sub = MakeView("S");
    view->Subs = {{std::make_shared<LoggedViewModel>("s"), sub}};
    auto initializing = view->Initialize();
    // Initialisation is waiting in the layout's hook at this point, and the release must not wait
    // for it.
    view->DeInitialize();
    auto reused = TakeLayout("Q");  // the layout is someone else's now
    log.clear();
    runtime.Step(0.25f);
    EXPECT_TRUE(initializing.IsCompleted());
    // The layout's own hook finishes; no sub view logic starts and InitializeInternal never runs.
    EXPECT_EQ(log, (Strings{"layout done Q"}));
}

TEST_F(ViewLogicTest, FailureInDeInitializeRunsTheRestAndReleasesThenRethrows) {
    // Whether the hook or the first disposable fails, the log must be the same: the failure is
    // kept until the later steps and the sub view logic have run. A count of 0 then shows that
    // both layouts were given back before the exception left.
    for (Fail failing : {Fail::Hook, Fail::FirstDisposable}) {
        auto view = MakeView("P");
        auto sub = MakeView("S");
        view->Subs = {{std::make_shared<LoggedViewModel>("s"), sub}};
        view->DisposableCount = 2;
        view->Failing = failing;
        (void)view->Initialize();
        log.clear();
        EXPECT_THROW(view->DeInitialize(), Engine::Exception);
        EXPECT_EQ(log, (Strings{"deinitialize P", "dispose P 1", "dispose P 2", "deinitialize S"}));
        EXPECT_EQ(Tracked(), 0);
    }
}

TEST_F(ViewLogicTest, FailingSubViewLogicFailsInitializeAfterAllHaveRun) {
    auto parent = MakeView("P");
    auto broken = std::make_shared<LoggedViewLogic>();  // never constructed: it has no layout
    auto fine = MakeView("F");
    parent->Subs = {{std::make_shared<LoggedViewModel>("x"), broken}, {std::make_shared<LoggedViewModel>("y"), fine}};
    auto initializing = parent->Initialize();
    // None of these layouts needs a frame, so the outcome is known without stepping the runtime.
    ASSERT_TRUE(initializing.IsFaulted());
    EXPECT_THROW(initializing.Result(), Orvelt::MVVM::NullReferenceException);
    // F comes after the broken entry in the list and still initialises, whereas P's own step is
    // skipped because one of its sub view logics failed.
    EXPECT_NE(std::find(log.begin(), log.end(), "initialize F"), log.end());
    EXPECT_EQ(std::find(log.begin(), log.end(), "initialize P"), log.end());
}

TEST_F(ViewLogicTest, SetLayoutParentMountsWithTheWorldPlacementKeptThenSetsLocalValues) {
    auto view = MakeView("P");
    auto& layoutObject = view->TheLayout()->GetGameObject();
    // The layout is detached and put at {5, 5, 0} while the field moves to {1, 2, 0}, so world and
    // local positions differ. Under an unrotated, unscaled field the kept placement would be {4,
    // 3, 0} locally; the final {3, 0, 0} shows that the local values are set after mounting.
    layoutObject.GetTransform().SetParent(nullptr);
    layoutObject.GetTransform().SetPosition({5, 5, 0});
    field.GetTransform().SetPosition({1, 2, 0});
    view->SetLayoutParent(&field.GetTransform(), {3, 0, 0}, {0, 0, 90}, {2, 2, 1});
    EXPECT_EQ(view->TheLayout()->MountedAt, (Engine::Vector3{5, 5, 0}));
    const auto& transform = layoutObject.GetTransform();
    EXPECT_EQ(transform.Parent(), &field.GetTransform());
    EXPECT_EQ(transform.LocalPosition(), (Engine::Vector3{3, 0, 0}));
    EXPECT_EQ(transform.LocalEulerAngles(), (Engine::Vector3{0, 0, 90}));
    EXPECT_EQ(transform.LocalScale(), (Engine::Vector3{2, 2, 1}));
}

TEST_F(ViewLogicTest, ViewLogicWithoutLayoutFailsToMountOrInitialize) {
    auto view = logics->Create<LoggedViewLogic>(std::make_shared<LoggedViewModel>("P"), {});
    EXPECT_THROW(view->SetLayoutParent(&field.GetTransform()), Orvelt::MVVM::NullReferenceException);
    // Mounting throws at the call, whereas Initialize returns a task that holds the failure until
    // Result() is asked for. Assembling needs no layout, so it is the one step logged.
    auto initializing = view->Initialize();
    EXPECT_THROW(initializing.Result(), Orvelt::MVVM::NullReferenceException);
    EXPECT_EQ(log, (Strings{"assemble P"}));
}

TEST_F(ViewLogicTest, DestroyedLayoutFailsClearlyAndIsForgottenByThePool) {
    auto view = MakeView("P");
    Engine::Destroy(view->TheLayout()->GetGameObject());
    // Destruction takes effect at the end of the frame, so a step is needed before the layout is
    // really gone.
    runtime.Step(0.25f);
    try {
        view->SetLayoutParent(&field.GetTransform());
        // Without this line a call that did not throw would skip the catch block and pass
        // unnoticed.
        ADD_FAILURE() << "no failure";
    } catch (const Engine::Exception& e) {
        EXPECT_NE(std::string(e.what()).find("has been destroyed"), std::string::npos) << e.what();
    }
    EXPECT_THROW(view->Initialize().Result(), Engine::Exception);
    view->DeInitialize();  // the pool forgets the destroyed instance
    EXPECT_EQ(Tracked(), 0);
}

TEST_F(ViewLogicTest, WithoutLayoutFactoryEverythingButTheReleaseRuns) {
    auto layout = TakeLayout("P");
    auto view = std::make_shared<LoggedViewLogic>();
    // The layout is taken by hand and no factory is passed in, so the view logic has nothing to
    // return it through. It stays counted as in use after de-initialisation, and giving it back is
    // up to whoever took it.
    view->Construct(
        Orvelt::MVVM::ViewLogicCreationContext(layout, std::make_shared<LoggedViewModel>("P"), nullptr, nullptr));
    view->DisposableCount = 1;
    (void)view->Initialize();
    view->DeInitialize();
    EXPECT_EQ(log.back(), "dispose P 1");
    EXPECT_EQ(Tracked(), 1);
}

TEST_F(ViewLogicTest, SubViewLogicRegistryIgnoresRepeatsAndAlwaysDeInitialisesOnUnregister) {
    auto parent = MakeView("P");
    auto viewModel = std::make_shared<LoggedViewModel>("s");
    auto first = MakeView("S1");
    auto second = MakeView("S2");
    EXPECT_TRUE(parent->RegisterSubViewLogicWithInitialization(viewModel, first).IsCompleted());
    log.clear();
    // The view model is the key. A second view logic for the same one is dropped without being
    // initialised, and the first stays registered.
    EXPECT_TRUE(parent->RegisterSubViewLogicWithInitialization(viewModel, second).IsCompleted());
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(parent->GetSubViewLogic(viewModel), first);
    EXPECT_EQ(parent->GetSubViewLogic<LoggedViewLogic>(viewModel), first);
    // The typed lookup matches the exact class: asking for AbstractViewLogic gives null although
    // the untyped lookup finds an entry.
    EXPECT_EQ(parent->GetSubViewLogic<AbstractViewLogic>(viewModel), nullptr);
    // Passing false does not hold back the de-initialisation, as the log shows.
    parent->UnregisterSubViewLogic(viewModel, false);
    EXPECT_EQ(log, (Strings{"deinitialize S1"}));
    EXPECT_EQ(parent->GetSubViewLogic(viewModel), nullptr);
}

}  // namespace

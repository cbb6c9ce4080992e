/*
 * Checks how the factory makes a view logic from a class, a view model and a layout, and what it
 * reports when it cannot. Each failure is expected as an IncompatibleParametersException that
 * names the three types and carries the original exception inside. The class is given either as a
 * C++ type or as a ViewLogicType built from a type registry, and both ways are covered.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/types/TypeRegistry.h"
#include "framework/mvvm/MvvmExceptions.h"
#include "tests/support/ViewFixture.h"

namespace {

using namespace ViewTesting;

struct ViewLogicFactoryTest : ::testing::Test, ViewFixture {};

TEST_F(ViewLogicFactoryTest, WrapsEveryFailureNamingTheThreeTypes) {
    auto layout = TakeLayout("P");
    struct Case {
        std::string name;
        std::function<void()> create;
        std::string message;
    };
    // The cases are a view model of the wrong kind, a class that cannot be constructed, and no
    // view model or layout at all, for which the message says null. In the last one the message
    // names the class passed at run time, AbstractViewLogic, not the template argument
    // LoggedViewLogic.
    const std::vector<Case> cases = {
        {"wrong view model", [&] { (void)logics->Create<LoggedViewLogic>(std::make_shared<OtherViewModel>(), layout); },
         "Parameters with types: ViewTesting.LoggedViewLogic, ViewTesting.LoggedLayout, ViewTesting.OtherViewModel are incompatible."},
        {"abstract", [&] { (void)logics->Create<AbstractViewLogic>(std::make_shared<LoggedViewModel>("P"), layout); },
         "Parameters with types: ViewTesting.AbstractViewLogic, ViewTesting.LoggedLayout, ViewTesting.LoggedViewModel are incompatible."},
        {"missing both",
         [&] {
             (void)logics->Create<LoggedViewLogic>(Orvelt::MVVM::ViewLogicType::Of<AbstractViewLogic>(), nullptr, {});
         },
         "Parameters with types: ViewTesting.AbstractViewLogic, null, null are incompatible."},
    };
    for (const auto& c : cases) {
        try {
            c.create();
            // Reached only when create threw nothing.
            ADD_FAILURE() << c.name;
        } catch (const Orvelt::MVVM::IncompatibleParametersException& e) {
            EXPECT_EQ(std::string(e.what()), c.message) << c.name;
            EXPECT_TRUE(e.InnerException()) << c.name;
        }
    }
    // The loop has shown that this call throws and has an inner exception; it is repeated to
    // rethrow that one and check its type.
    try {
        (void)logics->Create<LoggedViewLogic>(std::make_shared<OtherViewModel>(), layout);
    } catch (const Orvelt::MVVM::IncompatibleParametersException& e) {
        EXPECT_THROW(std::rethrow_exception(e.InnerException()), Orvelt::MVVM::InvalidCastException);
    }
    EXPECT_EQ(Tracked(), 1);  // the layout stays with the caller
}

TEST_F(ViewLogicFactoryTest, MakesClassesKnownOnlyToTheTypeRegistry) {
    Engine::TypeRegistry registry;
    registry.RegisterInterface<Orvelt::MVVM::IViewLogic>("Orvelt.MVVM.IViewLogic");
    const auto& logged =
        registry.Register<LoggedViewLogic>("Tests.LoggedViewLogic").Implements<Orvelt::MVVM::IViewLogic>().Info();
    const auto& abstract =
        registry.Register<AbstractViewLogic>("Tests.AbstractViewLogic").Implements<Orvelt::MVVM::IViewLogic>().Info();
    auto layout = TakeLayout("P");
    // The template argument only sets the type of the returned pointer. The class to make comes
    // from the registry entry, so the result is cast back to see what was made.
    auto made = logics->Create<Orvelt::MVVM::IViewLogic>(Orvelt::MVVM::ViewLogicType::From(registry, logged),
                                                         std::make_shared<LoggedViewModel>("P"), layout);
    ASSERT_NE(std::dynamic_pointer_cast<LoggedViewLogic>(made), nullptr);
    EXPECT_EQ(std::dynamic_pointer_cast<LoggedViewLogic>(made)->Name(), "P");
    try {
        (void)logics->Create<Orvelt::MVVM::IViewLogic>(Orvelt::MVVM::ViewLogicType::From(registry, abstract),
                                                       std::make_shared<LoggedViewModel>("P"), layout);
        ADD_FAILURE() << "an abstract class was made";
    } catch (const Orvelt::MVVM::IncompatibleParametersException& e) {
        // The view logic appears under its registered name, "Tests.", while the layout and view
        // model keep their "ViewTesting." names.
        EXPECT_EQ(
            std::string(e.what()),
            "Parameters with types: Tests.AbstractViewLogic, ViewTesting.LoggedLayout, ViewTesting.LoggedViewModel are incompatible.");
    }
}

}  // namespace

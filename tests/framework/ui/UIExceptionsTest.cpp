/*
 * Checks the exact text, base class and inner exception of each UI exception in a table, and then
 * the default values of the behaviour options. Each row holds a function that throws, and a single
 * loop catches the result as an AggregateException and compares it with the row. Texts are
 * compared letter for letter, so a message and its row have to change together.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Exception.h"
#include "framework/ui/UIBehaviourOptions.h"
#include "framework/ui/UIExceptions.h"

// Stands for the game's screen, so the messages show the names the game's classes get.
namespace Pellmar::UI {
// Only the type's name matters, so it is empty. The messages write its scopes with dots:
// Pellmar.UI.BattleScreen.
struct BattleScreen {};
}  // namespace Pellmar::UI

namespace {

using namespace Orvelt::UISystem;

struct MessageCase {
    // A label for the failure output; nothing is compared with it.
    const char* Class;
    // Must throw; returning normally counts as a failure.
    std::function<void()> Throw;
    std::string Message;
    // Whether the inner exception is the cause given, else a fresh empty Engine::Exception.
    bool WrapsCause;
    bool Service;  // a UIServiceException, else a UIWidgetException
};

// Makes a new exception on each call. Its text is what the loop looks for in rows that wrap a
// cause.
std::exception_ptr Cause() { return std::make_exception_ptr(Engine::Exception("the cause")); }

TEST(UIExceptions, EveryMessageWithItsPlaceholdersAndInnerException) {
    // The lambdas below capture this by reference, which holds because they run within this test.
    const std::type_info& screen = typeid(Pellmar::UI::BattleScreen);
    const std::vector<MessageCase> cases = {
        {"InvalidFacadeArguments", [] { throw InvalidFacadeArguments(); }, "Facade key and facade can't bouth be null.",
         false, true},
        {"UIWidgetCreationException", [&] { throw UIWidgetCreationException(screen, Cause()); },
         "Can't create IUIWidget of type: Pellmar.UI.BattleScreen.", true, true},
        {"EmbeddedWidgetCreationException", [] { throw EmbeddedWidgetCreationException(); },
         "Can't create embedded widget from common method. Use OpenEmbeddedWidget instead.", false, true},
        {"WidgetCreationException", [] { throw WidgetCreationException(); },
         "Can't create widget from embedded widget creation method. Use Open instead.", false, true},
        {"IncorrectOptionsType",
         [] { throw IncorrectOptionsType(typeid(DialogueBehaviourOptions), typeid(ScreenBehaviourOptions)); },
         "Incorrect options type. Provided: Orvelt.UISystem.DialogueBehaviourOptions, expected: "
         "Orvelt.UISystem.ScreenBehaviourOptions.",
         false, true},
        {"InvalidOpening", [] { throw InvalidOpening(); }, "Can't open child widget from opening widget.", false, true},
        {"UIWidgetOpeningException", [] { throw UIWidgetOpeningException(Cause()); }, "Can't open IUIWidget.", true,
         true},
        {"UIWidgetClosingException", [&] { throw UIWidgetClosingException(screen, Cause()); },
         "Can't close IUIWidget of type: Pellmar.UI.BattleScreen.", true, true},
        {"UIWidgetDeInitializationException", [&] { throw UIWidgetDeInitializationException(screen, Cause()); },
         "Can't deinitialize IUIWidget of type: Pellmar.UI.BattleScreen.", true, true},
        {"UIWidgetInitializationException", [] { throw UIWidgetInitializationException(Cause()); },
         "Can't initialize IUIWidget.", true, true},
        {"InvalidParentException", [&] { throw InvalidParentException(screen); },
         "Invalid parent provided for IUIWidget of type: Pellmar.UI.BattleScreen, not regidtered.", false, true},
        {"InvalidUIReferenceAccessException", [] { throw InvalidUIReferenceAccessException(); },
         "UI reference is disposed.", false, true},
        {"AnimationNotFound", [] { throw AnimationNotFound("pulse"); }, "Animation with id: pulse not found.", false,
         false},
        {"ChildWidgetNotFound", [] { throw ChildWidgetNotFound(); }, "Child widget not found.", false, false},
    };

    for (const auto& c : cases) {
        // Adds the row's label to failures in this pass, since the checks are shared by all rows.
        SCOPED_TRACE(c.Class);
        try {
            c.Throw();
            // Reached only if nothing was thrown. It records the failure without leaving the loop,
            // so the remaining rows still run.
            ADD_FAILURE() << "nothing thrown";
        } catch (const Engine::AggregateException& error) {
            EXPECT_EQ(std::string(error.what()), c.Message);
            // The two casts are checked in opposite senses, so an exception that derives from both
            // bases, or from neither, fails one of them.
            EXPECT_EQ(dynamic_cast<const UIServiceException*>(&error) != nullptr, c.Service);
            EXPECT_EQ(dynamic_cast<const UIWidgetException*>(&error) != nullptr, !c.Service);
            // Stops the test when there is no inner exception, because rethrowing a null pointer
            // below would be undefined.
            ASSERT_TRUE(error.InnerException());
            // Rows that wrap no cause still carry an inner exception, one with an empty
            // description.
            EXPECT_EQ(Engine::DescribeException(error.InnerException()), c.WrapsCause ? "the cause" : "");
            try {
                // Handlers are tried in order, so a nested aggregate is reported as a failure
                // before the general handler can accept it.
                std::rethrow_exception(error.InnerException());
            } catch (const Engine::AggregateException&) {
                ADD_FAILURE() << "the inner exception is not a plain one";
            } catch (const Engine::Exception&) {
            }
        }
    }
}

TEST(UIBehaviourOptions, Defaults) {
    EXPECT_TRUE(UIBehaviourOptions().Animated);
    EXPECT_TRUE(ScreenBehaviourOptions().Animated);
    EXPECT_TRUE(EmbeddedWidgetBehaviourOptions().Animated);

    const DialogueBehaviourOptions dialogue;
    EXPECT_TRUE(dialogue.Animated);
    EXPECT_FALSE(dialogue.FadeBackground);
    EXPECT_FALSE(dialogue.CloseIfMisClick);
    // Comparing floats exactly is fine here, as 1.0 and the 2.0 below have exact binary forms.
    EXPECT_EQ(dialogue.BackgroundTransparency, 1.0f);

    const TooltipBehaviourOptions tooltip;
    EXPECT_TRUE(tooltip.Animated);
    // 3 is MisClick (1) plus TooltipClick (2). Timer (4) is not included, so the default Time
    // below is set although closing by timer is not switched on.
    EXPECT_EQ(static_cast<int>(tooltip.ClosingOptions), 3);
    EXPECT_EQ(tooltip.Time, 2.0f);
}

}  // namespace

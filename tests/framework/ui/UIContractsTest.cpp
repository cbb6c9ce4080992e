/*
 * Pins down three contracts of the UI framework: the numbers behind its enums, the identity rules
 * of UIReference, and the path from the service's typed calls to its virtual methods. The service
 * test drives a recording fake through the interface and then compares the whole record with an
 * expected list. Calls and expected lines therefore have to stay in the same order, and a new call
 * needs a new line at the matching place.
 */
#include <gtest/gtest.h>

#include "FakeUIService.h"
#include "framework/ui/ClosingCondition.h"
#include "framework/ui/WidgetMarkers.h"

namespace {

using namespace Orvelt::UISystem;

// Checks numbers and not just names, because data can hold the bare number: the panel template in
// UILayoutTest.cpp writes a category as 6. Renumbering would change what such data means without
// any compile error.
TEST(UIContracts, NumberedValues) {
    EXPECT_EQ(static_cast<int>(IUIWidget::UIWidgetState::Creating), 0);
    EXPECT_EQ(static_cast<int>(IUIWidget::UIWidgetState::Created), 1);
    EXPECT_EQ(static_cast<int>(IUIWidget::UIWidgetState::Opening), 2);
    EXPECT_EQ(static_cast<int>(IUIWidget::UIWidgetState::Open), 3);
    EXPECT_EQ(static_cast<int>(IUIWidget::UIWidgetState::Closing), 4);
    EXPECT_EQ(static_cast<int>(IUIWidget::UIWidgetState::Closed), 5);
    EXPECT_EQ(static_cast<int>(IUIWidget::UIWidgetState::Showing), 6);
    EXPECT_EQ(static_cast<int>(IUIWidget::UIWidgetState::Hiding), 7);
    EXPECT_EQ(static_cast<int>(IUIWidget::UIWidgetState::Hidden), 8);
    // These are single bits, so they can be combined: the default checked in UIExceptionsTest.cpp
    // is 3, which is 1 for MisClick plus 2 for TooltipClick.
    EXPECT_EQ(static_cast<int>(ITooltip::ClosingOptions::MisClick), 1);
    EXPECT_EQ(static_cast<int>(ITooltip::ClosingOptions::TooltipClick), 2);
    EXPECT_EQ(static_cast<int>(ITooltip::ClosingOptions::Timer), 4);
    // Unlike the options above, the categories count up and cannot be combined: 3 is Show, not
    // Open together with Close.
    EXPECT_EQ(static_cast<int>(IUIAnimation::AnimationCategory::None), 0);
    EXPECT_EQ(static_cast<int>(IUIAnimation::AnimationCategory::Open), 1);
    EXPECT_EQ(static_cast<int>(IUIAnimation::AnimationCategory::Close), 2);
    EXPECT_EQ(static_cast<int>(IUIAnimation::AnimationCategory::Show), 3);
    EXPECT_EQ(static_cast<int>(IUIAnimation::AnimationCategory::Hide), 4);
    EXPECT_EQ(static_cast<int>(IUIAnimation::AnimationCategory::ShowForwardHideBackward), 5);
    EXPECT_EQ(static_cast<int>(IUIAnimation::AnimationCategory::OpenForwardCloseBackward), 6);
}

TEST(UIReference, NoneAndIdentity) {
    const UIReference none;
    // A default reference can be queried without a widget: the pointer is null, the state is an
    // empty optional and nothing throws.
    EXPECT_TRUE(none.IsNone());
    EXPECT_EQ(none.Widget(), nullptr);
    EXPECT_FALSE(none.WidgetState().has_value());
    EXPECT_FALSE(none.IsOpened());
    // Two default references are equal, in contrast to the two below, which wrap a null widget and
    // still differ.
    EXPECT_EQ(none, UIReference());

    // Two references made for one widget are two identities; copies share one.
    const UIReference first(std::shared_ptr<IUIWidget>{});
    const UIReference second(std::shared_ptr<IUIWidget>{});
    const UIReference copy = first;  // NOLINT(performance-unnecessary-copy-initialization): the copy is the point
    EXPECT_NE(first, second);
    EXPECT_EQ(first, copy);
    // Equal references must hash alike, or a copy would not find its entry in an unordered
    // container.
    EXPECT_EQ(std::hash<UIReference>()(first), std::hash<UIReference>()(copy));
    // Having an identity is not enough to count as opened; without a widget the answer is false.
    EXPECT_FALSE(first.IsOpened());
}

}  // namespace

namespace {

// Every operation of the service contract, through the typed forms widgets and openers use.
TEST(IUIService, TypedOperationsReachTheVirtualForms) {
    UITesting::FakeUIService fake;
    // The calls go through the interface, because overrides declared in a derived class can hide
    // the base's typed overloads of the same name.
    IUIService& service = fake;
    // An interface can be named as a widget class but not created. The class is passed further
    // down to the forms that take it beside the template argument.
    const WidgetClass dialogue = WidgetClass::Of<IDialogue>();
    EXPECT_FALSE(dialogue.CanCreate());
    const UIReference parent;

    (void)service.Open<IScreen>(nullptr, "BattleScreenLayout");
    (void)service.OpenAsync<IScreen>(nullptr, "BattleScreenLayout", parent);
    // The flag shows in the record: true becomes "animated" and false "at once". Mixing both
    // values, here and in the two Close calls, shows that the argument itself is passed on.
    service.Show(parent, true);
    service.Hide(parent, false);
    (void)service.ShowAsync(parent, true);
    (void)service.HideAsync(parent, true);
    service.CloseAll();
    (void)service.CloseAllAsync();
    service.Close(parent, true);
    (void)service.CloseAsync(parent, false);
    // The null handler is accepted, and the record shows the reference alone.
    service.AddEventHandler(parent, nullptr);
    service.RemoveEventHandler(parent, nullptr);
    service.HideActiveWidgets();
    service.ShowActiveWidgets();
    // Creation throws with this fake, but the call is recorded all the same: each of the four
    // attempts has its "CreateEmbedded" line below. They cover a key or a layout object, each
    // without and with an explicit class.
    EXPECT_THROW((void)service.CreateEmbeddedWidget<IEmbeddedWidget>(nullptr, "StatItemLayout", parent, {}),
                 Engine::Exception);
    EXPECT_THROW(
        (void)service.CreateEmbeddedWidget<IEmbeddedWidget>(nullptr, Engine::ObjectRef<UILayout>(), parent, {}),
        Engine::Exception);
    EXPECT_THROW((void)service.CreateEmbeddedWidget<IEmbeddedWidget>(dialogue, nullptr, "key", parent, {}),
                 Engine::Exception);
    EXPECT_THROW((void)service.CreateEmbeddedWidget<IEmbeddedWidget>(dialogue, nullptr, Engine::ObjectRef<UILayout>(),
                                                                     parent, {}),
                 Engine::Exception);
    (void)service.OpenEmbeddedWidget<IEmbeddedWidget>(nullptr, "key", parent, {});
    (void)service.OpenEmbeddedWidgetAsync<IEmbeddedWidget>(nullptr, "key", parent, {});
    (void)service.OpenEmbeddedWidget<IEmbeddedWidget>(nullptr, Engine::ObjectRef<UILayout>(), parent);
    (void)service.OpenEmbeddedWidgetAsync<IEmbeddedWidget>(nullptr, Engine::ObjectRef<UILayout>(), parent);
    (void)service.OpenEmbeddedWidget<IEmbeddedWidget>(dialogue, nullptr, "key", parent, {});
    (void)service.OpenEmbeddedWidgetAsync<IEmbeddedWidget>(dialogue, nullptr, "key", parent, {});
    (void)service.OpenEmbeddedWidget<IEmbeddedWidget>(dialogue, nullptr, Engine::ObjectRef<UILayout>(), parent);
    (void)service.OpenEmbeddedWidgetAsync<IEmbeddedWidget>(dialogue, nullptr, Engine::ObjectRef<UILayout>(), parent);

    const std::vector<std::string> expected = {"Open BattleScreenLayout <none>",
                                               "OpenAsync BattleScreenLayout <none>",
                                               "Show <none> animated",
                                               "Hide <none> at once",
                                               "ShowAsync <none> animated",
                                               "HideAsync <none> animated",
                                               "CloseAll",
                                               "CloseAllAsync",
                                               "Close <none> animated",
                                               "CloseAsync <none> at once",
                                               "AddEventHandler <none>",
                                               "RemoveEventHandler <none>",
                                               "HideActiveWidgets",
                                               "ShowActiveWidgets",
                                               "CreateEmbedded StatItemLayout <none>",
                                               "CreateEmbedded <facade> <none>",
                                               "CreateEmbedded key <none>",
                                               "CreateEmbedded <facade> <none>",
                                               "OpenEmbedded key <none>",
                                               "OpenEmbeddedAsync key <none>",
                                               "OpenEmbedded <facade> <none>",
                                               "OpenEmbeddedAsync <facade> <none>",
                                               "OpenEmbedded key <none>",
                                               "OpenEmbeddedAsync key <none>",
                                               "OpenEmbedded <facade> <none>",
                                               "OpenEmbeddedAsync <facade> <none>"};
    // Compares the lists as a whole, so an extra, missing or reordered call fails too.
    EXPECT_EQ(fake.Calls, expected);
}

}  // namespace

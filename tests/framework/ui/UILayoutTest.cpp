/*
 * Tests how a layout sorts its animations into tables and passes on clicks, how tween playback
 * becomes a task, and how a provider turns stored wrappers into animations. The first fixture puts
 * a layout on a panel object in a fresh scene; the second adds a tween to the same object. Tests
 * advance time by hand through the runtime, so they decide in which step a tween ends. The last
 * test builds its panel from a JSON template with a runtime of its own.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "UITestKit.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/render/PresentationComponents.h"
#include "engine/resources/TemplateFiles.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Template.h"
#include "engine/tweens/TweenAnimation.h"
#include "framework/ui/TweenAnimationsProvider.h"
#include "framework/ui/TweenExtensions.h"
#include "framework/ui/UIExceptions.h"
#include "framework/ui/UILayout.h"
#include "framework/ui/UIRegistration.h"

namespace {

using namespace Orvelt::UISystem;
using UITesting::Journal;
using UITesting::ListedAnimations;
using UITesting::ManualAnimation;
using UITesting::ProbeLayout;
using Wrapper = TweenAnimationsProvider::TweenAnimationWrapper;

// The members depend on each other in declaration order: the scene comes from the runtime, the
// object from the scene and the layout from the object. Reordering them would use a member before
// it is built.
class UILayoutTest : public ::testing::Test {
protected:
    Engine::Runtime Runtime;
    Engine::Scene& Scene = Runtime.Service<Engine::Scene>();
    Journal Log;
    Engine::GameObject& Object = Scene.CreateObject("panel");
    ProbeLayout& Layout = Object.AddComponent<ProbeLayout>();

    // Without an id the animation can be found by category only.
    std::shared_ptr<ManualAnimation> Make(std::string name, AnimationCategory category, std::string id = {}) {
        return std::make_shared<ManualAnimation>(Log, std::move(name), category, std::move(id));
    }
    // The order of calls matters, because providers are read in the order they are added here. The
    // result lets a test change the list after the tables are built.
    ListedAnimations& AddProvider(std::vector<std::shared_ptr<IUIAnimation>> list) {
        auto& provider = Object.AddComponent<ListedAnimations>();
        provider.List = std::move(list);
        Layout.AnimationsProviders.emplace_back(provider);
        return provider;
    }
    // "name name | name" per category in first-appearance order, then the ids in sorted order.
    std::vector<std::string> Tables() const {
        // The category is written as its number, so Show with two animations gives "3: fadeIn
        // pop".
        std::vector<std::string> lines;
        for (const auto& [category, list] : Layout.CategorizedAnimations()) {
            std::string line = std::to_string(static_cast<int>(category)) + ":";
            for (const auto& animation : list) line += " " + Named(animation);
            lines.push_back(line);
        }
        std::vector<std::string> ids;
        for (const auto& [id, animation] : Layout.AnimationsWithId()) ids.push_back(id + "=" + Named(animation));
        // The order of the id table is not under test, so the ids are sorted to give a stable
        // result. The category lines above stay unsorted, as their order is being checked.
        std::sort(ids.begin(), ids.end());
        lines.insert(lines.end(), ids.begin(), ids.end());
        return lines;
    }
    // Matches by pointer and gives "?" for an animation that was never named, so an unexpected one
    // shows up in the comparison.
    std::string Named(const std::shared_ptr<IUIAnimation>& animation) const {
        for (std::size_t i = 0; i < _names.size(); ++i)
            if (_names[i].first == animation.get()) return _names[i].second;
        return "?";
    }
    // The stored pointer is only compared, never dereferenced.
    void Name(const std::shared_ptr<IUIAnimation>& animation, std::string name) {
        _names.emplace_back(animation.get(), std::move(name));
    }

private:
    std::vector<std::pair<const IUIAnimation*, std::string>> _names;
};

TEST_F(UILayoutTest, TablesGroupByFirstAppearanceAndKeepOnlyNonEmptyIds) {
    // Both lookups have to work before the tables are first built, and give empty results.
    EXPECT_TRUE(Layout.GetAnimations(AnimationCategory::Open).empty());
    EXPECT_TRUE(Layout.AnimationsWithId().empty());

    // slide has no id and pop has an empty one, so neither may appear in the id table.
    auto fadeIn = Make("fadeIn", AnimationCategory::Show, "fade");
    auto slide = Make("slide", AnimationCategory::OpenForwardCloseBackward);
    auto pop = Make("pop", AnimationCategory::Show, "");
    auto pulse = Make("pulse", AnimationCategory::None, "pulse");
    auto drop = Make("drop", AnimationCategory::OpenForwardCloseBackward, "drop");
    for (auto& [animation, name] : std::vector<std::pair<std::shared_ptr<ManualAnimation>, std::string>>{
             {fadeIn, "fadeIn"}, {slide, "slide"}, {pop, "pop"}, {pulse, "pulse"}, {drop, "drop"}})
        Name(animation, name);
    AddProvider({fadeIn, slide});
    // A provider that is gone by the time the tables are built gives nothing.
    auto& gone = Scene.CreateObject("gone").AddComponent<ListedAnimations>();
    // If this provider were read, its unnamed animation would add the line "1: ?".
    gone.List = {Make("lost", AnimationCategory::Open)};
    Layout.AnimationsProviders.emplace_back(gone);
    Scene.Destroy(gone.GetGameObject());
    // Lets a frame pass after Destroy, so the object is gone before the tables are built.
    Runtime.Step(0.1f);
    AddProvider({pop, pulse, drop});

    Layout.HandleInitialized();
    // The animations arrive as fadeIn, slide, pop, pulse, drop. That opens the groups 3, 6 and 0
    // in this order; pop then joins 3 and drop joins 6, although another provider opened those
    // groups.
    const std::vector<std::string> expected = {"3: fadeIn pop", "6: slide drop", "0: pulse",
                                               "drop=drop",     "fade=fadeIn",   "pulse=pulse"};
    EXPECT_EQ(Tables(), expected);
    EXPECT_TRUE(Layout.GetAnimations(AnimationCategory::Open).empty());

    // Built again (a pooled layout under a new widget), the tables are the same.
    Layout.HandleInitialized();
    // A rebuild must start afresh. Appending to the old tables would give "3: fadeIn pop fadeIn
    // pop" and meet each id a second time.
    EXPECT_EQ(Tables(), expected);
}

TEST_F(UILayoutTest, RepeatedIdFailsAndKeepsThePreviousTables) {
    auto first = Make("first", AnimationCategory::Open, "same");
    Name(first, "first");
    auto& provider = AddProvider({first});
    Layout.HandleInitialized();

    // The repeated id sits in a different category, which shows that ids must be unique across the
    // whole layout and not just within a group.
    provider.List.push_back(Make("second", AnimationCategory::Close, "same"));
    EXPECT_THROW(Layout.HandleInitialized(), DuplicateKeyException);
    // Nothing of the failed build may show: there is no "2:" line for the Close animation, and the
    // id still leads to the first one.
    EXPECT_EQ(Tables(), (std::vector<std::string>{"1: first", "same=first"}));
}

TEST_F(UILayoutTest, ClicksReachTheHandlersAndNobodyWithout) {
    Engine::UI::PointerEventData data;
    data.Button = 2;
    Layout.OnPointerClick(data);  // no handler yet: nothing happens
    std::vector<int> buttons;
    Layout.OnPointerClickDetected().Add(
        [&](const Engine::UI::PointerEventData& click) { buttons.push_back(click.Button); });
    Layout.OnPointerClick(data);
    // A single entry, so the click made before the handler was added is not kept and delivered
    // later.
    EXPECT_EQ(buttons, (std::vector<int>{2}));
}

class TweenTasks : public UILayoutTest {
protected:
    Engine::TweenAnimation& Tween = Object.AddComponent<Engine::TweenAnimation>();

    void SetUp() override {
        // With autoplay off the tween moves only when a test plays it. The 0.5 seconds equal two
        // steps of 0.25, values with exact binary forms, so the end falls exactly on the second
        // step.
        Tween.Autoplay = false;
        Tween.Duration = 0.5f;
    }
};

TEST_F(TweenTasks, PlayCompletesOnTheNextStepCompletionAndDropsItsCallback) {
    EXPECT_FALSE(Tween.HasOnStepComplete);
    Engine::Task<> first = Orvelt::TweenExtensions::PlayAsTask(Tween, false);
    // Playing switches the flag on, as the task depends on the step-completion event.
    EXPECT_TRUE(Tween.HasOnStepComplete);
    Runtime.Step(0.25f);
    // A second play over the first: both end on the same step completion.
    Engine::Task<> second = Orvelt::TweenExtensions::PlayAsTask(Tween, false);
    // Each pending task has its own callback on the event.
    EXPECT_EQ(Tween.OnStepComplete().Count(), 2u);
    EXPECT_FALSE(first.IsCompleted());
    // Brings the total to 0.5 seconds. The second play was only 0.25 seconds old, so it joined the
    // running tween and did not restart it.
    Runtime.Step(0.25f);
    EXPECT_TRUE(first.IsCompletedSuccessfully());
    EXPECT_TRUE(second.IsCompletedSuccessfully());
    // Both callbacks have been removed, or each later play would call the finished ones again. The
    // flag checked next stays on even so.
    EXPECT_EQ(Tween.OnStepComplete().Count(), 0u);
    EXPECT_TRUE(Tween.HasOnStepComplete);

    // With true the rewind is finished within the call: the task is complete and the position is 0
    // without any step.
    Engine::Task<> back = Orvelt::TweenExtensions::PlayBackwardsAsTask(Tween, true);
    EXPECT_TRUE(back.IsCompletedSuccessfully());
    EXPECT_EQ(Tween.Position(), 0.0f);
    EXPECT_EQ(Tween.OnStepComplete().Count(), 0u);
}

// A task whose tween disappears must fail, or code awaiting it would wait forever.
TEST_F(TweenTasks, PlayFailsWhenTheTweenIsDestroyedBeforeItEnds) {
    Engine::Task<> play = Orvelt::TweenExtensions::PlayAsTask(Tween, false);
    Scene.Destroy(Tween);
    Runtime.Step(0.1f);
    // Has to hold before the next line reads the exception.
    ASSERT_TRUE(play.IsFaulted());
    EXPECT_EQ(Engine::DescribeException(play.Exception()), "The completion source was destroyed before it completed.");
}

TEST_F(TweenTasks, WrappersPlayTheirTweenAndFailWithoutOne) {
    auto& provider = Object.AddComponent<TweenAnimationsProvider>();
    provider.AnimationsWrappers.emplace_back("show", Engine::ObjectRef<Engine::TweenAnimation>(Tween),
                                             AnimationCategory::Show);
    // This wrapper refers to no tween; it is used at the end for the failures.
    provider.AnimationsWrappers.emplace_back("", Engine::ObjectRef<Engine::TweenAnimation>(), AnimationCategory::Hide);
    const auto animations = provider.Animations();
    ASSERT_EQ(animations.size(), 2u);
    // Compares shared pointers, so a second call must return the same animation objects and not
    // new ones.
    EXPECT_EQ(animations, provider.Animations());
    EXPECT_EQ(animations[0]->Id(), "show");
    EXPECT_EQ(animations[0]->Category(), AnimationCategory::Show);

    Engine::Task<> show = animations[0]->Play();
    // Two frames of 0.25 seconds play the whole 0.5-second tween.
    Runtime.StepFrames(2, 0.25f);
    EXPECT_TRUE(show.IsCompletedSuccessfully());
    // The position is a fraction of the play and not seconds: 1.0 at the end of half a second.
    EXPECT_EQ(Tween.Position(), 1.0f);
    Engine::Task<> hide = animations[0]->PlayBackwards();
    Runtime.StepFrames(2, 0.25f);
    EXPECT_TRUE(hide.IsCompletedSuccessfully());
    EXPECT_EQ(Tween.Position(), 0.0f);

    // The failure arrives in the returned task and is not thrown by Play itself. The quotes in the
    // message are empty because the wrapper has no id.
    Engine::Task<> missing = animations[1]->Play();
    EXPECT_TRUE(missing.IsFaulted());
    EXPECT_EQ(Engine::DescribeException(missing.Exception()), "The animation '' has no tween animation to play.");
    Engine::Task<> missingBackwards = animations[1]->PlayBackwards();
    ASSERT_TRUE(missingBackwards.IsFaulted());
    EXPECT_EQ(Engine::DescribeException(missingBackwards.Exception()),
              "The animation '' has no tween animation to play.");
}

TEST_F(TweenTasks, ProviderLogsEachWrapperWhenItWakes) {
    Engine::Log::Capture capture;
    Engine::GameObject& hidden = Scene.CreateObject("menu");
    // Made inactive before the provider is added, so that the provider does not wake until its
    // wrappers are filled in.
    hidden.SetActive(false);
    auto& provider = hidden.AddComponent<TweenAnimationsProvider>();
    provider.AnimationsWrappers.emplace_back("a", Engine::ObjectRef<Engine::TweenAnimation>(Tween),
                                             AnimationCategory::Open);
    provider.AnimationsWrappers.emplace_back("b", Engine::ObjectRef<Engine::TweenAnimation>(), AnimationCategory::Open);
    EXPECT_FALSE(capture.Contains("animation: "));
    hidden.SetActive(true);
    // The message names the object that holds the tween, "panel", and not the wrapper's id "a".
    // The wrapper without a tween is still logged, as "(none)".
    EXPECT_TRUE(capture.Contains("animation: panel has autoplay: "));
    EXPECT_TRUE(capture.Contains("animation: (none) has autoplay: "));
}

}  // namespace

namespace {

// The reference names the panel by its id and leads to the tween on that same object. The second
// wrapper leaves out its id and animation, so it tests the defaults.
constexpr const char* ProviderTemplate = R"({
  "name": "Panel",
  "id": "panel",
  "components": [
    {"type": "Engine.TweenAnimation", "fields": {"Duration": 0.5, "Autoplay": false}},
    {"type": "Orvelt.UISystem.TweenAnimationsProvider", "fields": {"AnimationsWrappers": [
      {"Id": "pop", "Animation": {"ref": "panel"}, "Category": 6},
      {"Category": 3}
    ]}}
  ]
})";

TEST(TweenAnimationsProvider, TemplatesNameItAndItsWrappers) {
    Engine::Runtime runtime;
    // The template names its components by strings, so both sets of types are registered before it
    // is parsed and instantiated.
    Engine::RegisterPresentationComponents();
    Orvelt::UISystem::RegisterComponentTypes();
    const auto parsed = Engine::ParseTemplate(ProviderTemplate, "panel.json", nullptr);
    Engine::GameObject& panel = runtime.Service<Engine::Scene>().Instantiate(parsed->Root());
    auto* provider = panel.GetComponent<TweenAnimationsProvider>();
    // Stops here if the component was not made, since the pointer is dereferenced next.
    ASSERT_NE(provider, nullptr);
    const auto animations = provider->Animations();
    ASSERT_EQ(animations.size(), 2u);
    EXPECT_EQ(animations[0]->Id(), "pop");
    // The bare 6 in the template is read as this category, and the 3 of the second wrapper as
    // Show.
    EXPECT_EQ(animations[0]->Category(), AnimationCategory::OpenForwardCloseBackward);
    // The copy's wrapper points at the copy's own tween.
    EXPECT_EQ(provider->AnimationsWrappers[0].Animation().TryGet(), panel.GetComponent<Engine::TweenAnimation>());
    // A wrapper without an id in the template gets an empty one.
    EXPECT_EQ(animations[1]->Id(), "");
    EXPECT_EQ(animations[1]->Category(), AnimationCategory::Show);
}

}  // namespace

/*
 * Drives the battle screen through its own widgets and view models, with pointer input going in
 * and texts, buttons and active flags coming out. `Open` builds a view model over the fixture's
 * player and opens the screen on a canvas; `Layout` then leads to the parts that the tests read,
 * so `Open` comes first in each test that uses it. Money changes show inside the reward call,
 * while clicks and drags wait in the input queue until `Step` runs a frame. The later tests cover
 * closing, which has to drop the screen's handlers from the player and the battle, and parts that
 * are missing.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "ScreenModelFixture.h"
#include "engine/input/Input.h"
#include "engine/reactive/ReactiveProperty.h"
#include "engine/render/Camera.h"
#include "engine/render/PresentationComponents.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UISystem.h"
#include "game/app/GameRegistration.h"
#include "game/battle/scenes/Battle.h"
#include "game/ui/AbilitySlotWidget.h"
#include "game/ui/BattleScreen.h"
#include "game/ui/BattleScreenViewModel.h"
#include "game/ui/CurrencyWidget.h"
#include "game/ui/ScreenLayouts.h"
#include "support/ScreenServiceDouble.h"

namespace {

using Pellmar::UI::BattleScreenLayout;
using Pellmar::UI::StatItemLayout;

// The battle screen opened over the real player on a screen canvas, with a battle that never
// starts and the scene's camera still inactive (as when the battle opens its screen).
class BattleScreenTest : public ScreenTesting::ScreenModelFixture {
protected:
    // The canvas is built before the service double, which takes its transform as the place to
    // open screens on.
    BattleScreenTest() {
        Engine::RegisterPresentationComponents();
        Pellmar::RegisterGame();
        Engine::GameObject& cameraObject = Scene.CreateObject("Camera");
        cameraObject.GetTransform().SetPosition({3, -2.5f, -10});
        cameraObject.AddComponent<Engine::Camera>();
        cameraObject.SetActive(false);
        Engine::GameObject& canvas = Scene.CreateObject("Screens");
        canvas.AddComponent<Engine::UI::RectTransform>();
        canvas.AddComponent<Engine::UI::Canvas>();
        Service = std::make_unique<Support::ScreenServiceDouble>(canvas.GetTransform());
    }

    // Makes a new view model and overwrites `Reference` and `Layout`, so a test that opens twice
    // must first close and destroy the earlier screen. The final layout pass gives the parts their
    // rectangles before a test reads them.
    void Open() {
        ViewModel = std::make_shared<Pellmar::UI::BattleScreenViewModel>(Player, Battle.EnemyDied(), Runner);
        Reference = Service->Open<Pellmar::UI::BattleScreen>(ViewModel, std::string("BattleScreenLayout"));
        Layout = Scene.FindFirstObjectOfType<BattleScreenLayout>();
        ASSERT_NE(Layout, nullptr);
        UI.UpdateLayout();
    }
    // Keeps the order of the children under the stats root, which tests rely on: row 0 is attack,
    // row 1 is hit points. Children without a `StatItemLayout` are passed over.
    std::vector<StatItemLayout*> Rows() const {
        std::vector<StatItemLayout*> rows;
        for (Engine::GameObject& child : Layout->StatsRoot->GetGameObject().Children()) {
            if (auto* row = child.GetComponent<StatItemLayout>()) rows.push_back(row);
        }
        return rows;
    }
    // Lays out again first, because a text or an active flag may have changed since the last pass.
    // A rectangle at X 100 with Width 40 gives 120.
    Engine::Vector2 Middle(const Engine::Component& object) {
        UI.UpdateLayout();
        const Engine::UI::Rect rect = object.GetComponent<Engine::UI::RectTransform>()->WorldRect();
        return {rect.X + rect.Width * 0.5f, rect.Y + rect.Height * 0.5f};
    }
    // A primary click at the centre of `object`'s rectangle, dispatched in the next frame.
    void Click(const Engine::Component& object) {
        // The point is taken before the tap is queued, so the tap lands where the object stands
        // now; `Step` then dispatches it.
        const Engine::Vector2 at = Middle(object);
        Runtime.Service<Engine::Input>().QueueTap(at.X, at.Y);
        Step();
    }
    // A press on the middle of `from`, moved onto the middle of `to` and released there, a frame a step.
    void Drag(const Engine::Component& from, const Engine::Component& to) {
        // Both ends are read before the press, so nothing that the press changes can shift the
        // release point.
        const Engine::Vector2 start = Middle(from);
        const Engine::Vector2 end = Middle(to);
        Engine::Input& input = Runtime.Service<Engine::Input>();
        input.QueuePointer({Engine::PointerPhase::Press, Engine::MousePointer, start.X, start.Y, 0});
        Step();
        input.QueuePointer({Engine::PointerPhase::Move, Engine::MousePointer, end.X, end.Y, 0});
        Step();
        input.QueuePointer({Engine::PointerPhase::Release, Engine::MousePointer, end.X, end.Y, 0});
        Step();
    }
    // Reads the shown text and not the model, so a counter that missed a change is caught.
    std::string Amount() const { return Layout->CurrencyLayout->AmountText->Text(); }

    // These initialisers run in declaration order and before the constructor body, so `Scene` has
    // to stand above `Battle`, which is created in it.
    Engine::Scene& Scene = Runtime.Service<Engine::Scene>();
    Engine::UI::UISystem& UI = Runtime.Service<Engine::UI::UISystem>();
    Pellmar::GamePlay::Battle& Battle = Scene.CreateObject("Battle").AddComponent<Pellmar::GamePlay::Battle>();
    // Set in the constructor body, once there is a canvas. Declared above the view model and the
    // reference, it is destroyed after both.
    std::unique_ptr<Support::ScreenServiceDouble> Service;
    std::shared_ptr<Pellmar::UI::BattleScreenViewModel> ViewModel;
    // What `Service->Close` needs to close the screen opened last.
    Orvelt::UISystem::UIReference Reference;
    // Points into the scene without owning; it is good until the layout's object is destroyed, and
    // the next `Open` sets it again.
    BattleScreenLayout* Layout = nullptr;
};

TEST_F(BattleScreenTest, TheCounterShowsTheAmountAtOnceAndWithinEachReward) {
    // No `Step` runs between a reward and its check, so a counter that refreshed once a frame
    // would fail here. The "kill" reward pays 5, and one more makes 6.
    Open();
    EXPECT_EQ(Amount(), "0");
    Model.Rewards->ApplyReward("kill");
    EXPECT_EQ(Amount(), "5") << "changed inside the reward call, no frame needed";
    PayOne(1);
    EXPECT_EQ(Amount(), "6");
}

// A currency whose amount the test sets, for the text forms of amounts.
class FixedCurrency final : public Pellmar::UI::ICurrencyViewModel {
public:
    Engine::ReactiveProperty<Engine::Decimal> Value;
    const std::string& CurrencyId() const override { return _id; }
    const Engine::IReadOnlyReactiveProperty<Engine::Decimal>& Amount() const override { return Value; }

private:
    std::string _id = "soft";
};

TEST_F(BattleScreenTest, TheCounterKeepsTheAmountsScale) {
    Open();
    auto currency = std::make_shared<FixedCurrency>();
    // A copy of the counter gets the test's currency, which leaves the screen's own counter bound
    // to the player's.
    Engine::GameObject& copy = Scene.Instantiate(Layout->CurrencyLayout->GetGameObject());
    auto& counter = *copy.GetComponent<Pellmar::UI::CurrencyLayout>();
    Service->OpenOn<Pellmar::UI::CurrencyWidget>(currency, counter);
    struct Case {
        const char* Literal;
        const char* Shown;
    };
    // A trailing zero is part of the amount: "15.0" must not shrink to "15". The last case has 29
    // digits, more than a double or a 64-bit integer can hold exactly, so the text has to come
    // from the decimal itself.
    const Case cases[] = {{"5", "5"},
                          {"15.0", "15.0"},
                          {"0.05", "0.05"},
                          {"0.0", "0.0"},
                          {"79228162514264337593543950335", "79228162514264337593543950335"}};
    for (const Case& c : cases) {
        currency->Value.SetValue(Engine::Decimal::Parse(c.Literal));
        EXPECT_EQ(counter.AmountText->Text(), c.Shown) << c.Literal;
    }
    // An equal amount at another scale does not notify: the text stays.
    currency->Value.SetValue(Engine::Decimal::Parse("5"));
    currency->Value.SetValue(Engine::Decimal::Parse("5.0"));
    // Had the second set notified, the text would now read "5.0".
    EXPECT_EQ(counter.AmountText->Text(), "5");
}

TEST_F(BattleScreenTest, StatRowsShowTheirStatAndFlipTogether) {
    // The soft amount goes 4, 5, 0 through this test: one short of the price, exactly the price,
    // then spent.
    PayOne(4);
    Open();
    const std::vector<StatItemLayout*> rows = Rows();
    struct Expected {
        const char* Description;
        const char* Icon;
        const char* Value;
    };
    const Expected expected[] = {
        {"Attack", "StatAttack", "10"},
        {"Hit points", "StatHitPoints", "100"},
        {"Attack speed", "StatAttackSpeed", "1"},
        {"Critical hit damage", "StatCriticalHitDamage", "50"},
        {"Critical hit chance", "StatCriticalHitChance", "5"},
        {"HP recovery", "StatHitPointsRecovery", "1"},
    };
    ASSERT_EQ(rows.size(), std::size(expected));
    for (std::size_t i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(rows[i]->Description->Text(), expected[i].Description) << i;
        // Only part of the sprite's string is compared, so the icon may carry more than the bare
        // name.
        EXPECT_NE(rows[i]->Icon->Sprite().find(expected[i].Icon), std::string::npos) << rows[i]->Icon->Sprite();
        EXPECT_EQ(rows[i]->Level->Text(), "LV 1") << i;
        EXPECT_EQ(rows[i]->Value->Text(), expected[i].Value) << i;
        EXPECT_EQ(rows[i]->UpgradePrice->Text(), "enhance\n<sprite=0>5") << i;
        EXPECT_FALSE(rows[i]->UpgradeButton->Interactable()) << "4 soft do not cover 5";
    }
    std::vector<int> enabled;
    // Added after the screen has opened, so it counts on running behind the rows' own handlers. It
    // then sees how all the buttons stand at the end of the same notification.
    const auto id = Player->Money().Changed().Add([&](const Pellmar::MetaGame::MoneyChangedEventArgs&) {
        int count = 0;
        for (StatItemLayout* row : rows) count += row->UpgradeButton->Interactable() ? 1 : 0;
        enabled.push_back(count);
    });
    // 4 + 1 = 5 covers the price in every row at once, and the single notification records a
    // single count of 6.
    PayOne(1);
    EXPECT_EQ(enabled, (std::vector<int>{6})) << "all six inside the one notification";

    // Buying spends the 5, which notifies once more: no row is covered any longer, so the second
    // count is 0. Only the bought row changes its level, and its value goes from 10 to 12.
    Click(*rows[0]->UpgradeButton);
    EXPECT_EQ(rows[0]->Level->Text(), "LV 2");
    EXPECT_EQ(rows[0]->Value->Text(), "12");
    EXPECT_EQ(Soft(), "0");
    EXPECT_EQ(enabled, (std::vector<int>{6, 0}));
    Click(*rows[1]->UpgradeButton);  // not covered: the button ignores it
    EXPECT_EQ(rows[1]->Level->Text(), "LV 1");
    // The handler refers to locals of this test while the player belongs to the fixture, so it is
    // taken off before they go out of scope.
    Player->Money().Changed().Remove(id);
}

TEST_F(BattleScreenTest, ADragBetweenARowsDescriptionAndItsEnhanceButtonBuysNothing) {
    PayOne(5);
    Open();
    StatItemLayout& row = *Rows()[0];
    // A purchase needs the press and the release on the same button. These two drags have only one
    // of them there, first the release and then the press, so level and money must stay.
    Drag(*row.Description, *row.UpgradeButton);
    Drag(*row.UpgradeButton, *row.Description);
    EXPECT_EQ(row.Level->Text(), "LV 1");
    EXPECT_EQ(Soft(), "5");
    Drag(*row.UpgradeButton, *row.UpgradeButton);
    EXPECT_EQ(row.Level->Text(), "LV 2") << "a press and release on the button still buys";
    EXPECT_EQ(Soft(), "0");
}

// Quick taps, several in one frame (a press and its release each), buy once each.
TEST_F(BattleScreenTest, TwentyQuickTapsOnEnhanceBuyTwentyLevelsAtFiveEach) {
    // 100 soft at 5 a level pays for 20 levels, and 5 frames of 4 taps make 20 taps. Starting from
    // level 1 that ends at "LV 21" with nothing left, so a lost tap or a rising price would show.
    PayOne(100);
    Open();
    StatItemLayout& row = *Rows()[0];
    // Read once for all the taps, so the button has to stay under this point while the row's texts
    // change.
    const Engine::Vector2 at = Middle(*row.UpgradeButton);
    for (int frame = 0; frame < 5; ++frame) {
        for (int tap = 0; tap < 4; ++tap) Runtime.Service<Engine::Input>().QueueTap(at.X, at.Y);
        Step();
    }
    EXPECT_EQ(row.Level->Text(), "LV 21");
    EXPECT_EQ(Soft(), "0");
}

TEST_F(BattleScreenTest, SlotsShowTheirStateAndTheCooldownFillingUp) {
    Open();
    const auto& slots = Layout->AbilityPanelLayout->Slots;
    const char* icons[] = {"AbilityExplosiveShell",
                           "AbilityMolotovCocktail",
                           "AbilityKamikazeBots",
                           "AbilityLightningStrike",
                           "SlotLocked",
                           "SlotLocked"};
    // The first four slots hold abilities and the last two are locked. `icons` is indexed by slot,
    // so another slot needs another entry there.
    for (std::size_t i = 0; i < slots.size(); ++i) {
        EXPECT_NE(slots[i]->Icon->Sprite().find(icons[i]), std::string::npos) << slots[i]->Icon->Sprite();
        EXPECT_EQ(slots[i]->ActivateButton->Interactable(), i < 4) << i;
        EXPECT_EQ(slots[i]->CooldownImage->FillAmount(), 0.0f) << i;
        EXPECT_FALSE(slots[i]->CooldownImage->GetGameObject().ActiveSelf()) << i;
    }

    Click(*slots[0]->ActivateButton);
    EXPECT_EQ(Runner->Runs, (std::vector<std::string>{"explosive_shell"}));
    // The same overlay object serves the whole cooldown, so one reference is enough for the loop.
    Engine::UI::Image& overlay = slots[0]->CooldownImage.Get();
    float last = 0.0f;
    int frames = 0;
    // The limit of 400 lies well above the expected 300 frames; a cooldown that never ended would
    // fail the checks below and not hang the test.
    while (!slots[0]->ActivateButton->Interactable() && frames < 400) {
        EXPECT_TRUE(overlay.GetGameObject().ActiveInHierarchy());
        EXPECT_GE(overlay.FillAmount(), last) << "the overlay fills up, frame " << frames;
        EXPECT_LE(overlay.FillAmount(), 1.0f);
        last = overlay.FillAmount();
        // `Click` steps a frame of its own that `frames` does not count, which is one reason for
        // the tolerance of 2 below.
        if (frames == 60) Click(*slots[0]->ActivateButton);  // cooling down: nothing
        Step();
        ++frames;
    }
    EXPECT_EQ(Runner->Runs.size(), 1u);
    EXPECT_NEAR(frames, 5 * 60, 2) << "five seconds";
    // `last` holds the fill of the final frame before the button came back, so the overlay got
    // nearly full before it was reset to 0 and hidden.
    EXPECT_GT(last, 0.95f);
    EXPECT_EQ(overlay.FillAmount(), 0.0f);
    EXPECT_FALSE(overlay.GetGameObject().ActiveSelf());
    Click(*slots[4]->ActivateButton);
    Click(*Layout->AbilityPanelLayout->AutoButton);
    EXPECT_EQ(Runner->Runs.size(), 1u) << "a locked slot and the auto button fire nothing";
}

TEST_F(BattleScreenTest, TabsSwitchTheTwoPanelsOnly) {
    struct Case {
        const char* Clicks;  // S: stats, K: skills
        bool StatsShown;
    };
    // The last click alone decides: "SK" ends on skills and "KS" on stats. "SS" and "KK" show that
    // a second click on a tab does not toggle it, and the empty string that stats are shown at the
    // start.
    const Case cases[] = {{"", true},   {"S", true},   {"SS", true}, {"K", false},
                          {"KS", true}, {"SK", false}, {"KK", false}};
    for (const Case& c : cases) {
        Open();
        for (const char* at = c.Clicks; *at != '\0'; ++at)
            Click(*at == 'S' ? *Layout->StatsButton : *Layout->AbilityButton);
        EXPECT_EQ(Layout->StatsLayout->GetGameObject().ActiveSelf(), c.StatsShown) << c.Clicks;
        EXPECT_EQ(Layout->AbilitiesLayout->GetGameObject().ActiveSelf(), !c.StatsShown) << c.Clicks;
        // The counter and the ability panel lie outside the tabs and stay in view whichever panel
        // is shown.
        EXPECT_TRUE(Layout->CurrencyLayout->GetGameObject().ActiveSelf()) << c.Clicks;
        EXPECT_TRUE(Layout->AbilityPanelLayout->GetGameObject().ActiveSelf()) << c.Clicks;
        Service->Close(Reference, false);
        // The layout has to be gone before the next `Open`, whose search by type could otherwise
        // return this one. The step lets the destruction take effect.
        Scene.Destroy(Layout->GetGameObject());
        Step();
    }
}

TEST_F(BattleScreenTest, AClosedScreenLeavesNothingListeningOnTheModel) {
    // Counted before opening, since the player may already have listeners; the checks below
    // compare against this number and not against zero.
    const std::size_t wallet = Player->Money().Changed().Count();
    auto ability = Player->Abilities().ReadOnlySlots()[0]->Content().Value();
    Open();
    // One handler for each of the six stat rows; the counter adds none to this event.
    EXPECT_EQ(Player->Money().Changed().Count(), wallet + 6);
    EXPECT_EQ(ability->Activated().Count(), 1u);
    EXPECT_EQ(ViewModel->EnemyDied().Count(), 1u);
    // The fixture still holds the view model after this, so its event can be checked for handlers
    // the screen left behind.
    Service->Close(Reference, false);
    EXPECT_EQ(ViewModel->EnemyDied().Count(), 0u);
    EXPECT_EQ(Player->Money().Changed().Count(), wallet) << "the rows' view models went with the screen";
    EXPECT_EQ(ability->Activated().Count(), 0u) << "the slots' too";
    // Uses the same events again after closing, where a forgotten handler would be called. The
    // activation must not reach the runner.
    PayOne(5);
    ability->Activate();
    EXPECT_TRUE(Runner->Runs.empty());
}

// Parts the templates must set: without them the widget fails with a message, never a crash.
TEST_F(BattleScreenTest, MissingPartsFailWithAMessage) {
    Open();
    // Works on a copy, so the opened screen's slot keeps its data. The view model passed below is
    // a valid one, which leaves the missing `Data` as the reason for the exception.
    Engine::GameObject& copy = Scene.Instantiate(Layout->AbilityPanelLayout->Slots[0]->GetGameObject());
    auto& slot = *copy.GetComponent<Pellmar::UI::AbilitySlotLayout>();
    slot.Data.reset();
    const auto slotModel = ViewModel->AbilityPanelViewModel()->AbilitySlotViewModels()[0];
    EXPECT_THROW(Service->OpenOn<Pellmar::UI::AbilitySlotWidget>(slotModel, slot), Engine::Exception);
    // The other way round: the layout is whole and the view model is null.
    Engine::GameObject& counter = Scene.Instantiate(Layout->CurrencyLayout->GetGameObject());
    EXPECT_THROW(
        Service->OpenOn<Pellmar::UI::CurrencyWidget>(nullptr, *counter.GetComponent<Pellmar::UI::CurrencyLayout>()),
        Engine::Exception);
}

}  // namespace

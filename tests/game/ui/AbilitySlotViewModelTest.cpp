/*
 * Checks how a slot's view model mirrors the slot and the ability in it, and how an activation
 * reaches the scenario runner. A button press activates the ability, the view model hears the
 * ability's Activated event, and the runner records the ability's id in Runs. The first two tests
 * go through the panel and the default player; the others build a slot by hand to control its
 * content. Step moves time forward, which the cooldowns depend on.
 */
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

#include "ScreenModelFixture.h"
#include "engine/core/Log.h"
#include "game/metagame/Ability.h"
#include "game/metagame/Slot.h"
#include "game/ui/AbilityPanelViewModel.h"
#include "game/ui/AbilitySlotViewModel.h"

namespace {

using Pellmar::MetaGame::AbilityType;
using Pellmar::UI::AbilitySlotViewModel;
using Pellmar::UI::SlotState;
using ModelSlot = Pellmar::MetaGame::Slot<AbilitySlotViewModel::AbilityHandle>;

std::shared_ptr<Pellmar::MetaGame::Ability> MakeAbility(const char* id, float cooldown = 5.0f) {
    Pellmar::Configs::AbilityConfig config;
    config.Id = id;
    config.Cooldown = cooldown;
    return std::make_shared<Pellmar::MetaGame::Ability>(config, 1);
}

// Adds nothing to the base, which supplies Player, Runner and Step; it gives these tests a suite
// name of their own.
class AbilitySlotViewModelTest : public ScreenTesting::ScreenModelFixture {};

TEST_F(AbilitySlotViewModelTest, TheDefaultPlayersSlots) {
    const Pellmar::UI::AbilityPanelViewModel panel(Player, Runner);
    const auto slots = panel.AbilitySlotViewModels();
    struct Expected {
        const char* Id;
        SlotState State;
        std::optional<AbilityType> Type;
    };
    const Expected expected[] = {
        {"0", SlotState::Filled, AbilityType::ExplosiveShell},
        {"1", SlotState::Filled, AbilityType::MolotovCocktail},
        {"2", SlotState::Filled, AbilityType::KamikazeBots},
        {"3", SlotState::Filled, AbilityType::LightningStrike},
        {"4", SlotState::Locked, std::nullopt},
        {"5", SlotState::Locked, std::nullopt},
    };
    // Has to stop the test on a mismatch, because the loop below indexes `expected` by the number
    // of slots.
    ASSERT_EQ(slots.size(), std::size(expected));
    for (std::size_t i = 0; i < slots.size(); ++i) {
        EXPECT_EQ(slots[i]->SlotId(), expected[i].Id);
        EXPECT_EQ(slots[i]->State().Value(), expected[i].State) << i;
        EXPECT_EQ(slots[i]->AbilityType().Value(), expected[i].Type) << i;
    }
    EXPECT_TRUE(slots[0]->IsReady());
    EXPECT_FLOAT_EQ(slots[0]->Cooldown().Value(), 5.0f);
    EXPECT_FALSE(slots[4]->IsReady());
    EXPECT_EQ(slots[4]->Cooldown().Value(), 0.0f) << "a locked slot has no cooldown";
    // `slots` still holds the first set here, so its addresses can't be reused and the comparison
    // is meaningful.
    EXPECT_NE(panel.AbilitySlotViewModels()[0], slots[0]) << "each enumeration makes new view models";
}

TEST_F(AbilitySlotViewModelTest, OnePressStartsOneScenarioThenTheCooldownRuns) {
    const Pellmar::UI::AbilityPanelViewModel panel(Player, Runner);
    const auto slot = panel.AbilitySlotViewModels()[0];
    slot->OnActivateButtonClicked();
    EXPECT_EQ(Runner->Runs, (std::vector<std::string>{"explosive_shell"}));
    EXPECT_FALSE(slot->IsReady());
    // Elapsed time counts up towards the cooldown: it equals the full cooldown when the ability is
    // ready and drops to near zero on activation.
    EXPECT_LT(slot->ElapsedCooldown().Value(), 1.0f) << "the countdown starts over";

    // With 60 steps to a second, this is one second into a cooldown of five, so the next press
    // comes too early. The later 5 * 60 steps bring the total to six seconds, past the end.
    Step(60);
    slot->OnActivateButtonClicked();  // still cooling down: refused
    EXPECT_EQ(Runner->Runs.size(), 1u);
    Step(5 * 60);
    EXPECT_TRUE(slot->IsReady());
    slot->OnActivateButtonClicked();
    EXPECT_EQ(Runner->Runs.size(), 2u);

    // Slots without an ability ignore the press.
    panel.AbilitySlotViewModels()[4]->OnActivateButtonClicked();
    EXPECT_EQ(Runner->Runs.size(), 2u);
}

TEST_F(AbilitySlotViewModelTest, AFailingScenarioStaysInItsOwnFlow) {
    Runner->Throw = true;
    auto ability = MakeAbility("lightning_strike");
    auto slot = std::make_shared<ModelSlot>("0", ability, Pellmar::MetaGame::SlotState::Unlocked);
    AbilitySlotViewModel viewModel(slot, Runner);
    // Must exist before the press, so that the error logged during it is captured.
    Engine::Log::Capture log;
    EXPECT_NO_THROW(viewModel.OnActivateButtonClicked());
    // The runner counts the run even though it throws, which shows that the scenario was really
    // started.
    EXPECT_EQ(Runner->Runs.size(), 1u);
    EXPECT_TRUE(log.Contains("lightning_strike", Engine::LogLevel::Error));
    EXPECT_FALSE(ability->IsReady()) << "the cooldown started all the same";
}

TEST_F(AbilitySlotViewModelTest, FollowsTheSlotsContentAndState) {
    auto first = MakeAbility("explosive_shell");
    auto second = MakeAbility("kamikaze_bots", 4.0f);
    auto slot = std::make_shared<ModelSlot>("2", nullptr, Pellmar::MetaGame::SlotState::Locked);
    auto viewModel = std::make_unique<AbilitySlotViewModel>(slot, Runner);
    EXPECT_EQ(viewModel->State().Value(), SlotState::Locked);

    // The model's slot knows Locked and Unlocked, while the view model splits the unlocked state
    // into Empty and Filled, depending on whether an ability is attached.
    slot->ChangeState(Pellmar::MetaGame::SlotState::Unlocked);
    EXPECT_EQ(viewModel->State().Value(), SlotState::Empty);
    EXPECT_EQ(viewModel->AbilityType().Value(), std::nullopt);

    slot->Attach(first);
    EXPECT_EQ(viewModel->State().Value(), SlotState::Filled);
    EXPECT_EQ(first->Activated().Count(), 1u);

    // Starts the first ability's countdown, so the swap below happens while it is still running.
    // It also puts "explosive_shell" into Runs, although no button was pressed.
    first->Activate();
    std::vector<float> elapsed;
    // Subscribed once, to the view model's own property and not to an ability's, so it has to keep
    // delivering after the ability is replaced.
    const auto listening =
        viewModel->ElapsedCooldown().Subscribe([&](const float& value) { elapsed.push_back(value); });
    slot->Attach(second);
    EXPECT_EQ(viewModel->AbilityType().Value(), AbilityType::KamikazeBots);
    EXPECT_EQ(elapsed.back(), 4.0f) << "the ready replacement's time, heard through the same subscription";
    // The first ability is still cooling down here. If its ticks still reached the property, the
    // last value would be a fraction of a second, not 4.0.
    Step(2);
    EXPECT_EQ(elapsed.back(), 4.0f) << "the first ability's countdown no longer shows";
    EXPECT_EQ(Runner->Runs, (std::vector<std::string>{"explosive_shell"}));
    // Cleared so that the check after the next two activations sees only what ran since the swap.
    Runner->Runs.clear();
    EXPECT_EQ(first->Activated().Count(), 0u) << "the replaced ability is no longer heard";
    EXPECT_EQ(second->Activated().Count(), 1u);
    EXPECT_FLOAT_EQ(viewModel->Cooldown().Value(), 4.0f);
    first->Activate();
    second->Activate();
    EXPECT_EQ(Runner->Runs, (std::vector<std::string>{"kamikaze_bots"}));

    viewModel.reset();
    EXPECT_EQ(second->Activated().Count(), 0u) << "a gone view model leaves nothing on the ability";
    // Outlasts the second ability's four-second cooldown, so the activation below isn't held back
    // by it. Runs stays at 1 because no view model is listening any more.
    Step(4 * 60 + 2);
    second->Activate();
    EXPECT_EQ(Runner->Runs.size(), 1u);
}

}  // namespace

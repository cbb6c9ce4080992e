/*
 * Puts the battle screen together and turns enemy deaths into flying coins. AssembleChildWidgets
 * creates the currency counter, the ability panel and the stat rows from the screen's view model;
 * InitializeInternal finds the camera, prepares spare coins and subscribes to the tab buttons and
 * the death event. A death then passes through OnEnemyDied to EmmitCoins, which gathers the parts
 * of a flight and hands them to the CoinFlights component on the screen's own game object.
 */
#include "game/ui/BattleScreen.h"

#include <exception>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Runtime.h"
#include "engine/scene/Scene.h"
#include "framework/helpers/subscriptions/Subscription.h"
#include "game/battle/units/UnitLayout.h"
#include "game/battle/units/UnitViewLogic.h"
#include "game/ui/AbilityPanelWidget.h"
#include "game/ui/CoinFlight.h"
#include "game/ui/CoinFlights.h"
#include "game/ui/CurrencyWidget.h"
#include "game/ui/RequireViewModel.h"
#include "game/ui/StatItemWidget.h"

namespace Pellmar::UI {

// The counter and the panel are bound to layouts the screen layout already refers to, while the
// stat rows are requested by layout name and placed under StatsRoot.
void BattleScreen::AssembleChildWidgets() {
    const BattleScreenLayout& layout = Layout();
    RequireViewModel(ViewModel(), "The battle screen");
    const auto& viewModel = ViewModel();
    _currency = CreateEmbeddedWidget<CurrencyWidget>(
        viewModel->CurrencyViewModel(), Engine::ObjectRef<Orvelt::UISystem::UILayout>(layout.CurrencyLayout.Get()), {});
    _abilityPanel = CreateEmbeddedWidget<AbilityPanelWidget>(
        viewModel->AbilityPanelViewModel(),
        Engine::ObjectRef<Orvelt::UISystem::UILayout>(layout.AbilityPanelLayout.Get()), {});
    // StatsViewModels builds new objects on each call, so it is called once and the loop runs over
    // the stored list; the widgets and the screen then share the same rows.
    _statsViewModels = viewModel->StatsViewModels();
    for (const auto& row : _statsViewModels) {
        CreateEmbeddedWidget<StatItemWidget>(row, std::optional<std::string>("StatItemLayout"), layout.StatsRoot);
    }
}

// The camera is looked up once here and reused for each flight. Coins are reserved only if the
// layout has a coin template; without one, EmmitCoins logs a warning at each death instead.
void BattleScreen::InitializeInternal() {
    // Inactive ones count: the battle activates its camera only after opening the screen.
    _camera = Engine::ObjectRef<Engine::Camera>(
        Engine::Runtime::Current().Service<Engine::Scene>().FindFirstObjectOfType<Engine::Camera>(true));
    const BattleScreenLayout& layout = Layout();
    // Two flights of three: the shipped level's wave kills come far enough apart that it never
    // had more coins in the air, so its kills make none.
    if (const Engine::GameObject* coin = layout.CoinPrefab.TryGet())
        CoinFlights::Of(layout.GetGameObject()).Reserve(*coin, layout.GetTransform(), 6);
    using Orvelt::SubscriptionHelper::Subscription;
    // The callbacks capture this screen, so their subscriptions are handed to Disposables() to be
    // ended with it.
    Disposables().push_back(Subscription::Create(layout.StatsButton->OnClick(), [this] { OnStatsButtonClick(); }));
    Disposables().push_back(Subscription::Create(layout.AbilityButton->OnClick(), [this] { OnSkillsButtonClick(); }));
    Disposables().push_back(Subscription::Create(
        ViewModel()->EnemyDied(), [this](std::shared_ptr<GamePlay::GameFieldUnit> unit) { OnEnemyDied(unit); }));
}

// The two tabs exclude each other: each handler shows its own panel and hides the other, so
// clicking the tab already shown changes nothing.
void BattleScreen::OnStatsButtonClick() {
    const BattleScreenLayout& layout = Layout();
    layout.StatsLayout->GetGameObject().SetActive(true);
    layout.AbilitiesLayout->GetGameObject().SetActive(false);
}

void BattleScreen::OnSkillsButtonClick() {
    const BattleScreenLayout& layout = Layout();
    layout.AbilitiesLayout->GetGameObject().SetActive(true);
    layout.StatsLayout->GetGameObject().SetActive(false);
}

// A notice without a unit is ignored, as there is no sprite for coins to start from.
void BattleScreen::OnEnemyDied(const std::shared_ptr<GamePlay::GameFieldUnit>& unit) {
    if (unit) EmmitCoins(*unit);
}

void BattleScreen::EmmitCoins(const GamePlay::GameFieldUnit& unit) {
    // Coins are a picture: whatever stops them must not stop the battle's death handling (the
    // reward, the wave's end), so a flight that can't be made is skipped with one line.
    try {
        // Reading the layout and collecting the parts happen inside the try as well, so a failure
        // there is logged like one in the flight itself.
        const BattleScreenLayout& layout = Layout();
        const float duration = layout.CoinsMovingDuration;
        CoinFlightParts parts;
        parts.CoinPrefab = layout.CoinPrefab.TryGet();
        parts.Parent = &layout.GetTransform();
        parts.Camera = _camera.TryGet();
        // Parts that can't be found stay null, and the check further down reports them; nothing in
        // between dereferences them.
        if (const CurrencyLayout* currency = layout.CurrencyLayout.TryGet()) {
            if (const Engine::UI::Image* icon = currency->Icon.TryGet()) parts.Target = &icon->GetTransform();
        }
        // A unit without view logic leaves the sprite null, which ends in the warning that the
        // fallen unit's sprite is missing.
        if (unit.ViewLogic) parts.Sprite = &unit.ViewLogic->UnitLayout().SpriteRenderer();
        // Has to precede Emit, which dereferences the parts without testing them.
        if (const std::string missing = MissingCoinFlightPart(parts); !missing.empty()) {
            Engine::Log::Warning("No coins fly for a fallen enemy: " + missing + " is missing.");
            return;
        }
        CoinFlights::Of(parts.Parent->GetGameObject())
            .Emit(parts, duration, Engine::Runtime::Current().Service<Engine::Random>());
    } catch (...) {
        // A throw partway through Emit also ends here; coins it had already started stay in the
        // CoinFlights list.
        Engine::Log::Warning("No coins fly for a fallen enemy: " + Engine::DescribeException(std::current_exception()));
    }
}

}  // namespace Pellmar::UI

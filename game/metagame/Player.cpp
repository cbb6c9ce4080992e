#include "game/metagame/Player.h"

#include <utility>

#include "engine/core/Exception.h"
#include "game/metagame/AbilityType.h"
#include "game/metagame/StringExtension.h"

namespace Pellmar::MetaGame {

namespace {

std::shared_ptr<IReadOnlyAbility> SlotAbility(AbilityType type) {
    Configs::AbilityConfig config;
    config.Id = ToStringId(type);
    return std::make_shared<Ability>(config, 1);
}

std::vector<Container<Player::AbilityHandle>::SlotSpec> DefaultSlots() {
    return {
        {"0", SlotAbility(AbilityType::ExplosiveShell), SlotState::Unlocked},
        {"1", SlotAbility(AbilityType::MolotovCocktail), SlotState::Unlocked},
        {"2", SlotAbility(AbilityType::KamikazeBots), SlotState::Unlocked},
        {"3", SlotAbility(AbilityType::LightningStrike), SlotState::Unlocked},
        {"4", nullptr, SlotState::Locked},
        {"5", nullptr, SlotState::Locked},
    };
}

}  // namespace

Player::Player() : _abilities("abilities", DefaultSlots()) {}

void Player::Construct(const PlayerCreationContext& context) {
    if (!context.PlayerConfigRepository || !context.AbilitiesConfigRepository) {
        throw Engine::Exception("The player needs the player config and abilities repositories.");
    }
    _playerConfig = context.PlayerConfigRepository->Data();
    if (!_playerConfig) throw Engine::Exception("The player config is not loaded.");
    _abilitiesConfigRepository = context.AbilitiesConfigRepository;
}

std::vector<std::shared_ptr<IReadOnlyStat>> Player::Stats() const { return {_stats.begin(), _stats.end()}; }

const IReadOnlyMoney& Player::Money() const {
    if (!_money) throw Engine::Exception("The player has no wallet before its data is applied.");
    return *_money;
}

Stat& Player::StatOf(StatType type) const {
    const auto found = _statsByType.find(type);
    if (found == _statsByType.end()) {
        throw Engine::Exception("The given key '" + ToStringId(type) + "' was not present in the dictionary.");
    }
    return *found->second;
}

const Configs::AbilitiesConfigRepository& Player::AbilitiesTable() const {
    if (!_abilitiesConfigRepository) throw Engine::Exception("The player was not constructed.");
    return *_abilitiesConfigRepository;
}

float Player::Attack() const { return StatOf(StatType::Attack).StatValue().Value(); }
float Player::HitPoints() const { return StatOf(StatType::HitPoints).StatValue().Value(); }
float Player::AttackSpeed() const { return StatOf(StatType::AttackSpeed).StatValue().Value(); }
float Player::CriticalHitChance() const { return StatOf(StatType::CriticalHitChance).StatValue().Value(); }
float Player::CriticalHitDamage() const { return StatOf(StatType::CriticalHitDamage).StatValue().Value(); }
float Player::HitPointsRecovery() const { return StatOf(StatType::HitPointsRecovery).StatValue().Value(); }

void Player::ApplyUpdate(const PlayerTransferModel& model) {
    if (!_playerConfig) throw Engine::Exception("The player was not constructed.");
    if (!model.StatsLevels) throw Engine::Exception("Can't apply player data without \"stats_levels\".");
    for (const auto& entry : *model.StatsLevels) {
        const StatType type = CastToEnum<StatType>(entry.Id);
        if (const auto found = _statsByType.find(type); found != _statsByType.end()) {
            found->second->UpdateLevel(entry.Value);
            continue;
        }
        // Looked up exactly as written: "HIT_POINTS" parses but has no constants.
        const Configs::StatsConstants& constants = _playerConfig->StatsConstants.Constants.At(entry.Id);
        auto stat = std::make_shared<Stat>(type, constants.BaseValue, constants.StepValue, entry.Value);
        _stats.push_back(stat);
        _statsByType.emplace(type, std::move(stat));
    }

    std::vector<std::shared_ptr<Currency>> currencies;
    if (model.Money) {
        for (const auto& [id, amount] : *model.Money) currencies.push_back(std::make_shared<Currency>(id, amount));
    }
    _money = std::make_unique<MetaGame::Money>(std::move(currencies));

    if (model.AcquiredAbilities) {
        for (const auto& entry : *model.AcquiredAbilities) {
            if (const auto found = _acquired.find(entry.Id); found != _acquired.end()) {
                found->second->UpdateLevel(entry.Value);
            } else {
                AddAcquired(entry.Id, entry.Value);
            }
        }
    }

    if (model.AbilityUpgradeTokens) {
        for (const auto& entry : *model.AbilityUpgradeTokens) {
            // A token must name an ability of the table, or applying it later would fail.
            AbilitiesTable().Get(entry.Id);
            _abilitiesUpgradeTokens.Set(entry.Id, std::make_shared<UpgradeToken>(entry.Id, entry.Value));
        }
    }

    // A save that lacks a stat would start and then fail in the battle, which reads all six.
    for (const auto& [name, type] : Engine::Json::EnumTraits<StatType>::Members) {
        if (!_statsByType.contains(type)) {
            throw Engine::Exception("The player data has no level for the stat '" + ToStringId(type) + "'.");
        }
    }
}

void Player::AddAcquired(const std::string& id, int level) {
    const std::shared_ptr<const Configs::AbilityConfig> config = AbilitiesTable().Get(id);
    auto ability = std::make_shared<Ability>(*config, level);
    _acquired.emplace(id, ability);
    _acquiredAbilities.Add(id, std::move(ability));
}

std::unique_ptr<PlayerTransferModel> Player::ExtractTransferModel() const {
    auto model = std::make_unique<PlayerTransferModel>();
    PlayerTransferModel::ValueList stats;
    for (const auto& stat : _stats) stats.push_back({ToStringId(stat->Type()), stat->StatLevel().Value()});
    model->StatsLevels = std::move(stats);

    Engine::OrderedMap<std::string, Engine::Decimal> money;
    if (_money) {
        for (const auto& [id, currency] : _money->Currencies()) money.Add(id, currency->CurrentAmount());
    }
    model->Money = std::move(money);

    PlayerTransferModel::ValueList acquired;
    for (const auto& [id, ability] : _acquiredAbilities) acquired.push_back({id, ability->Level().Value()});
    model->AcquiredAbilities = std::move(acquired);

    Engine::OrderedMap<std::string, std::optional<std::string>> equipped;
    for (const auto& slot : _abilities.ReadOnlySlots()) {
        const AbilityHandle& content = slot->Content().Value();
        equipped.Add(slot->Id(), content ? std::optional<std::string>(content->Id()) : std::nullopt);
    }
    model->EquippedAbilities = std::move(equipped);

    PlayerTransferModel::ValueList tokens;
    for (const auto& [id, token] : _abilitiesUpgradeTokens) tokens.push_back({token->EntityId(), token->LevelsCount()});
    model->AbilityUpgradeTokens = std::move(tokens);
    // The record's own "id" stays "default-id", whatever the applied record carried.
    return model;
}

void Player::UpgradeStat(StatType statType) {
    Stat& stat = StatOf(statType);
    if (!_money) throw Engine::Exception("The player has no wallet before its data is applied.");
    MetaGame::Money& wallet = *_money;
    if (stat.IsAtMaxLevel()) return;
    if (!wallet.IsCover(stat.UpgradePrice())) return;
    if (!wallet.TrySpend(stat.UpgradePrice())) return;
    stat.Upgrade();
    _statUpgraded.Raise();
    FireUpdate();
}

bool Player::TryApply(const RewardItem& item) {
    const auto* money = dynamic_cast<const MoneyRewardItem*>(&item);
    if (money == nullptr) return false;
    if (!_money) throw Engine::Exception("The player has no wallet before its data is applied.");
    _money->Add(money->Money());
    FireUpdate();
    return true;
}

bool Player::TrySpentMoney(const IReadOnlyMoney& money) {
    if (!_money || !_money->IsCover(money) || !_money->TrySpend(money)) return false;
    FireUpdate();
    return true;
}

void Player::ApplyAbilityUpgradeTokens() {
    // A snapshot: acquiring an ability must not disturb the walk over the tokens.
    const std::vector<std::pair<std::string, std::shared_ptr<UpgradeToken>>> tokens = _abilitiesUpgradeTokens.Entries();
    for (const auto& [id, token] : tokens) {
        if (const auto found = _acquired.find(token->EntityId()); found != _acquired.end()) {
            found->second->Upgrade(token->LevelsCount());
        } else {
            AddAcquired(token->EntityId(), token->LevelsCount());
        }
    }
    FireUpdate();
}

void Player::OnBattleStarted() {
    for (const auto& slot : _abilities.Slots()) {
        if (auto* ability = dynamic_cast<IAbility*>(slot->Content().Value().get())) ability->Reload();
    }
}

void Player::AttachAbility(const IReadOnlySlot<AbilityHandle>& slot, const std::string& abilityId) {
    std::shared_ptr<ISlot<AbilityHandle>> target;
    for (const auto& candidate : _abilities.Slots()) {
        if (candidate->Id() == slot.Id()) {
            target = candidate;
            break;
        }
    }
    AbilitiesTable().Get(abilityId);
    const auto found = _acquired.find(abilityId);
    if (found == _acquired.end()) throw Engine::Exception("Ability with id: " + abilityId + " not acquired.");
    const std::shared_ptr<Ability> ability = found->second;
    if (target) target->Attach(ability);
    ability->OnAbilityAttached();
}

}  // namespace Pellmar::MetaGame

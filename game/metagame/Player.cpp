/*
 * Builds the player's state from a saved record, changes it as stats are upgraded, money moves and
 * abilities are gained, and writes it back into a record. Construct must run before ApplyUpdate,
 * and ApplyUpdate creates the wallet, so UpgradeStat throws until a record has been applied. Stats
 * and acquired abilities are each held in two collections, one that keeps the order for saving and
 * a hash map for lookup and change, and both must point to the same objects.
 */
#include "game/metagame/Player.h"

#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "engine/core/Exception.h"
#include "engine/core/Strings.h"
#include "framework/metacore/RecordRefusedException.h"
#include "game/configs/StringExtension.h"
#include "game/metagame/AbilityType.h"
#include "game/metagame/CurrencyType.h"

namespace Pellmar::MetaGame {

namespace {

// Only the id is set, so the ability's other settings are the defaults of AbilityConfig. The
// abilities table cannot be used here, because the constructor runs before Construct supplies it.
std::shared_ptr<IReadOnlyAbility> SlotAbility(AbilityType type) {
    Configs::AbilityConfig config;
    config.Id = ToStringId(type);
    return std::make_shared<Ability>(config, 1);
}

// What the save holds that the player refuses, in the player's words.
[[noreturn]] void Refuse(const std::string& reason) { throw Orvelt::MetaCore::RecordRefusedException(reason); }

// An id from the save, as a refusal quotes it.
std::string Quoted(std::string_view id) { return "\"" + Engine::Excerpt(id) + "\""; }

// The slot ids are the keys of the equipped abilities in the save and what AttachAbility matches
// on.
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

// What `member` holds, made empty when it holds nothing.
template <class T>
T& Filled(std::optional<T>& member) {
    // A member that is already filled keeps its old contents, so the caller must overwrite or drop
    // every entry.
    return member ? *member : member.emplace();
}

// Makes `list` hold `count` entries, the i-th one's id and value given by `entry(i)`.
template <class Entry>
void RefillList(PlayerTransferModel::ValueList& list, std::size_t count, Entry entry) {
    // Entries that stay keep their string buffers for reuse: going from 3 to 4 entries adds one,
    // and going back drops the last.
    list.resize(count);
    for (std::size_t i = 0; i < count; ++i) {
        // The id may be only a view, so the characters it refers to must stay alive until assign
        // has copied them.
        const auto [id, value] = entry(i);
        list[i].Id.assign(id);
        list[i].Value = value;
    }
}

// Makes `map` hold `count` entries in order, the i-th under `keyOf(i)` with its value set by
// `setValue(value, i)`. The entries are set in place when the keys are the ones held already.
template <class V, class KeyOf, class SetValue>
void RefillMap(Engine::OrderedMap<std::string, V>& map, std::size_t count, KeyOf keyOf, SetValue setValue) {
    // The order counts as well as the keys: a map holding "soft", "hard" is rebuilt when "hard",
    // "soft" is wanted. Comparing the sizes first keeps begin() + i inside the map.
    bool sameKeys = map.size() == count;
    for (std::size_t i = 0; sameKeys && i < count; ++i) sameKeys = (map.begin() + i)->first == keyOf(i);
    if (sameKeys) {
        // Here setValue receives the previous value, while in the rebuild below it receives a
        // fresh V, so it must give the same result from either.
        for (std::size_t i = 0; i < count; ++i) setValue((map.begin() + i)->second, i);
        return;
    }
    map.Clear();
    for (std::size_t i = 0; i < count; ++i) {
        V value{};
        setValue(value, i);
        map.Add(keyOf(i), std::move(value));
    }
}

}  // namespace

Player::Player() : _abilities("abilities", DefaultSlots()) {}

void Player::Construct(const PlayerCreationContext& context) {
    if (!context.PlayerConfigRepository || !context.AbilitiesConfigRepository) {
        throw Engine::Exception("The player needs the player config and abilities repositories.");
    }
    // Data() is read once, so the player keeps this config object even if the repository later
    // holds another.
    _playerConfig = context.PlayerConfigRepository->Data();
    if (!_playerConfig) throw Engine::Exception("The player config is not loaded.");
    _abilitiesConfigRepository = context.AbilitiesConfigRepository;
}

// The vector is new on each call but points to the live stats: level changes show through it,
// stats created later do not.
std::vector<std::shared_ptr<IReadOnlyStat>> Player::Stats() const { return {_stats.begin(), _stats.end()}; }

const IReadOnlyMoney& Player::Money() const {
    if (!_money) throw Engine::Exception("The player has no wallet before its data is applied.");
    return *_money;
}

// Although const, this hands out a Stat that can be changed, since the map holds pointers. The six
// value getters go through it too, so they throw for a stat that no record has created yet.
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

// Works in order through stats, wallet, abilities and tokens, changing the player as it goes, and
// checks for completeness last. Stats and abilities that the record leaves out stay as they were,
// whereas the wallet is replaced whole. A stat listed twice is created by its first entry and
// updated by the second.
void Player::ApplyUpdate(const PlayerTransferModel& model) {
    if (!_playerConfig) throw Engine::Exception("The player was not constructed.");
    if (!model.StatsLevels) Refuse(R"(it has no stat levels ("stats_levels"))");
    for (const auto& entry : *model.StatsLevels) {
        const std::optional<StatType> type = TryCastToEnum<StatType>(entry.Id);
        if (!type) Refuse("it names an unknown stat " + Quoted(entry.Id));
        if (entry.Value < Stat::MinLevel) {
            Refuse("its stat " + Quoted(ToStringId(*type)) + " is at level " + std::to_string(entry.Value) +
                   ", but levels start at " + std::to_string(Stat::MinLevel));
        }
        if (const auto found = _statsByType.find(*type); found != _statsByType.end()) {
            found->second->UpdateLevel(entry.Value);
            continue;
        }
        // Looked up exactly as written: "HIT_POINTS" parses but has no constants.
        const Configs::StatsConstants* constants = _playerConfig->StatsConstants.Constants.Find(entry.Id);
        // Tells two causes apart. If the config lacks the stat's usual id too, the config is at
        // fault and a plain Engine::Exception is thrown; if it has that id, only the record's
        // spelling differs and the record is refused.
        if (constants == nullptr) {
            const std::string id = ToStringId(*type);
            if (!_playerConfig->StatsConstants.Constants.Contains(id)) {
                throw Engine::Exception("The player config has no constants for the stat '" + id + "'.");
            }
            Refuse("it writes the stat " + Quoted(id) + " as " + Quoted(entry.Id));
        }
        // The list and the map share this one object, so a level changed through StatOf is also
        // what the next save writes.
        auto stat = std::make_shared<Stat>(*type, constants->BaseValue, constants->StepValue, entry.Value);
        _stats.push_back(stat);
        _statsByType.emplace(*type, std::move(stat));
    }

    std::vector<std::shared_ptr<Currency>> currencies;
    // A record without money gives an empty wallet, which the check for the soft amount at the end
    // then refuses. An amount of exactly 0 is accepted.
    if (model.Money) {
        for (const auto& [id, amount] : *model.Money) {
            if (amount < Engine::Decimal(0)) {
                Refuse("its " + Quoted(id) + " amount is below zero (" + amount.ToString() + ")");
            }
            currencies.push_back(std::make_shared<Currency>(id, amount));
        }
    }
    // The previous wallet is destroyed here, so references obtained from Money() and subscriptions
    // to its Changed event do not carry over to the new one.
    _money = std::make_unique<MetaGame::Money>(std::move(currencies));

    if (model.AcquiredAbilities) {
        for (const auto& entry : *model.AcquiredAbilities) {
            if (const auto found = _acquired.find(entry.Id); found != _acquired.end()) {
                found->second->UpdateLevel(entry.Value);
            } else {
                // KnownAbility is needed only for ids not yet held, since those in _acquired
                // passed it earlier, either here or as tokens. The config pointer it returns lives
                // until the end of this statement, long enough for the reference passed on.
                AddAcquired(*KnownAbility(entry.Id), entry.Value);
            }
        }
    }

    if (model.AbilityUpgradeTokens) {
        for (const auto& entry : *model.AbilityUpgradeTokens) {
            // A token must name an ability the player can acquire, or applying it later would fail.
            KnownAbility(entry.Id);
            _abilitiesUpgradeTokens.Set(entry.Id, std::make_shared<UpgradeToken>(entry.Id, entry.Value));
        }
    }

    // A save that lacks a stat or the soft wallet would start and then fail in the battle,
    // which reads all six stats and shows the soft amount.
    for (const auto& [name, type] : Engine::Json::EnumTraits<StatType>::Members) {
        if (!_statsByType.contains(type)) Refuse("it has no level for the stat " + Quoted(ToStringId(type)));
    }
    const std::string soft = ToStringId(CurrencyType::Soft);
    // Only the key has to be present, so the 0 of a default record passes. The "hard" amount is
    // not required.
    if (!_money->Currencies().ContainsKey(soft)) Refuse("it has no " + Quoted(soft) + " amount");
}

// The id must both be in the table and parse as an AbilityType. Refuse never returns, so callers
// get a non-null config and may dereference it at once.
std::shared_ptr<const Configs::AbilityConfig> Player::KnownAbility(const std::string& id) const {
    std::shared_ptr<const Configs::AbilityConfig> config = AbilitiesTable().Find(id);
    if (!config || !TryCastToEnum<AbilityType>(id)) Refuse("it names an unknown ability " + Quoted(id));
    return config;
}

// Callers must first check that _acquired lacks the id: emplace would keep an existing entry, and
// the two collections would then hold different objects for one ability.
void Player::AddAcquired(const Configs::AbilityConfig& config, int level) {
    const std::string& id = *config.Id;
    auto ability = std::make_shared<Ability>(config, level);
    _acquired.emplace(id, ability);
    _acquiredAbilities.Add(id, std::move(ability));
}

std::unique_ptr<PlayerTransferModel> Player::ExtractTransferModel() const {
    auto model = std::make_unique<PlayerTransferModel>();
    RefreshTransferModel(*model);
    // The record's own "id" stays "default-id", whatever the applied record carried.
    return model;
}

void Player::RefreshTransferModel(PlayerTransferModel& into) const {
    // Every kill saves: the lists and strings of the last snapshot are written over in place.
    RefillList(Filled(into.StatsLevels), _stats.size(),
               [&](std::size_t i) { return std::pair(StringIdOf(_stats[i]->Type()), _stats[i]->StatLevel().Value()); });

    // Static, so the reference below has a list to refer to while there is no wallet. The record
    // then gets an empty money map, not a missing one.
    static const std::vector<std::pair<std::string, std::shared_ptr<IReadOnlyCurrency>>> noCurrencies;
    const auto& currencies = _money ? _money->Currencies().Entries() : noCurrencies;
    RefillMap(
        Filled(into.Money), currencies.size(), [&](std::size_t i) -> const std::string& { return currencies[i].first; },
        [&](Engine::Decimal& amount, std::size_t i) { amount = currencies[i].second->CurrentAmount(); });

    const auto& acquired = _acquiredAbilities.Entries();
    RefillList(Filled(into.AcquiredAbilities), acquired.size(), [&](std::size_t i) {
        return std::pair(std::string_view(acquired[i].first), acquired[i].second->Level().Value());
    });

    const auto& slots = _abilities.ReadOnlySlots();
    RefillMap(
        Filled(into.EquippedAbilities), slots.size(),
        [&](std::size_t i) -> const std::string& { return slots[i]->Id(); },
        [&](std::optional<std::string>& abilityId, std::size_t i) {
            // An empty slot keeps its key and gets an empty value, as slots "4" and "5" do at the
            // start. For a filled slot, assign reuses the string left by the last snapshot.
            const AbilityHandle& content = slots[i]->Content().Value();
            if (!content) {
                abilityId.reset();
            } else if (abilityId) {
                abilityId->assign(content->Id());
            } else {
                abilityId.emplace(content->Id());
            }
        });

    const auto& tokens = _abilitiesUpgradeTokens.Entries();
    RefillList(Filled(into.AbilityUpgradeTokens), tokens.size(), [&](std::size_t i) {
        return std::pair(std::string_view(tokens[i].second->EntityId()), tokens[i].second->LevelsCount());
    });
}

void Player::UpgradeStat(StatType statType) {
    Stat& stat = StatOf(statType);
    if (!_money) throw Engine::Exception("The player has no wallet before its data is applied.");
    MetaGame::Money& wallet = *_money;
    // Checked before any spending, so a stat at its top level costs nothing.
    if (stat.IsAtMaxLevel()) return;
    if (!wallet.IsCover(stat.UpgradePrice())) return;
    // The price is spent before the level rises, so wallet listeners still see the old level,
    // while StatUpgraded listeners see the new level and the reduced wallet. The update comes
    // last, when both changes are complete.
    if (!wallet.TrySpend(stat.UpgradePrice())) return;
    stat.Upgrade();
    _statUpgraded.Raise();
    FireUpdate();
}

// The item's type is tested before the wallet, so an item that is not money returns false even
// when no record has been applied.
bool Player::TryApply(const RewardItem& item) {
    const auto* money = dynamic_cast<const MoneyRewardItem*>(&item);
    if (money == nullptr) return false;
    if (!_money) throw Engine::Exception("The player has no wallet before its data is applied.");
    _money->Add(money->Money());
    FireUpdate();
    return true;
}

// A missing wallet counts as being unable to pay and gives false, where UpgradeStat and TryApply
// throw.
bool Player::TrySpentMoney(const IReadOnlyMoney& money) {
    if (!_money || !_money->IsCover(money) || !_money->TrySpend(money)) return false;
    FireUpdate();
    return true;
}

void Player::ApplyAbilityUpgradeTokens() {
    // A snapshot: acquiring an ability must not disturb the walk over the tokens.
    const std::vector<std::pair<std::string, std::shared_ptr<UpgradeToken>>> tokens = _abilitiesUpgradeTokens.Entries();
    for (const auto& [id, token] : tokens) {
        // An ability already held is raised by the token's count, while a new one starts at that
        // count: a token of 2 for an ability not yet held gives level 2.
        if (const auto found = _acquired.find(token->EntityId()); found != _acquired.end()) {
            found->second->Upgrade(token->LevelsCount());
        } else {
            AddAcquired(*AbilitiesTable().Get(token->EntityId()), token->LevelsCount());
        }
    }
    // Reported once after the whole walk, so many tokens cause a single update.
    FireUpdate();
}

void Player::OnBattleStarted() {
    for (const auto& slot : _abilities.Slots()) {
        // dynamic_cast turns the null content of an empty slot into null, so empty slots are
        // skipped along with contents that are not an IAbility.
        if (auto* ability = dynamic_cast<IAbility*>(slot->Content().Value().get())) ability->Reload();
    }
}

void Player::AttachAbility(const IReadOnlySlot<AbilityHandle>& slot, const std::string& abilityId) {
    std::shared_ptr<ISlot<AbilityHandle>> target;
    // The caller's slot is read-only and serves just for its id; the slot that can be changed
    // comes from the player's own container.
    for (const auto& candidate : _abilities.Slots()) {
        if (candidate->Id() == slot.Id()) {
            target = candidate;
            break;
        }
    }
    AbilitiesTable().Get(abilityId);
    const auto found = _acquired.find(abilityId);
    if (found == _acquired.end()) throw Engine::Exception("Ability with id: " + abilityId + " not acquired.");
    // The slot receives a pointer to the object held in _acquired, so later upgrades also reach
    // the equipped ability.
    const std::shared_ptr<Ability> ability = found->second;
    if (target) target->Attach(ability);
    ability->OnAbilityAttached();
}

}  // namespace Pellmar::MetaGame

#pragma once

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/Event.h"
#include "engine/reactive/ReactiveDictionary.h"
#include "framework/metacore/Entity.h"
#include "game/configs/AbilitiesConfigRepository.h"
#include "game/configs/PlayerConfig.h"
#include "game/metagame/Ability.h"
#include "game/metagame/Container.h"
#include "game/metagame/IStatsProvider.h"
#include "game/metagame/Money.h"
#include "game/metagame/PlayerCreationContext.h"
#include "game/metagame/PlayerTransferModel.h"
#include "game/metagame/RewardItem.h"
#include "game/metagame/Stat.h"
#include "game/metagame/UpgradeToken.h"

namespace Pellmar::MetaGame {

// The player's progression: stats, wallet, ability slots, acquired abilities and upgrade
// tokens. Every change that must be kept reports an update, after which the repository writes
// the whole save file. Main thread only.
class Player final : public Orvelt::MetaCore::EntityOf<PlayerTransferModel, PlayerCreationContext>,
                     public GamePlay::IStatsProvider,
                     public IRewardApplier {
public:
    using AbilityHandle = std::shared_ptr<IReadOnlyAbility>;
    using AbilityMap = Engine::IReadOnlyReactiveDictionary<std::string, AbilityHandle>;
    using TokenMap = Engine::IReadOnlyReactiveDictionary<std::string, std::shared_ptr<UpgradeToken>>;

    // Six slots: "0".."3" hold the four abilities (cooldown 5, level 1), "4" and "5" are
    // locked and empty.
    Player();

    // Raised after each successful stat upgrade.
    Engine::EventView<>& StatUpgraded() { return _statUpgraded; }

    // In the order the stats were first created.
    std::vector<std::shared_ptr<IReadOnlyStat>> Stats() const;
    // Throws Engine::Exception before a record has been applied.
    const IReadOnlyMoney& Money() const;
    const IReadOnlyContainer<AbilityHandle>& Abilities() const { return _abilities; }
    const AbilityMap& AcquiredAbilities() const { return _acquiredAbilities; }
    const TokenMap& AbilityUpgradeTokens() const { return _abilitiesUpgradeTokens; }

    float Attack() const override;
    float HitPoints() const override;
    float AttackSpeed() const override;
    float CriticalHitChance() const override;
    float CriticalHitDamage() const override;
    float HitPointsRecovery() const override;
    std::string Header() const override { return {}; }

    // When the wallet covers the price: spends it ("soft" notifies, then the wallet's
    // Changed), raises the level and value, raises StatUpgraded, reports the update. Otherwise
    // nothing. Throws Engine::Exception for a stat the player does not have.
    void UpgradeStat(StatType statType);
    // Takes money items into the wallet and reports the update; false for anything else.
    bool TryApply(const RewardItem& item) override;
    // Spends `money` when covered and reports the update; false otherwise.
    bool TrySpentMoney(const IReadOnlyMoney& money);

    // Raises (or acquires) the ability of each held token by its level count, then reports
    // the update. The tokens stay held.
    void ApplyAbilityUpgradeTokens();
    // Counts every slotted ability's cooldown as elapsed.
    void OnBattleStarted();
    void OnBattleComplete() {}
    // Puts the acquired ability `abilityId` into the slot with the id of `slot` and starts
    // its countdown. Throws Engine::Exception "Ability with id: X not acquired." when it isn't.
    void AttachAbility(const IReadOnlySlot<AbilityHandle>& slot, const std::string& abilityId);

protected:
    // Throws Orvelt::MetaCore::RecordRefusedException, in the player's words, for a record no
    // player may have: no stat levels, an unknown stat or ability, a level below 1, an amount
    // below zero, a stat or the "soft" amount missing. The player may then be partly updated.
    void ApplyUpdate(const PlayerTransferModel& model) override;
    void Construct(const PlayerCreationContext& context) override;
    std::unique_ptr<PlayerTransferModel> ExtractTransferModel() const override;
    // `into` is a new record or an earlier snapshot; its own "id" is left as it is.
    void RefreshTransferModel(PlayerTransferModel& into) const override;

private:
    Stat& StatOf(StatType type) const;
    const Configs::AbilitiesConfigRepository& AbilitiesTable() const;
    // The abilities table's record of `id`; refuses the player's record (RecordRefusedException)
    // when the table lacks it or it names no ability type.
    std::shared_ptr<const Configs::AbilityConfig> KnownAbility(const std::string& id) const;
    // `config.Id` holds the id.
    void AddAcquired(const Configs::AbilityConfig& config, int level);

    std::shared_ptr<const Configs::PlayerConfig> _playerConfig;
    std::shared_ptr<Configs::AbilitiesConfigRepository> _abilitiesConfigRepository;
    Engine::Event<> _statUpgraded;
    Container<AbilityHandle> _abilities;
    std::unique_ptr<MetaGame::Money> _money;
    std::vector<std::shared_ptr<Stat>> _stats;
    std::unordered_map<StatType, std::shared_ptr<Stat>> _statsByType;
    Engine::ReactiveDictionary<std::string, AbilityHandle> _acquiredAbilities;
    // The same objects as _acquiredAbilities, typed for changing them.
    std::unordered_map<std::string, std::shared_ptr<Ability>> _acquired;
    Engine::ReactiveDictionary<std::string, std::shared_ptr<UpgradeToken>> _abilitiesUpgradeTokens;
};

}  // namespace Pellmar::MetaGame

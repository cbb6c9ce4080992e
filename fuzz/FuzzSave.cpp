// The save reader: any text as "player-data", read as start-up reads the save (the JSON
// provider's reading of the text, then the restore). A refusal is normal only as the reader
// declares it, Orvelt::MetaCore::SaveRefusedException; anything else thrown is a finding and
// aborts. What the reader takes must restore a player that survives a kill reward and a stat
// upgrade, and every text the game writes of it must read back as the same save: written, read
// and written again, the two texts are equal.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "engine/core/Decimal.h"
#include "framework/metacore/JsonPersistentDataProvider.h"
#include "framework/metacore/RecordRefusedException.h"
#include "fuzz/FuzzSupport.h"
#include "game/metagame/Player.h"
#include "game/metagame/PlayerFactory.h"
#include "game/metagame/PlayerRepository.h"
#include "game/metagame/PlayerTransferModel.h"
#include "game/metagame/RepositoryInitializer.h"
#include "game/metagame/RewardItem.h"

namespace {

[[noreturn]] void Finding(const char* what, const std::string& detail, const std::string& text) {
    std::fprintf(stderr, "%s: %s\n%s\n", what, detail.c_str(), text.c_str());
    std::abort();
}

// Holds one text as the stored save, read as the JSON provider reads a file's text, and hands
// every text the game saves to `saved`.
class TextProvider final : public Orvelt::MetaCore::IPersistentDataProvider {
public:
    TextProvider(std::string text, void (*saved)(const std::string&)) : _text(std::move(text)), _saved(saved) {}

    int Saves = 0;

    void Save(const Orvelt::MetaCore::TransferModel& model, const std::string&) override {
        ++Saves;
        std::string written;
        try {
            written = model.ToJson();
        } catch (const std::exception& error) {
            Finding("The game can't write its save", error.what(), _text);
        }
        if (_saved != nullptr) _saved(written);
    }
    std::string PlaceOf(const std::string&) const override { return "player-data"; }

protected:
    bool TryRead(const std::string& key, Orvelt::MetaCore::TransferModel& model) override {
        Orvelt::MetaCore::JsonPersistentDataProvider::Populate(PlaceOf(key), _text, model);
        return true;
    }

private:
    std::string _text;
    void (*_saved)(const std::string&);
};

struct Restored {
    std::shared_ptr<TextProvider> Provider;
    std::shared_ptr<Pellmar::MetaGame::PlayerRepository> Repository;
};

// Start-up's restore of the save `text`; a refusal comes out as the reader declares it.
Restored Restore(const std::string& text, void (*saved)(const std::string&)) {
    static const auto locator = Fuzz::ShippedConfigs();
    Restored restored;
    restored.Provider = std::make_shared<TextProvider>(text, saved);
    restored.Repository = std::make_shared<Pellmar::MetaGame::PlayerRepository>(
        std::make_shared<Pellmar::MetaGame::PlayerFactory>(locator), restored.Provider);
    Pellmar::MetaGame::RepositoryInitializer(restored.Provider, restored.Repository).Initialize();
    return restored;
}

std::string Written(const Pellmar::MetaGame::Player& player) { return player.ToTransferModel()->ToJson(); }

// A text the game wrote, read as a save and written again, must come out the same.
void CheckRoundTrip(const std::string& written) {
    try {
        const Restored again = Restore(written, nullptr);
        const std::string rewritten = Written(*again.Repository->Entity());
        if (rewritten != written) Finding("A save written again differs", rewritten, written);
    } catch (const std::exception& error) {
        Finding("The game wrote a save it refuses", error.what(), written);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    Restored restored;
    try {
        restored = Restore(text, CheckRoundTrip);
    } catch (const Orvelt::MetaCore::SaveRefusedException&) {
        return 0;  // refused at start, as a damaged save must be
    } catch (const std::exception& error) {
        Finding("The reader failed otherwise than by refusing the save", error.what(), text);
    }
    Pellmar::MetaGame::Player& player = *restored.Repository->Entity();
    CheckRoundTrip(Written(player));
    try {
        // Each change that is kept must reach the provider as a save.
        const int saves = restored.Provider->Saves;
        const bool rewarded = player.TryApply(Pellmar::MetaGame::MoneyRewardItem("soft", Engine::Decimal(5)));
        if (!rewarded || restored.Provider->Saves != saves + 1) Finding("A kill reward wrote no save", "", text);
        const int level = player.Stats().front()->StatLevel().Value();
        player.UpgradeStat(player.Stats().front()->Type());
        const int upgrades = player.Stats().front()->StatLevel().Value() - level;
        if (restored.Provider->Saves != saves + 1 + upgrades) Finding("A stat upgrade wrote no save", "", text);
        (void)player.Attack();
        (void)player.HitPointsRecovery();
    } catch (const std::exception& error) {
        // A wallet past the decimal range fails its payment; anything else is a finding.
        if (std::string_view(error.what()).find("Decimal overflow") == std::string_view::npos) {
            Finding("A restored player failed in play", error.what(), text);
        }
    }
    return 0;
}

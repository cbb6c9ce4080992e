// Compiles as it stands: listeners add and remove through the views. Each RAISE_* case must
// not compile, since only an event's owner raises it (see tests/CMakeLists.txt).
#include "engine/ui/Button.h"
#include "game/metagame/IReadOnlyMoney.h"
#include "game/metagame/Player.h"

void EventProbe(Engine::UI::Button& button, const Pellmar::MetaGame::IReadOnlyMoney& wallet,
                Pellmar::MetaGame::Player& player) {
    button.OnClick().Remove(button.OnClick().Add([] {}));
    wallet.Changed().Remove(wallet.Changed().Add([](const Pellmar::MetaGame::MoneyChangedEventArgs&) {}));
    player.StatUpgraded().Remove(player.StatUpgraded().Add([] {}));
#if defined(RAISE_WalletChanged)
    wallet.Changed().Raise(Pellmar::MetaGame::MoneyChangedEventArgs(wallet, wallet));
#elif defined(RAISE_ButtonClick)
    button.OnClick().Raise();
#elif defined(RAISE_StatUpgraded)
    player.StatUpgraded().Raise();
#endif
}

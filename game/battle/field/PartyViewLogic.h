#pragma once

#include "framework/mvvm/Layout.h"
#include "framework/mvvm/ViewLogic.h"
#include "game/battle/field/PartyViewModel.h"

namespace Pellmar::GamePlay {

// The view of a party (kept for views to come; nothing creates one yet): binds nothing.
class PartyViewLogic final : public Orvelt::MVVM::ViewLogic<Orvelt::MVVM::Layout, IPartyViewModel> {
protected:
    Engine::Task<> AssembleSubViewLogics() override { co_return; }
    Engine::Task<> InitializeInternal() override { co_return; }
    void DeInitializeInternal() override {}
};

}  // namespace Pellmar::GamePlay

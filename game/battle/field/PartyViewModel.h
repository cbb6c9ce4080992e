#pragma once

#include "framework/mvvm/IViewModel.h"

namespace Pellmar::GamePlay {

// The view model of a party (kept for views to come; nothing creates one yet).
class IPartyViewModel : public Orvelt::MVVM::IViewModel {};

class PartyViewModel final : public IPartyViewModel {};

}  // namespace Pellmar::GamePlay

#pragma once

#include <string_view>

#include "framework/mvvm/Layout.h"

namespace Pellmar::GamePlay {

// Marks the root of the bullet template, which ranged units fetch under "bullet".
class BulletLayout final : public Orvelt::MVVM::Layout {
public:
    static constexpr std::string_view SerializedName = "Pellmar.GamePlay.BulletLayout";
};

}  // namespace Pellmar::GamePlay

#pragma once

#include <span>
#include <string_view>
#include <vector>

#include "engine/scene/FieldCodecs.h"
#include "engine/scene/ObjectRef.h"
#include "engine/scene/Transform.h"
#include "framework/mvvm/Layout.h"
#include "game/battle/field/Slot.h"

namespace Pellmar::GamePlay {

// One party on the battlefield: its slots (the hero takes the first of its party, enemies are
// found by slot Id) and the point abilities aim at. Fields are set in the editor.
class PartyLayout : public Orvelt::MVVM::Layout {
public:
    static constexpr std::string_view SerializedName = "Pellmar.GamePlay.PartyLayout";

    // The slots in editor order; an entry may be empty or gone, and reading it then throws.
    std::span<const Engine::ObjectRef<Slot>> Slots() const { return _slots; }
    // The transform in AbilityTargetTransform while that is set and its object exists, else the
    // party's own transform.
    Engine::Transform& AbilityTarget() const;

    static void DescribeFields(Engine::FieldTable<PartyLayout> fields) {
        fields.Add("AbilityTargetTransform", &PartyLayout::_abilityTargetTransform).Add("Slots", &PartyLayout::_slots);
    }

private:
    Engine::ObjectRef<Engine::Transform> _abilityTargetTransform;
    std::vector<Engine::ObjectRef<Slot>> _slots;
};

}  // namespace Pellmar::GamePlay

#pragma once

#include <span>
#include <vector>

#include "engine/scene/FieldCodecs.h"
#include "framework/mvvm/Layout.h"

namespace Orvelt::MVVM {

// Shows its listed objects while it is enabled: activates them in list order when enabled and
// deactivates them in list order when disabled. Entries that are empty or gone are skipped.
class GroupLayout : public Layout {
public:
    static constexpr std::string_view SerializedName = "Orvelt.MVVM.GroupLayout";

    std::span<const Engine::ObjectRef<Engine::GameObject>> Participants() const { return ParticipantsGameObjects; }

    static void DescribeFields(Engine::FieldTable<GroupLayout> fields) {
        fields.Add("ParticipantsGameObjects", &GroupLayout::ParticipantsGameObjects);
    }

protected:
    void OnEnable() override { SetParticipantsActive(true); }
    void OnDisable() override { SetParticipantsActive(false); }

private:
    void SetParticipantsActive(bool active);

    std::vector<Engine::ObjectRef<Engine::GameObject>> ParticipantsGameObjects;
};

}  // namespace Orvelt::MVVM

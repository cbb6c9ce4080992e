/*
 * Lists the fields of the dialogue and item layouts by name, pairing each name with the member
 * that holds it.
 */
#include "game/ui/DialogueShells.h"

#include "engine/scene/FieldCodecs.h"

namespace Pellmar::UI {

void SummonDialogueLayout::DescribeFields(Engine::FieldTable<SummonDialogueLayout> fields) {
    // Static functions don't chain to the base class, so the fields of UILayout are described only
    // through this explicit call.
    UILayout::DescribeFields(fields);
    // Names are separate strings: renaming a member leaves its described name unchanged.
    fields.Add("ContentHolder", &SummonDialogueLayout::ContentHolder)
        .Add("SummonOne", &SummonDialogueLayout::SummonOne)
        .Add("SummonTwo", &SummonDialogueLayout::SummonTwo)
        .Add("Close", &SummonDialogueLayout::Close);
}

void EnhanceDialogueLayout::DescribeFields(Engine::FieldTable<EnhanceDialogueLayout> fields) {
    UILayout::DescribeFields(fields);
    fields.Add("OkButton", &EnhanceDialogueLayout::OkButton)
        .Add("ContentHolder", &EnhanceDialogueLayout::ContentHolder);
}

void UpgradeItemLayout::DescribeFields(Engine::FieldTable<UpgradeItemLayout> fields) {
    UILayout::DescribeFields(fields);
    fields.Add("Icon", &UpgradeItemLayout::Icon).Add("Text", &UpgradeItemLayout::Text);
}

void EquipDialogue::DescribeFields(Engine::FieldTable<EquipDialogue> fields) { UILayout::DescribeFields(fields); }

}  // namespace Pellmar::UI

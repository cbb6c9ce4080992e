/*
 * Pairs each widget with a layout and a view model interface through the template arguments of its
 * base class. The layouts hold references to the scene objects a widget would work with, and their
 * DescribeFields functions, defined in the .cpp, put those references into a field table by name.
 */
#pragma once

#include <string_view>

#include "engine/scene/FieldTable.h"
#include "engine/scene/ObjectRef.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "framework/mvvm/IViewModel.h"
#include "framework/ui/UILayout.h"
#include "framework/ui/UIWidgetKinds.h"

// The summon and enhance dialogues and the upgrade item: declared for the skills tab's buttons
// to open one day; nothing opens them yet and they have no behaviour.

namespace Pellmar::UI {

// Empty but distinct types: an object of one can't be passed where another is expected.
class ISummonDialogueViewModel : public Orvelt::MVVM::IViewModel {};
class IEnhanceDialogueViewModel : public Orvelt::MVVM::IViewModel {};
class IUpgradeItemViewModel : public Orvelt::MVVM::IViewModel {};

// A new reference needs two edits, the member here and its entry in DescribeFields; a member
// without an entry is not in the table.
class SummonDialogueLayout final : public Orvelt::UISystem::UILayout {
public:
    // A literal independent of the C++ name, so renaming the class does not change it.
    static constexpr std::string_view SerializedName = "Pellmar.UI.SummonDialogueLayout";
    static void DescribeFields(Engine::FieldTable<SummonDialogueLayout> fields);

    Engine::ObjectRef<Engine::Transform> ContentHolder;
    Engine::ObjectRef<Engine::UI::Button> SummonOne;
    Engine::ObjectRef<Engine::UI::Button> SummonTwo;
    Engine::ObjectRef<Engine::UI::Button> Close;
};

class EnhanceDialogueLayout final : public Orvelt::UISystem::UILayout {
public:
    static constexpr std::string_view SerializedName = "Pellmar.UI.EnhanceDialogueLayout";
    static void DescribeFields(Engine::FieldTable<EnhanceDialogueLayout> fields);

    Engine::ObjectRef<Engine::UI::Button> OkButton;
    Engine::ObjectRef<Engine::Transform> ContentHolder;
};

// Meant for an embedded widget, not a dialogue, so it has no button of its own to close it.
class UpgradeItemLayout final : public Orvelt::UISystem::UILayout {
public:
    static constexpr std::string_view SerializedName = "Pellmar.UI.UpgradeItemLayout";
    static void DescribeFields(Engine::FieldTable<UpgradeItemLayout> fields);

    Engine::ObjectRef<Engine::UI::Image> Icon;
    // Plain text, no markup.
    Engine::ObjectRef<Engine::UI::Label> Text;
};

// A layout, despite its name.
class EquipDialogue final : public Orvelt::UISystem::UILayout {
public:
    static constexpr std::string_view SerializedName = "Pellmar.UI.EquipDialogue";
    // The class adds no fields, so the table receives just those of UILayout.
    static void DescribeFields(Engine::FieldTable<EquipDialogue> fields);
};

// All behaviour comes from the base template; the class only fixes its layout and view model
// types.
class SummonDialogue final : public Orvelt::UISystem::UIDialogue<SummonDialogueLayout, ISummonDialogueViewModel> {};
class EnhanceDialogue final : public Orvelt::UISystem::UIDialogue<EnhanceDialogueLayout, ISummonDialogueViewModel> {};
// Embedded, like the currency counter, so it is created inside another widget and not opened as a
// dialogue.
class UpgradeItemWidget final : public Orvelt::UISystem::UIEmbeddedWidget<UpgradeItemLayout, IUpgradeItemViewModel> {};

}  // namespace Pellmar::UI

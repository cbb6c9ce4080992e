/*
 * Registers the template fields shared by the unit layouts and hands out the parts a view cannot
 * do without. The part getters here resolve their reference through Require on each call, so a
 * part missing from the template is reported when it is first asked for, not when the layout is
 * loaded.
 */
#include "game/battle/units/UnitLayout.h"

#include "engine/core/Exception.h"
#include "engine/render/RenderFields.h"
#include "engine/scene/FieldCodecs.h"
#include "engine/scene/GameObject.h"

namespace Pellmar::GamePlay {

void UnitLayout::DescribeFields(Engine::FieldTable<UnitLayout> fields) {
    fields.Add("Material", &UnitLayout::_material)
        .Add("HighlightMaterial", &UnitLayout::_highlightMaterial)
        .Add("SpriteRenderer", &UnitLayout::_spriteRenderer)
        .Add("IsMelee", &UnitLayout::_isMelee)
        .Add("HealthSlider", &UnitLayout::_healthSlider)
        .Add("Emitter", &UnitLayout::_emitter)
        .Add("DamageNumber", &UnitLayout::_damageNumber)
        .Add("DamageNumberPosition", &UnitLayout::_damageNumberPosition)
        .Add("FlashAnimator", &UnitLayout::_flashAnimator)
        .Add("DeathVFX", &UnitLayout::_deathVFX)
        .Add("HighlightDuration", &UnitLayout::_highlightDuration)
        .Add("ShowDamageNumbers", &UnitLayout::_showDamageNumbers)
        .Add("ShowDamageImpact", &UnitLayout::_showDamageImpact)
        .Add("ShowHeader", &UnitLayout::_showHeader)
        .Add("Header", &UnitLayout::_header);
}

// The text given to Require matches the field's name in DescribeFields, so the error names the
// very field to set.
Engine::SpriteRenderer& UnitLayout::SpriteRenderer() const { return Require(_spriteRenderer, "SpriteRenderer"); }
Engine::UI::Slider& UnitLayout::HealthSlider() const { return Require(_healthSlider, "HealthSlider"); }
Engine::Transform& UnitLayout::Emitter() const { return Require(_emitter, "Emitter"); }
Engine::Transform& UnitLayout::DamageNumberPosition() const {
    return Require(_damageNumberPosition, "DamageNumberPosition");
}
// A melee layout can leave this unset: UnitViewLogic checks IsMelee before it asks for the flash.
Engine::Animator& UnitLayout::FlashAnimator() const { return Require(_flashAnimator, "FlashAnimator"); }
Engine::UI::Label& UnitLayout::Header() const { return Require(_header, "Header"); }

void UnitLayout::ThrowMissing(const char* name) const {
    // Has to throw on every path, since Require has nothing to return after calling it.
    throw Engine::Exception("The unit layout on '" + GetGameObject().Name() + "' has no " + name + " set.");
}

}  // namespace Pellmar::GamePlay

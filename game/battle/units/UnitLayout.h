#pragma once

#include <string>

#include "engine/animation/Animator.h"
#include "engine/effects/DamageNumber.h"
#include "engine/effects/ParticleEffect.h"
#include "engine/render/Material.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/scene/FieldTable.h"
#include "engine/scene/ObjectRef.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Label.h"
#include "engine/ui/Slider.h"
#include "framework/mvvm/Layout.h"
#include "game/battle/IAnimator.h"

namespace Pellmar::GamePlay {

// The passive parts of a unit's pooled picture, set in its template and driven by the unit's
// view. One instance serves one unit after another; it keeps nothing of a unit but its
// animator, which the initialise hook rebuilds on every use.
//
// The parts the view always needs throw Engine::Exception naming the template's object when
// they are missing (or destroyed); the optional ones (DamageNumber, DeathVFX) answer null.
class UnitLayout : public Orvelt::MVVM::Layout {
public:
    static void DescribeFields(Engine::FieldTable<UnitLayout> fields);

    // The sprite's normal material, put back when a hit highlight ends.
    const Engine::Material& Material() const { return _material; }
    // The sprite's material while it is highlighted after a hit.
    const Engine::Material& HighlightMaterial() const { return _highlightMaterial; }
    // The unit's sprite: its world position is the unit's centre, its bounds the unit's area.
    Engine::SpriteRenderer& SpriteRenderer() const;
    // Melee units fire no bullets and hide their sprite and health bar when they die.
    bool IsMelee() const { return _isMelee; }
    // The health bar: current over full hit points.
    Engine::UI::Slider& HealthSlider() const;
    // Where bullets (and the hero's ability projectiles) start.
    Engine::Transform& Emitter() const;
    // Spawns the number of each hit; null when the template has none.
    Engine::DamageNumber* DamageNumber() const { return _damageNumber.TryGet(); }
    // Where damage numbers appear, and what they follow.
    Engine::Transform& DamageNumberPosition() const;
    // The muzzle flash of a ranged unit, state "Animation".
    Engine::Animator& FlashAnimator() const;
    // Played when the unit dies; null when the template has none.
    Engine::ParticleEffect* DeathVFX() const { return _deathVFX.TryGet(); }
    // Seconds of the hit highlight and of the hit shake.
    float HighlightDuration() const { return _highlightDuration; }
    bool ShowDamageNumbers() const { return _showDamageNumbers; }
    bool ShowDamageImpact() const { return _showDamageImpact; }
    bool ShowHeader() const { return _showHeader; }
    // The label above the unit that shows its header text.
    Engine::UI::Label& Header() const;

    // The layout's animation; null until its initialise hook has run once.
    virtual IAnimator* Animator() const = 0;

protected:
    UnitLayout() = default;

    // Throws Engine::Exception naming the part when `part` is empty or destroyed.
    template <class T>
    T& Require(const Engine::ObjectRef<T>& part, const char* name) const {
        if (T* found = part.TryGet()) return *found;
        ThrowMissing(name);
    }

private:
    [[noreturn]] void ThrowMissing(const char* name) const;

    Engine::Material _material = Engine::Material::Normal();
    Engine::Material _highlightMaterial = Engine::Material::Highlight();
    Engine::ObjectRef<Engine::SpriteRenderer> _spriteRenderer;
    bool _isMelee = false;
    Engine::ObjectRef<Engine::UI::Slider> _healthSlider;
    Engine::ObjectRef<Engine::Transform> _emitter;
    Engine::ObjectRef<Engine::DamageNumber> _damageNumber;
    Engine::ObjectRef<Engine::Transform> _damageNumberPosition;
    Engine::ObjectRef<Engine::Animator> _flashAnimator;
    Engine::ObjectRef<Engine::ParticleEffect> _deathVFX;
    float _highlightDuration = 0.5f;
    bool _showDamageNumbers = true;
    bool _showDamageImpact = true;
    bool _showHeader = true;
    Engine::ObjectRef<Engine::UI::Label> _header;
};

}  // namespace Pellmar::GamePlay

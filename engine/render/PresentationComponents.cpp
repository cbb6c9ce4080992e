/*
 * Makes one RegisterComponent call per component type, across rendering, physics, animation,
 * tweens and effects. A further presentation component needs its header included here and a call
 * of its own in the function.
 */
#include "engine/render/PresentationComponents.h"

#include "engine/animation/Animator.h"
#include "engine/animation/SkeletonAnimation.h"
#include "engine/effects/DamageNumber.h"
#include "engine/effects/ParticleEffect.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/render/Camera.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/TextLabel.h"
#include "engine/scene/ComponentType.h"
#include "engine/tweens/TweenAnimation.h"

namespace Engine {

void RegisterPresentationComponents() {
    RegisterComponent<SpriteRenderer>();
    RegisterComponent<TextLabel>();
    RegisterComponent<Camera>();
    RegisterComponent<BoxCollider2D>();
    RegisterComponent<Animator>();
    RegisterComponent<TweenAnimation>();
    RegisterComponent<ParticleEffect>();
    RegisterComponent<DamageNumber>();
    RegisterComponent<SkeletonAnimation>();
}

}  // namespace Engine

#pragma once

#include <memory>

#include "engine/effects/ParticleEffect.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/scene/FieldTable.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/ObjectRef.h"
#include "game/battle/field/PartyLayout.h"
#include "game/battle/field/ScrollingBackground.h"
#include "game/battle/scenes/BattleBundle.h"

namespace Pellmar::GamePlay {

// The editor-set fields both battle scenes play their stage with (BattleStage). Each battle
// lists them in its own DescribeFields: DescribeLeadingFields first, then its own, then
// BossApproachingDuration and Bundle.
struct BattleStageFields {
    // The hero's party; its first slot holds the hero in every fight.
    Engine::ObjectRef<GamePlay::PartyLayout> PartyLayout;
    // Wave enemies and the boss (slot "0") are placed on its slots, found by slot Id.
    Engine::ObjectRef<GamePlay::PartyLayout> EnemiesPartyLayout;
    Engine::ObjectRef<ScrollingBackground> Background;
    // Limits which enemies the hero may target.
    Engine::ObjectRef<Engine::BoxCollider2D> BattleZone;
    Engine::ObjectRef<Engine::GameObject> StartGo;
    Engine::ObjectRef<Engine::GameObject> EndGo;
    // Follows the current hero.
    Engine::ObjectRef<Engine::ParticleEffect> LevelUpVFX;
    // World units per second of the background during a scene move.
    float BackgroundScrollingSpeed = 2.0f;
    // Seconds of a scene move.
    float ScrollingDuration = 1.0f;
    // Seconds a dead wave enemy lies on the field before its view goes back to the pool (0 or
    // below: none).
    float DeadEnemiesDestroyingDelay = 1.0f;
    // Seconds the boss takes to walk to its slot.
    float BossApproachingDuration = 1.5f;
    std::shared_ptr<GamePlay::BattleBundle> Bundle;

    // Lists PartyLayout to DeadEnemiesDestroyingDelay, in the order declared.
    static void DescribeLeadingFields(Engine::FieldTable<BattleStageFields> fields);
};

}  // namespace Pellmar::GamePlay

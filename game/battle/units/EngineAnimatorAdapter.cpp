/*
 * Forwards a unit's animation calls to the engine's animator; both Play overloads go through
 * Target, so the reference is checked on every call.
 */
#include "game/battle/units/EngineAnimatorAdapter.h"

#include "engine/core/Exception.h"

namespace Pellmar::GamePlay {

EngineAnimatorAdapter::EngineAnimatorAdapter(Engine::ObjectRef<Engine::Animator> animator)
    : _animator(std::move(animator)) {}

void EngineAnimatorAdapter::Play(const std::string& name) { Target().Play(name); }

void EngineAnimatorAdapter::Play(const std::string& name, int layer, float normalizedTime) {
    Target().Play(name, layer, normalizedTime);
}

Engine::Animator& EngineAnimatorAdapter::Target() const {
    // Catches only an empty reference; one whose animator was destroyed fails in Get below.
    if (_animator.IsEmpty()) throw Engine::Exception("The unit's animator adapter has no animator.");
    return _animator.Get();
}

}  // namespace Pellmar::GamePlay

/*
 * Ties a component's own state to its scene: enabling and destruction are passed on to the scene
 * when there is one.
 */
#include "engine/scene/Component.h"

#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"

namespace Engine {

Component::~Component() {
    MarkDead();
    // A held slot means the scene still lists this component, and the entry must go before the
    // memory does.
    if ((_startSlot != NoSlot || _updateSlot != NoSlot) && _gameObject != nullptr && _gameObject->_scene != nullptr) {
        _gameObject->_scene->RemoveLive(*this);
    }
}

void Component::Update() { _defaultUpdate = true; }

CancellationToken Component::DestroyToken() {
    if (!_destroySource) _destroySource = std::make_unique<CancellationSource>();
    return _destroySource->Token();
}

Transform& Component::GetTransform() const { return _gameObject->GetTransform(); }

void Component::SetEnabled(bool enabled) {
    if (_enabled == enabled) return;
    _enabled = enabled;
    // The flag is set first so the scene syncs against the new value; in a template only the flag
    // changes.
    if (_gameObject->_scene != nullptr) _gameObject->_scene->SyncComponent(*this);
}

std::string Component::Describe() const {
    const std::string typeName = _type != nullptr ? _type->Name : std::string("component");
    return "component " + typeName + " on '" + (_gameObject != nullptr ? _gameObject->Name() : std::string()) + "'";
}

}  // namespace Engine

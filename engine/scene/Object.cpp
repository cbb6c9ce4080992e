/*
 * Gives each object a life record shared with its handles; clearing Target at death lets handles
 * that outlast the object notice.
 */
#include "engine/scene/Object.h"

namespace Engine {

Object::Object() : _life(LocalShared<Detail::ObjectLife>::Make()) { _life->Target = this; }

Object::~Object() { _life->Target = nullptr; }

void Object::MarkDead() noexcept {
    if (_life->Target == nullptr) return;
    try {
        _life->Description = Describe();
    } catch (...) {
        _life->Description = "object";
    }
    _life->Target = nullptr;
}

}  // namespace Engine

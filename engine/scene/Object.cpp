#include "engine/scene/Object.h"

namespace Engine {

Object::Object() : _life(MakeRecycled<Detail::ObjectLife>()) { _life->Target = this; }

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

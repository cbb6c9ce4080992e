#pragma once

#include <memory>
#include <string>

namespace Engine {

class Object;

namespace Detail {
// Shared between an object and every handle to it; the object clears Target when it dies,
// so a handle can tell a dead object from a live one without touching freed memory.
struct ObjectLife {
    Object* Target = nullptr;
    std::string Description;  // what the object was, for the message when a dead one is used
};
}  // namespace Detail

// The base of everything that lives in the scene graph (scene objects and components).
// Not copyable or movable: its address is its identity, and handles (ObjectRef) refer to it.
class Object {
public:
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    // "component Pellmar::Battle on 'Battle'" and the like, for messages.
    virtual std::string Describe() const = 0;

    const std::shared_ptr<Detail::ObjectLife>& Life() const noexcept { return _life; }

protected:
    Object();
    // Derived destructors call this first, while they can still describe themselves.
    void MarkDead() noexcept;

private:
    std::shared_ptr<Detail::ObjectLife> _life;
};

}  // namespace Engine

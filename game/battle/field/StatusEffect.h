#pragma once

#include "engine/tasks/Task.h"

namespace Pellmar::GamePlay {

// A timed effect on a unit (kept for effects to come; nothing creates one yet). Run calls Start,
// then Tick once per frame while the time run so far is below Duration, then Complete. The time
// is never reset, so a second Run calls Start and at once Complete. The effect must outlive its
// run.
class StatusEffect {
public:
    virtual ~StatusEffect() = default;

    // Started and not awaited by its users; the first Start and Tick happen inside the call.
    Engine::Task<> Run();

protected:
    // Seconds; read anew at every check.
    virtual float Duration() const = 0;
    virtual void Tick() = 0;
    virtual void Complete() = 0;
    virtual void Start() = 0;

private:
    float _elapsedTime = 0.0f;
};

}  // namespace Pellmar::GamePlay

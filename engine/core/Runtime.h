#pragma once

#include <cstddef>
#include <memory>
#include <vector>

#include "engine/core/Exception.h"
#include "engine/core/FrameLoop.h"

namespace Engine {

namespace detail {

// A number for each service type, handed out on its first lookup and the same in every runtime:
// the service's index in a runtime's table, so a lookup neither hashes nor compares type names.
std::size_t NextServiceSlot() noexcept;
template <class T>
std::size_t ServiceSlot() noexcept {
    static const std::size_t slot = NextServiceSlot();
    return slot;
}

}  // namespace detail

// One running engine: the frame loop and the engine services hung on it (scheduler, scene,
// resources, tweens, input, ...). Making a Runtime installs it as the current one until it is
// destroyed; tests make a fresh one per case. Services are created on first use with a
// constructor taking `Runtime&`, and destroyed in reverse order of creation, before the loop.
class Runtime {
public:
    Runtime();
    ~Runtime();
    Runtime(const Runtime&) = delete;
    Runtime& operator=(const Runtime&) = delete;

    // The runtime in force. Throws Engine::Exception when there is none.
    static Runtime& Current();
    static bool HasCurrent();
    // The runtime in force, or null (for hot paths that check it themselves).
    static Runtime* CurrentOrNull() noexcept { return _current; }

    FrameLoop& Loop() { return _loop; }
    // Runs one frame of `unscaledDeltaSeconds`.
    void Step(float unscaledDeltaSeconds) { _loop.Step(unscaledDeltaSeconds); }
    // Runs `frames` frames of `unscaledDeltaSeconds` each.
    void StepFrames(int frames, float unscaledDeltaSeconds);

    // The service of type T, created now if it does not exist yet. Throws Engine::Exception when
    // asked for a new service while the runtime is being destroyed.
    template <class T>
    T& Service() {
        if (T* found = FindService<T>()) [[likely]]
            return *found;
        return Create<T>();
    }

    // The service of type T if it was created and not yet destroyed, else null.
    template <class T>
    T* FindService() noexcept {
        const std::size_t slot = detail::ServiceSlot<T>();
        return slot < _services.size() ? static_cast<T*>(_services[slot]) : nullptr;
    }

private:
    struct HolderBase {
        explicit HolderBase(std::size_t slot) : Slot(slot) {}
        virtual ~HolderBase() = default;
        std::size_t Slot;
    };
    template <class T>
    struct Holder final : HolderBase {
        explicit Holder(Runtime& runtime) : HolderBase(detail::ServiceSlot<T>()), Value(runtime) {}
        T Value;
    };

    template <class T>
    [[gnu::noinline]] T& Create() {
        if (_tearingDown) throw Exception("Can't create an engine service while the runtime shuts down.");
        // The constructor may make other services first; they are destroyed after this one.
        auto holder = std::make_unique<Holder<T>>(*this);
        T* service = &holder->Value;
        const std::size_t slot = holder->Slot;
        _order.push_back(std::move(holder));
        if (_services.size() <= slot) _services.resize(slot + 1, nullptr);
        _services[slot] = service;
        return *service;
    }

    inline static Runtime* _current = nullptr;

    FrameLoop _loop;
    std::vector<std::unique_ptr<HolderBase>> _order;
    // Indexed by detail::ServiceSlot<T>(); null where this runtime has no such service.
    std::vector<void*> _services;
    Runtime* _previous = nullptr;
    bool _tearingDown = false;
};

}  // namespace Engine

#pragma once

#include <memory>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/core/Exception.h"
#include "engine/core/FrameLoop.h"

namespace Engine {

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
        const std::type_index key(typeid(T));
        if (auto found = _services.find(key); found != _services.end()) return *static_cast<T*>(found->second);
        if (_tearingDown) throw Exception("Can't create an engine service while the runtime shuts down.");
        auto holder = std::make_unique<Holder<T>>(*this);
        T* service = &holder->Value;
        _order.push_back(std::move(holder));
        _services.emplace(key, service);
        return *service;
    }

    // The service of type T if it was created and not yet destroyed, else null.
    template <class T>
    T* FindService() {
        auto found = _services.find(std::type_index(typeid(T)));
        return found == _services.end() ? nullptr : static_cast<T*>(found->second);
    }

private:
    struct HolderBase {
        virtual ~HolderBase() = default;
        virtual void* Address() = 0;
    };
    template <class T>
    struct Holder final : HolderBase {
        explicit Holder(Runtime& runtime) : Value(runtime) {}
        void* Address() override { return &Value; }
        T Value;
    };

    inline static Runtime* _current = nullptr;

    FrameLoop _loop;
    std::vector<std::unique_ptr<HolderBase>> _order;
    std::unordered_map<std::type_index, void*> _services;
    Runtime* _previous = nullptr;
    bool _tearingDown = false;
};

}  // namespace Engine

#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/tasks/OperationCanceledException.h"

namespace Engine {

namespace detail {

struct CancellationState {
    struct Entry {
        std::uint64_t Id;
        std::function<void()> Callback;
    };

    bool Cancelled = false;
    std::uint64_t NextId = 1;
    std::vector<Entry> Callbacks;
};

}  // namespace detail

class CancellationRegistration;

// A read-only view of a CancellationSource. Cheap to copy; stays valid after the source is gone.
// A default token can never be cancelled.
class CancellationToken {
public:
    CancellationToken() noexcept = default;

    // A token that is never cancelled (the same as a default one).
    static CancellationToken None() noexcept { return {}; }

    bool IsCancellationRequested() const noexcept { return _state && _state->Cancelled; }
    // False for a token that has no source.
    bool CanBeCanceled() const noexcept { return static_cast<bool>(_state); }
    // Throws Engine::OperationCanceledException when cancellation was requested.
    void ThrowIfCancellationRequested() const;

    // Calls `callback` once when the source is cancelled, or at once when it already is.
    // The callback stops being called when the returned registration is destroyed.
    [[nodiscard]] CancellationRegistration Register(std::function<void()> callback) const;

private:
    friend class CancellationSource;
    explicit CancellationToken(std::shared_ptr<detail::CancellationState> state) noexcept : _state(std::move(state)) {}

    std::shared_ptr<detail::CancellationState> _state;
};

// Undoes one Register when destroyed (or on Dispose). Move-only.
class CancellationRegistration {
public:
    CancellationRegistration() noexcept = default;
    CancellationRegistration(CancellationRegistration&& other) noexcept;
    CancellationRegistration& operator=(CancellationRegistration&& other) noexcept;
    CancellationRegistration(const CancellationRegistration&) = delete;
    CancellationRegistration& operator=(const CancellationRegistration&) = delete;
    ~CancellationRegistration() { Dispose(); }

    void Dispose() noexcept;

private:
    friend class CancellationToken;
    CancellationRegistration(std::weak_ptr<detail::CancellationState> state, std::uint64_t id) noexcept
        : _state(std::move(state)), _id(id) {}

    std::weak_ptr<detail::CancellationState> _state;
    std::uint64_t _id = 0;
};

// Signals cancellation to every token taken from it. Move-only; an owner that should stop its
// flows when it dies calls Cancel() from its destructor. Destroying a source does not cancel.
class CancellationSource {
public:
    CancellationSource();
    CancellationSource(CancellationSource&&) noexcept = default;
    CancellationSource& operator=(CancellationSource&&) noexcept = default;
    CancellationSource(const CancellationSource&) = delete;
    CancellationSource& operator=(const CancellationSource&) = delete;
    ~CancellationSource() = default;

    CancellationToken Token() const noexcept { return CancellationToken(_state); }
    bool IsCancellationRequested() const noexcept { return _state && _state->Cancelled; }

    // Marks the source cancelled, then runs the registered callbacks in the order they were
    // registered. Cancelling again does nothing. When callbacks throw, every callback still
    // runs and the first failure is rethrown afterwards.
    void Cancel();

private:
    std::shared_ptr<detail::CancellationState> _state;
};

}  // namespace Engine

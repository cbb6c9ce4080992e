/*
 * Runs callbacks when a source is cancelled, through one state that the source and its tokens
 * share and registrations hold only weakly. Register stores a callback under a new id, Dispose
 * blanks the entry with that id, and Cancel walks the entries once and then clears them. The state
 * has no lock, so its users must not overlap across threads.
 */
#include "engine/tasks/Cancellation.h"

#include <exception>
#include <utility>

#include "engine/core/RecyclingAllocator.h"

namespace Engine {

void CancellationToken::ThrowIfCancellationRequested() const {
    if (IsCancellationRequested()) throw OperationCanceledException();
}

CancellationRegistration CancellationToken::Register(std::function<void()> callback) const {
    if (!_state || !callback) return {};
    if (_state->Cancelled) {
        callback();
        return {};
    }
    // Ids start at 1, which leaves 0 to mark a blanked entry or an empty registration.
    const std::uint64_t id = _state->NextId++;
    _state->Callbacks.push_back({id, std::move(callback)});
    return CancellationRegistration(_state, id);
}

CancellationRegistration::CancellationRegistration(CancellationRegistration&& other) noexcept
    : _state(std::move(other._state)), _id(std::exchange(other._id, 0)) {}

CancellationRegistration& CancellationRegistration::operator=(CancellationRegistration&& other) noexcept {
    if (this != &other) {
        // Without this the old callback would stay registered with no handle left to blank it.
        Dispose();
        _state = std::move(other._state);
        _id = std::exchange(other._id, 0);
    }
    return *this;
}

void CancellationRegistration::Dispose() noexcept {
    if (_id == 0) return;
    if (auto state = _state.lock()) {
        // Blank rather than erase: Cancel may be walking the list right now.
        for (auto& entry : state->Callbacks) {
            if (entry.Id == _id) {
                entry.Id = 0;
                entry.Callback = nullptr;
            }
        }
    }
    _state.reset();
    _id = 0;
}

CancellationSource::CancellationSource() : _state(MakeRecycled<detail::CancellationState>()) {}

void CancellationSource::Cancel() {
    if (!_state || _state->Cancelled) return;
    // A callback may destroy this source; the state must outlive the walk.
    std::shared_ptr<detail::CancellationState> state = _state;
    // Set before the walk: a nested Cancel returns at once, and Register runs its callback
    // directly instead of growing the list.
    state->Cancelled = true;
    std::exception_ptr firstFailure;
    // Index walk: callbacks may dispose other registrations while we go.
    for (std::size_t i = 0; i < state->Callbacks.size(); ++i) {
        auto& entry = state->Callbacks[i];
        if (entry.Id == 0) continue;
        // Moved out first, so a callback that disposes its own registration does not destroy the
        // function being run.
        std::function<void()> callback = std::move(entry.Callback);
        entry.Id = 0;
        try {
            callback();
        } catch (...) {
            if (!firstFailure) firstFailure = std::current_exception();
        }
    }
    state->Callbacks.clear();
    if (firstFailure) std::rethrow_exception(firstFailure);
}

}  // namespace Engine

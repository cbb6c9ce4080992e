/*
 * Holds one content handle and a lock state under a fixed id, each in a reactive property that
 * readers can watch. Code that changes a slot uses ISlot; readers get IReadOnlySlot, which has no
 * setters. The two values are independent: attaching doesn't check the state, and locking leaves
 * the content in place.
 */
#pragma once

#include <string>
#include <utility>

#include "engine/reactive/ReactiveProperty.h"
#include "game/metagame/SlotState.h"

namespace Pellmar::MetaGame {

// One place of a container as readers see it. `T` is a handle type whose default value means
// "empty" (a shared pointer, in the game).
template <class T>
class IReadOnlySlot {
public:
    virtual ~IReadOnlySlot() = default;
    virtual const Engine::IReadOnlyReactiveProperty<T>& Content() const = 0;
    virtual const Engine::IReadOnlyReactiveProperty<SlotState>& State() const = 0;
    virtual const std::string& Id() const = 0;
};

template <class T>
class ISlot : public IReadOnlySlot<T> {
public:
    virtual void Attach(T content) = 0;
    virtual void ChangeState(SlotState state) = 0;
};

template <class T>
class Slot final : public ISlot<T> {
public:
    // The properties start empty and Locked, then take the given values in the body. Nobody can
    // have subscribed yet, so no reader sees the change.
    Slot(std::string id, T content, SlotState slotState) : _id(std::move(id)) {
        _content.SetValue(std::move(content));
        _state.SetValue(slotState);
    }
    // Readers hold references to the properties inside this object; a copy would be a second slot
    // with the same id that they don't follow.
    Slot(const Slot&) = delete;
    Slot& operator=(const Slot&) = delete;

    // Replaces whatever was there; attaching a default T empties the slot.
    void Attach(T content) override { _content.SetValue(std::move(content)); }
    void ChangeState(SlotState state) override { _state.SetValue(state); }
    const Engine::IReadOnlyReactiveProperty<T>& Content() const override { return _content; }
    const Engine::IReadOnlyReactiveProperty<SlotState>& State() const override { return _state; }
    const std::string& Id() const override { return _id; }

private:
    const std::string _id;
    Engine::ReactiveProperty<T> _content{T{}};
    Engine::ReactiveProperty<SlotState> _state{SlotState::Locked};
};

}  // namespace Pellmar::MetaGame

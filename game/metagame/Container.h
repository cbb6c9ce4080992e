#pragma once

#include <memory>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "game/metagame/Slot.h"

namespace Pellmar::MetaGame {

// A fixed row of slots as readers see it. The slot list never changes after construction, so
// it is a plain list rather than an observable one.
template <class T>
class IReadOnlyContainer {
public:
    virtual ~IReadOnlyContainer() = default;
    virtual const std::vector<std::shared_ptr<IReadOnlySlot<T>>>& ReadOnlySlots() const = 0;
};

template <class T>
class IContainer : public IReadOnlyContainer<T> {
public:
    virtual const std::vector<std::shared_ptr<ISlot<T>>>& Slots() const = 0;
};

template <class T>
class Container final : public IContainer<T> {
public:
    using SlotSpec = std::tuple<std::string, T, SlotState>;

    // One slot for each (id, content, state) entry, in order; both lists hold the same slot objects.
    Container(std::string id, std::vector<SlotSpec> slots) : _id(std::move(id)) {
        for (auto& [slotId, content, state] : slots) {
            auto slot = std::make_shared<Slot<T>>(std::move(slotId), std::move(content), state);
            _readOnlySlots.push_back(slot);
            _slots.push_back(std::move(slot));
        }
    }

    const std::vector<std::shared_ptr<ISlot<T>>>& Slots() const override { return _slots; }
    const std::vector<std::shared_ptr<IReadOnlySlot<T>>>& ReadOnlySlots() const override { return _readOnlySlots; }
    const std::string& Id() const { return _id; }

private:
    const std::string _id;
    std::vector<std::shared_ptr<IReadOnlySlot<T>>> _readOnlySlots;
    std::vector<std::shared_ptr<ISlot<T>>> _slots;
};

}  // namespace Pellmar::MetaGame

#pragma once

#include <cstdint>
#include <variant>
#include <vector>

#include "engine/render/RenderTypes.h"

namespace Engine {

// The draw calls of one frame, ordered for drawing: ascending sorting order, submission order
// among equals. Back ends collect into it and draw what Sorted() gives.
class DrawList {
public:
    using Command = std::variant<QuadCommand, TextCommand>;

    void Clear();
    void Add(const QuadCommand& quad);
    void Add(const TextCommand& text);
    std::size_t Size() const { return _entries.size(); }

    // The commands in drawing order; valid until the next Add or Clear.
    const std::vector<const Command*>& Sorted();

private:
    struct Entry {
        int SortingOrder;
        std::uint32_t Sequence;
        Command Value;
    };

    std::vector<Entry> _entries;
    std::vector<const Command*> _sorted;
};

}  // namespace Engine

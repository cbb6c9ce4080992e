#pragma once

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

#include "engine/render/RenderTypes.h"

namespace Engine {

// The draw calls of one frame, ordered for drawing: ascending sorting order, submission order
// among equals. Back ends collect into it and draw what Sorted() gives. Texts are copied into
// one buffer kept from frame to frame, so a warm frame allocates nothing.
class DrawList {
public:
    using Command = std::variant<QuadCommand, TextCommand>;

    void Clear();
    void Add(const QuadCommand& quad);
    // Copies the text: the caller's string may go once Add returns.
    void Add(const TextCommand& text);
    std::size_t Size() const { return _entries.size(); }

    // The commands in drawing order; valid (texts included) until the next Add or Clear.
    const std::vector<const Command*>& Sorted();

private:
    struct Entry {
        int SortingOrder;
        std::uint32_t Sequence;
        Command Value;
        // A text's place in _chars; its view is set in Sorted, once the buffer stops moving.
        std::size_t TextStart = 0;
    };

    std::vector<Entry> _entries;
    std::vector<Entry*> _order;
    std::vector<const Command*> _sorted;
    std::string _chars;
};

}  // namespace Engine

/*
 * Collects a frame's commands in submission order, then sorts pointers to them, so the commands
 * themselves never move while sorting.
 */
#include "engine/render/DrawList.h"

#include <algorithm>

namespace Engine {

void DrawList::Clear() {
    _entries.clear();
    _order.clear();
    _sorted.clear();
    _chars.clear();
}

void DrawList::Add(const QuadCommand& quad) {
    _entries.push_back({quad.SortingOrder, static_cast<std::uint32_t>(_entries.size()), quad});
}

void DrawList::Add(const TextCommand& text) {
    const std::size_t start = _chars.size();
    _chars.append(text.Text);
    _entries.push_back({text.SortingOrder, static_cast<std::uint32_t>(_entries.size()), text, start});
}

const std::vector<const DrawList::Command*>& DrawList::Sorted() {
    _order.clear();
    for (Entry& entry : _entries) {
        if (auto* text = std::get_if<TextCommand>(&entry.Value)) {
            // Later appends may have moved the buffer, so the view is rebuilt from its offset; the
            // old view supplies only its length.
            text->Text = std::string_view(_chars).substr(entry.TextStart, text->Text.size());
        }
        _order.push_back(&entry);
    }
    // std::sort is not stable, so Sequence breaks ties: orders 1, 0, 1 come out as sequences 1, 0,
    // 2.
    std::sort(_order.begin(), _order.end(), [](const Entry* a, const Entry* b) {
        return a->SortingOrder != b->SortingOrder ? a->SortingOrder < b->SortingOrder : a->Sequence < b->Sequence;
    });
    _sorted.clear();
    for (const Entry* entry : _order) _sorted.push_back(&entry->Value);
    return _sorted;
}

}  // namespace Engine

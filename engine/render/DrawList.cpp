#include "engine/render/DrawList.h"

#include <algorithm>

namespace Engine {

void DrawList::Clear() {
    _entries.clear();
    _sorted.clear();
}

void DrawList::Add(const QuadCommand& quad) {
    _entries.push_back({quad.SortingOrder, static_cast<std::uint32_t>(_entries.size()), quad});
}

void DrawList::Add(const TextCommand& text) {
    _entries.push_back({text.SortingOrder, static_cast<std::uint32_t>(_entries.size()), text});
}

const std::vector<const DrawList::Command*>& DrawList::Sorted() {
    std::vector<const Entry*> order;
    order.reserve(_entries.size());
    for (const Entry& entry : _entries) order.push_back(&entry);
    std::sort(order.begin(), order.end(), [](const Entry* a, const Entry* b) {
        return a->SortingOrder != b->SortingOrder ? a->SortingOrder < b->SortingOrder : a->Sequence < b->Sequence;
    });
    _sorted.clear();
    _sorted.reserve(order.size());
    for (const Entry* entry : order) _sorted.push_back(&entry->Value);
    return _sorted;
}

}  // namespace Engine

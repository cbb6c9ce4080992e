/*
 * Finds the element under a point by searching backwards through drawing order and stopping at the
 * first hit. FindTopmostHit ranks the layers, and TopmostIn searches one layer's tree.
 */
#include "engine/ui/HitTest.h"

#include <algorithm>
#include <numeric>

namespace Engine::UI {

namespace {

// Walks in reverse drawing order so the first hit found is the topmost.
std::optional<std::size_t> TopmostIn(const HitNode& node, Vector2 point) {
    if (!node.BlocksRaycasts) return std::nullopt;
    for (auto child = node.Children.rbegin(); child != node.Children.rend(); ++child) {
        // Children are tried even when the point is outside this node's Bounds, so one that sticks
        // out stays clickable.
        if (auto hit = TopmostIn(*child, point)) return hit;
    }
    if (node.RaycastTarget && node.Bounds.Contains(point)) return node.Id;
    return std::nullopt;
}

}  // namespace

std::optional<std::size_t> FindTopmostHit(const std::vector<HitLayer>& layers, Vector2 point) {
    std::vector<std::size_t> order(layers.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    // Orders 1, 0, 1 sort to indices 1, 0, 2, so the backward walk tries 2 first.
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t a, std::size_t b) { return layers[a].SortOrder < layers[b].SortOrder; });
    for (auto layer = order.rbegin(); layer != order.rend(); ++layer) {
        if (auto hit = TopmostIn(layers[*layer].Root, point)) return hit;
    }
    return std::nullopt;
}

}  // namespace Engine::UI

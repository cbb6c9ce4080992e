#include "engine/core/InternedString.h"

#include <mutex>
#include <unordered_set>

#include "engine/core/Immortal.h"

namespace Engine {

namespace {

struct TextHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view text) const noexcept { return std::hash<std::string_view>{}(text); }
};

struct Table {
    std::mutex Lock;
    // Nodes never move, so a handle's pointer stays good as the set grows.
    std::unordered_set<std::string, TextHash, std::equal_to<>> Texts;
};

// Never destroyed: a handle kept in another static may be read while statics are torn down.
Table& Texts() {
    static Immortal<Table> table;
    return *table;
}

}  // namespace

InternedString::InternedString(std::string_view text) {
    if (text.empty()) return;
    Table& table = Texts();
    const std::lock_guard<std::mutex> hold(table.Lock);
    auto found = table.Texts.find(text);
    if (found == table.Texts.end()) found = table.Texts.emplace(text).first;
    _text = &*found;
}

const std::string& InternedString::Empty() noexcept {
    static const std::string empty;
    return empty;
}

}  // namespace Engine

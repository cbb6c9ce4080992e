/*
 * Greedy word wrap in one pass: runs of spaces collapse, newlines in the text stay, lengths count
 * bytes, and a word longer than the width stays whole.
 */
#include "engine/core/TextWrap.h"

namespace Engine {

std::string WrapText(std::string_view text, std::size_t width) {
    std::string wrapped;
    wrapped.reserve(text.size());
    std::size_t lineLength = 0;
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = text.find_first_of(" \n", start);
        const std::string_view word = text.substr(start, end == std::string_view::npos ? end : end - start);
        if (!word.empty()) {
            if (lineLength > 0) {
                // The 1 is the joining space: at width 5, "ab cd ef" keeps "ab cd" together (2 + 1
                // + 2 = 5) and moves "ef" down.
                const bool fits = lineLength + 1 + word.size() <= width;
                wrapped += fits ? ' ' : '\n';
                lineLength = fits ? lineLength + 1 : 0;
            }
            wrapped += word;
            lineLength += word.size();
        }
        if (end == std::string_view::npos) return wrapped;
        if (text[end] == '\n') {
            wrapped += '\n';
            lineLength = 0;
        }
        start = end + 1;
    }
}

}  // namespace Engine

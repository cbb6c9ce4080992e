/*
 * Decodes UTF-8 in one pass: the lead byte sets the sequence length and first bits, and the
 * finished code is checked before it is stored.
 */
#include "engine/render/Utf8.h"

#include <algorithm>

namespace Engine {

std::u32string DecodeUtf8(std::string_view text) {
    std::u32string codes;
    DecodeUtf8(text, codes);
    return codes;
}

void DecodeUtf8(std::string_view text, std::u32string& result) {
    constexpr char32_t replacement = 0xFFFD;
    result.clear();
    // A code point takes at least one byte, so the byte count bounds the result and the loop never
    // reallocates.
    result.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        const auto lead = static_cast<unsigned char>(text[i]);
        int extra = 0;
        char32_t code = 0;
        char32_t minimum = 0;
        if (lead < 0x80) {
            result.push_back(lead);
            ++i;
            continue;
        } else if ((lead & 0xE0) == 0xC0) {
            extra = 1, code = lead & 0x1F, minimum = 0x80;
        } else if ((lead & 0xF0) == 0xE0) {
            extra = 2, code = lead & 0x0F, minimum = 0x800;
        } else if ((lead & 0xF8) == 0xF0) {
            extra = 3, code = lead & 0x07, minimum = 0x10000;
        } else {
            result.push_back(replacement);
            ++i;
            continue;
        }
        std::size_t next = i + 1;
        bool valid = true;
        for (int k = 0; k < extra; ++k, ++next) {
            if (next >= text.size() || (static_cast<unsigned char>(text[next]) & 0xC0) != 0x80) {
                valid = false;
                break;
            }
            // Each continuation byte adds six bits: E2 82 AC goes 0x2, 0x82, 0x20AC.
            code = (code << 6) | (static_cast<unsigned char>(text[next]) & 0x3F);
        }
        // Overlong forms, surrogates and values past U+10FFFF are not text.
        if (!valid || code < minimum || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) {
            result.push_back(replacement);
            // A broken sequence resumes at the byte that broke it, so E2 41 gives U+FFFD and then
            // 'A'; a complete but refused one is skipped whole.
            i = valid ? next : std::max(next, i + 1);
            continue;
        }
        result.push_back(code);
        i = next;
    }
}

}  // namespace Engine

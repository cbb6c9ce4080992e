#pragma once

#include <string>
#include <string_view>

namespace Engine {

// `text` broken into lines of at most `width` characters at spaces, for a box that does not
// wrap by itself (SDL's message box on X11). A word longer than the width (a path, say) keeps a
// line of its own, whole; line breaks already in the text stay.
std::string WrapText(std::string_view text, std::size_t width);

}  // namespace Engine

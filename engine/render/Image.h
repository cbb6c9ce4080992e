/*
 * Keeps a frame as one flat array, row after row, and turns a column and row into an array
 * position with a bounds check on single-pixel access. Bulk access goes to the array itself,
 * without that check.
 */
#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/Exception.h"

namespace Engine {

// One RGBA8 pixel.
struct Pixel {
    std::uint8_t R = 0;
    std::uint8_t G = 0;
    std::uint8_t B = 0;
    std::uint8_t A = 0;
    constexpr bool operator==(const Pixel&) const = default;
};

// A read-back frame: rows from the top, RGBA8, tightly packed.
class Image {
public:
    Image() = default;
    Image(int width, int height) : _width(width), _height(height), _pixels(static_cast<std::size_t>(width) * height) {}

    int Width() const { return _width; }
    int Height() const { return _height; }
    bool Empty() const { return _pixels.empty(); }

    // Throws Engine::Exception outside the image.
    Pixel At(int x, int y) const { return _pixels[Index(x, y)]; }
    void Set(int x, int y, Pixel pixel) { _pixels[Index(x, y)] = pixel; }

    std::vector<Pixel>& Pixels() { return _pixels; }
    const std::vector<Pixel>& Pixels() const { return _pixels; }

private:
    std::size_t Index(int x, int y) const {
        if (x < 0 || y < 0 || x >= _width || y >= _height) throw Exception("Pixel outside the image.");
        // Widened before multiplying, so a large image cannot overflow int. In an image 4 wide, x
        // = 1 and y = 2 give 2 * 4 + 1 = 9.
        return static_cast<std::size_t>(y) * _width + x;
    }

    int _width = 0;
    int _height = 0;
    std::vector<Pixel> _pixels;
};

}  // namespace Engine

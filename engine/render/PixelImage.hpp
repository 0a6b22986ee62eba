// An RGBA8 image in memory, rows stored bottom-up as OpenGL keeps them (pixel (0, 0) is the bottom-left).
// Frame read-backs, PNG files and generated sprites all travel as one of these.
#pragma once

#include "engine/math/Math.hpp"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace engine {

struct PixelImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;  // width * height * 4 bytes

    PixelImage() = default;
    PixelImage(int w, int h);

    bool empty() const { return width <= 0 || height <= 0; }
    std::array<std::uint8_t, 4> at(int x, int y) const;  // origin bottom-left; clamps to the image
    void set(int x, int y, std::array<std::uint8_t, 4> pixel);

    // Writes a PNG (top row first, as the file format wants). False with `error` set on failure.
    bool writePng(const std::string& path, std::string* error = nullptr, bool withAlpha = false) const;
    // Reads a PNG or any format stb_image knows, by file path.
    static std::optional<PixelImage> loadFile(const std::string& path, std::string* error = nullptr);
};

// Generated sprites for the UI and effects.
// A white disc with a soft edge (alpha fades over `softness` of the radius): round buttons, dots, glows.
PixelImage makeSoftCircle(int size, float softness = 0.15f);
// A white rounded square with an anti-aliased edge: icon backgrounds.
PixelImage makeRoundedSquare(int size, float cornerRadius);

}  // namespace engine

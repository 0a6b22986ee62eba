/*
 * Moves pictures between a bottom-up RGBA buffer and image files, and computes two white sprites
 * whose shape lies entirely in the alpha channel. Files keep the top row first, so writing and
 * loading each reverse the row order, and pixel (0, 0) stays the bottom-left in memory. Failures
 * come back as false or an empty optional, with the reason in `error` when the caller passed one.
 * The sprite makers measure distances from pixel centres and store the result through set().
 */
#include "engine/render/PixelImage.hpp"

#include "engine/platform/CheckedFile.hpp"

#include <stb_image.h>
#include <stb_image_write.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace engine {

// Starts as transparent black. A negative size gives an empty buffer but stays in `width` or
// `height`, where empty() detects it.
PixelImage::PixelImage(int w, int h) : width(w), height(h), rgba(std::size_t(std::max(0, w) * std::max(0, h)) * 4, 0) {}

std::array<std::uint8_t, 4> PixelImage::at(int x, int y) const {
    // Must come before the clamps: with a width of 0 the upper bound would be -1, below the lower
    // one, which std::clamp does not allow.
    if (empty()) return {0, 0, 0, 0};
    x = std::clamp(x, 0, width - 1);
    y = std::clamp(y, 0, height - 1);
    const std::uint8_t* p = &rgba[(std::size_t(y) * std::size_t(width) + std::size_t(x)) * 4];
    return {p[0], p[1], p[2], p[3]};
}

void PixelImage::set(int x, int y, std::array<std::uint8_t, 4> pixel) {
    // Unlike at(), a position outside is dropped, not clamped. On an empty image this rejects
    // every position, so the buffer is not indexed.
    if (x < 0 || y < 0 || x >= width || y >= height) return;
    std::memcpy(&rgba[(std::size_t(y) * std::size_t(width) + std::size_t(x)) * 4], pixel.data(), 4);
}

bool PixelImage::writePng(const std::string& path, std::string* error, bool withAlpha) const {
    if (empty()) {
        if (error) *error = "PNG " + path + ": the image is empty";
        return false;
    }
    const int channels = withAlpha ? 4 : 3;
    std::vector<std::uint8_t> rows(std::size_t(width) * std::size_t(height) * std::size_t(channels));
    for (int y = 0; y < height; ++y) {
        // With height 4, output row 0 is taken from stored row 3.
        const std::uint8_t* src = &rgba[std::size_t(height - 1 - y) * std::size_t(width) * 4];
        std::uint8_t* dst = &rows[std::size_t(y) * std::size_t(width) * std::size_t(channels)];
        for (int x = 0; x < width; ++x) {
            for (int c = 0; c < channels; ++c) dst[x * channels + c] = src[x * 4 + c];
        }
    }
    // Encoded in memory and written with every write checked: the library's own file writer ignores a
    // failed write, and a full disk left a cut-off picture behind that looked written.
    std::string png;
    // stb may deliver the PNG in several pieces, so each call appends.
    const auto append = [](void* context, void* data, int size) {
        static_cast<std::string*>(context)->append(static_cast<const char*>(data), std::size_t(size));
    };
    if (stbi_write_png_to_func(append, &png, width, height, channels, rows.data(), width * channels) == 0 || png.empty()) {
        if (error) *error = "PNG " + path + ": the picture could not be encoded";
        return false;
    }
    std::string why;
    if (!writeWholeFile(path, png, &why)) {
        if (error) *error = "PNG " + why;
        return false;
    }
    return true;
}

std::optional<PixelImage> PixelImage::loadFile(const std::string& path, std::string* error) {
    std::string why;
    const std::optional<std::string> bytes = readCheckedFile(path, fileLimits::kImage, &why);
    if (!bytes || bytes->empty()) {
        if (error) *error = "image " + (bytes ? path + ": the file is empty" : why);
        return std::nullopt;
    }
    int w = 0;
    int h = 0;
    int channels = 0;
    // The final 4 makes stb expand every file to RGBA; `channels` only receives the file's own
    // count.
    unsigned char* pixels = stbi_load_from_memory(reinterpret_cast<const unsigned char*>(bytes->data()), int(bytes->size()), &w, &h, &channels, 4);
    if (pixels == nullptr) {
        if (error) *error = "image " + path + ": " + stbi_failure_reason();
        return std::nullopt;
    }
    PixelImage image(w, h);
    for (int y = 0; y < h; ++y) {
        std::memcpy(&image.rgba[std::size_t(y) * std::size_t(w) * 4], pixels + std::size_t(h - 1 - y) * std::size_t(w) * 4,
                    std::size_t(w) * 4);
    }
    stbi_image_free(pixels);
    return image;
}

namespace {

// Coverage of a signed distance (negative inside) for a one-texel anti-aliased edge.
std::uint8_t coverage(float distance) { return std::uint8_t(std::lround(255.f * std::clamp(0.5f - distance, 0.f, 1.f))); }

}  // namespace

PixelImage makeSoftCircle(int size, float softness) {
    PixelImage image(size, size);
    const float radius = 0.5f * float(size);
    // At least one pixel of fade, which also keeps the division below away from zero. Size 64 with
    // softness 0.15 gives radius 32 and a fade of 4.8, so alpha is full up to distance 27.2 and
    // zero from 32.
    const float soft = std::max(1.f, softness * radius);
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            const float d = std::hypot(float(x) + 0.5f - radius, float(y) + 0.5f - radius);
            const float a = std::clamp((radius - d) / soft, 0.f, 1.f);
            const float smooth = a * a * (3.f - 2.f * a);
            image.set(x, y, {255, 255, 255, std::uint8_t(std::lround(255.f * smooth))});
        }
    }
    return image;
}

PixelImage makeRoundedSquare(int size, float cornerRadius) {
    PixelImage image(size, size);
    const float half = 0.5f * float(size);
    const float r = std::clamp(cornerRadius, 0.f, half);
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            // Distance past the straight part of each side. For size 32 and radius 8, pixel (0, 0)
            // has px = py = 7.5, so d is about 2.6 and alpha 0; pixel (0, 16) has d = -0.5 and
            // alpha 255.
            const float px = std::abs(float(x) + 0.5f - half) - (half - r);
            const float py = std::abs(float(y) + 0.5f - half) - (half - r);
            const float outside = std::hypot(std::max(px, 0.f), std::max(py, 0.f));
            const float d = outside + std::min(std::max(px, py), 0.f) - r;
            image.set(x, y, {255, 255, 255, coverage(d)});
        }
    }
    return image;
}

}  // namespace engine

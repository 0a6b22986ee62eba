#include "engine/render/GlyphBake.hpp"

#include <cstring>

namespace engine::render_detail {

std::uint64_t fontFingerprint(std::span<const unsigned char> data) {
    // FNV-1a over 8-byte words (a font file is read in well under a millisecond), then the length.
    constexpr std::uint64_t kPrime = 0x100000001b3ull;
    std::uint64_t hash = 0xcbf29ce484222325ull;
    std::size_t i = 0;
    for (; i + 8 <= data.size(); i += 8) {
        std::uint64_t word = 0;
        std::memcpy(&word, data.data() + i, 8);
        hash = (hash ^ word) * kPrime;
    }
    for (; i < data.size(); ++i) hash = (hash ^ data[i]) * kPrime;
    return (hash ^ std::uint64_t(data.size())) * kPrime;
}

}  // namespace engine::render_detail

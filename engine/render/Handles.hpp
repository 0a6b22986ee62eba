// Handles to GPU resources the renderer owns. Zero is "none".
#pragma once

#include <cstdint>

namespace engine {

struct MeshId {
    std::uint32_t value = 0;
    explicit operator bool() const { return value != 0; }
    bool operator==(const MeshId&) const = default;
};

struct TextureId {
    std::uint32_t value = 0;
    explicit operator bool() const { return value != 0; }
    bool operator==(const TextureId&) const = default;
};

}  // namespace engine

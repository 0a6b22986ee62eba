// A set of layers (0..31), as components choose which other objects they react to. Scene files write
// it as a number (the bits), a list of layer numbers, "Everything", "Nothing", or everything but some:
//   "collisionTriggers": [9]        "collisionTriggers": {"except": [9, 10]}
#pragma once

#include "engine/scene/Codecs.hpp"

#include <cstdint>

namespace engine {

struct LayerMask {
    std::uint32_t bits = 0xffffffffu;

    static LayerMask everything() { return {}; }
    static LayerMask nothing() { return {0u}; }
    // The layer's bit, or none for a layer outside 0..31.
    static std::uint32_t bit(int layer) { return layer >= 0 && layer < 32 ? 1u << layer : 0u; }
    bool contains(int layer) const { return bit(layer) != 0 && (bits | bit(layer)) == bits; }

    bool operator==(const LayerMask&) const = default;
};

template <>
struct FieldCodec<LayerMask> {
    static void load(LayerMask& v, const Json& j, LoadContext& ctx, const std::string& path);
    static void copy(LayerMask& t, const LayerMask& s, CloneContext&) { t = s; }
};

}  // namespace engine

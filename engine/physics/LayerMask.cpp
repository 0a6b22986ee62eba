/*
 * Reads a layer mask from scene JSON by trying each accepted form in turn, and reports a failure
 * under the field's path when none fits.
 */
#include "engine/physics/LayerMask.hpp"

namespace engine {
namespace {

std::uint32_t layerList(const Json& list, LoadContext& ctx, const std::string& path) {
    if (!list.is_array()) ctx.fail(path, "expected a list of layer numbers, found " + codec::describe(list));
    std::uint32_t bits = 0;
    for (std::size_t i = 0; i < list.size(); ++i) {
        const Json& layer = list[i];
        // Checked as long long before narrowing to int, so a huge number cannot wrap into 0..31.
        if (!layer.is_number_integer() || layer.get<long long>() < 0 || layer.get<long long>() > 31)
            ctx.fail(path + "[" + std::to_string(i) + "]", "expected a layer number 0..31, found " + codec::describe(layer));
        // A layer listed twice sets the same bit again, and an empty list leaves 0.
        bits |= LayerMask::bit(layer.get<int>());
    }
    return bits;
}

}  // namespace

void FieldCodec<LayerMask>::load(LayerMask& v, const Json& j, LoadContext& ctx, const std::string& path) {
    // The number is the bits themselves, not a layer: 9 means layers 0 and 3.
    if (j.is_number_integer() && j.get<long long>() >= 0 && j.get<long long>() <= 0xffffffffll) {
        v.bits = static_cast<std::uint32_t>(j.get<long long>());
    } else if (j == "Everything") {
        v = LayerMask::everything();
    } else if (j == "Nothing") {
        v = LayerMask::nothing();
    } else if (j.is_array()) {
        v.bits = layerList(j, ctx, path);
    } else if (j.is_object() && j.size() == 1 && j.contains("except")) {
        // Excluding [9, 10] gives ~0x600 = 0xfffff9ff.
        v.bits = ~layerList(j["except"], ctx, path + ".except");
    } else {
        ctx.fail(path, "expected a layer mask (a number, a list of layers, \"Everything\", \"Nothing\" or "
                       "{\"except\": [layers]}), found " + codec::describe(j));
    }
}

}  // namespace engine

/*
 * Keeps a material's blend settings and maps them to a render queue and a pass. The named setters
 * and getters route four known property names to real fields and the rest to a linear list of name
 * and value pairs. blendState() builds on effectiveQueue(): the queue alone picks the pass, and
 * the blend factors and depth flag only decide whether that pass is exact.
 */
#include "engine/render/Material.hpp"

#include "engine/scene/Codecs.hpp"

#include <algorithm>
#include <cmath>

namespace engine {

// The field list leaves out extra_, so the values kept under other names are not described here.
void Material::describe(Describe<Material>& d) {
    d.field("mode", &Material::mode)
        .field("srcBlend", &Material::srcBlend)
        .field("dstBlend", &Material::dstBlend)
        .field("zWrite", &Material::zWrite)
        .field("keywords", &Material::keywords)
        .field("renderQueue", &Material::renderQueue);
}

void Material::setFloat(std::string_view name, float value) {
    // Kept unrounded, unlike the three integer settings; effectiveQueue() rounds it when it is
    // read.
    if (name == "_Mode") mode = value;
    else if (name == "_SrcBlend") srcBlend = static_cast<int>(std::lround(value));
    else if (name == "_DstBlend") dstBlend = static_cast<int>(std::lround(value));
    else if (name == "_ZWrite") zWrite = static_cast<int>(std::lround(value));
    else {
        for (auto& [key, v] : extra_)
            if (key == name) {
                v = value;
                return;
            }
        extra_.emplace_back(std::string(name), value);
    }
}

// Passes through a float, which holds whole numbers exactly only up to 2^24.
void Material::setInt(std::string_view name, int value) { setFloat(name, static_cast<float>(value)); }

float Material::getFloat(std::string_view name, float fallback) const {
    if (name == "_Mode") return mode;
    if (name == "_SrcBlend") return static_cast<float>(srcBlend);
    if (name == "_DstBlend") return static_cast<float>(dstBlend);
    if (name == "_ZWrite") return static_cast<float>(zWrite);
    for (const auto& [key, v] : extra_)
        if (key == name) return v;
    return fallback;
}

int Material::getInt(std::string_view name, int fallback) const {
    // The fallback applies only to a name that was never set; the four built-in names always have
    // a value. A stored 2.6 reads as 3.
    return hasProperty(name) ? static_cast<int>(std::lround(getFloat(name))) : fallback;
}

bool Material::hasProperty(std::string_view name) const {
    if (name == "_Mode" || name == "_SrcBlend" || name == "_DstBlend" || name == "_ZWrite") return true;
    return std::any_of(extra_.begin(), extra_.end(), [&](const auto& e) { return e.first == name; });
}

void Material::enableKeyword(std::string_view keyword) {
    if (!isKeywordEnabled(keyword)) keywords.emplace_back(keyword);
}

void Material::disableKeyword(std::string_view keyword) {
    std::erase_if(keywords, [&](const std::string& k) { return k == keyword; });
}

bool Material::isKeywordEnabled(std::string_view keyword) const {
    return std::find(keywords.begin(), keywords.end(), keyword) != keywords.end();
}

int Material::effectiveQueue() const {
    // Any queue from 0 up overrides the mode, so mode 3 with renderQueue 2000 still draws opaque.
    if (renderQueue >= 0) return renderQueue;
    const int m = static_cast<int>(std::lround(mode));
    if (m >= 2) return kTransparentQueue;  // fade and transparent
    if (m == 1) return kAlphaTestQueue;
    return kOpaqueQueue;
}

MaterialBlendState Material::blendState() const {
    MaterialBlendState s;
    s.queue = effectiveQueue();
    // Cut-outs at 2450 stay in the opaque pass, since the limit is 2500; 2501 is the first blended
    // queue.
    s.blended = s.queue > kLastOpaqueQueue;
    const bool straightAlpha = srcBlend == static_cast<int>(BlendFactor::SrcAlpha) &&
                               dstBlend == static_cast<int>(BlendFactor::OneMinusSrcAlpha);
    const bool noBlend = srcBlend == static_cast<int>(BlendFactor::One) && dstBlend == static_cast<int>(BlendFactor::Zero);
    // The blended pass blends with straight alpha and leaves depth alone; the opaque pass replaces and writes depth.
    if (s.blended) s.exact = straightAlpha && zWrite == 0;
    else s.exact = noBlend && zWrite != 0;
    return s;
}

}  // namespace engine

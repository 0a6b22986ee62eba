// A mesh renderer's material settings beyond its colour: how it blends and in which queue it draws.
//
// Code sets them by property name, as a standard lit material's settings are usually named:
//   "_Mode"      float: 0 opaque, 1 cut-out, 2 fade, 3 transparent
//   "_SrcBlend", "_DstBlend"  int blend factors (0 zero, 1 one, 5 source alpha, 10 one minus source alpha, ...)
//   "_ZWrite"    int: 1 writes depth, 0 does not
//   keywords     "_ALPHATEST_ON", "_ALPHABLEND_ON", "_ALPHAPREMULTIPLY_ON" (kept, and read by blendState)
//   render queue 2000 opaque geometry, 2450 cut-outs, 3000 transparent; -1 takes the queue from "_Mode"
//
// The renderer has two mesh passes: opaque (no blending, depth written, near to far) and blended
// (straight alpha blending, depth tested but not written, far to near). blendState() says which pass a
// material's settings land in; settings the renderer cannot draw exactly (other blend factors, depth
// writes while blending) draw in the nearest of the two and are reported by blendState.
#pragma once

#include "engine/scene/Reflection.hpp"

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace engine {

// Blend factors by their usual numbering.
enum class BlendFactor {
    Zero = 0,
    One = 1,
    DstColor = 2,
    SrcColor = 3,
    OneMinusDstColor = 4,
    SrcAlpha = 5,
    OneMinusSrcColor = 6,
    DstAlpha = 7,
    OneMinusDstAlpha = 8,
    SrcAlphaSaturate = 9,
    OneMinusSrcAlpha = 10
};

struct MaterialBlendState {
    bool blended = false;  // drawn in the blended pass (alpha blending, far to near)
    int queue = 2000;      // the effective render queue
    bool exact = true;     // false when the renderer draws an approximation of the settings
};

class Material {
public:
    static constexpr int kQueueFromMode = -1;
    static constexpr int kOpaqueQueue = 2000;
    static constexpr int kAlphaTestQueue = 2450;
    static constexpr int kTransparentQueue = 3000;
    static constexpr int kLastOpaqueQueue = 2500;  // queues above it draw blended

    float mode = 0.f;
    int srcBlend = static_cast<int>(BlendFactor::One);
    int dstBlend = static_cast<int>(BlendFactor::Zero);
    int zWrite = 1;
    std::vector<std::string> keywords;
    int renderQueue = kQueueFromMode;

    // Named properties: "_Mode", "_SrcBlend", "_DstBlend" and "_ZWrite" set the blend settings above;
    // other names are kept as plain values a reader may ask for.
    void setFloat(std::string_view name, float value);
    void setInt(std::string_view name, int value);
    float getFloat(std::string_view name, float fallback = 0.f) const;
    int getInt(std::string_view name, int fallback = 0) const;
    bool hasProperty(std::string_view name) const;

    void enableKeyword(std::string_view keyword);
    void disableKeyword(std::string_view keyword);
    bool isKeywordEnabled(std::string_view keyword) const;

    // The queue used: renderQueue, or the one "_Mode" implies when it is kQueueFromMode.
    int effectiveQueue() const;
    MaterialBlendState blendState() const;

    static void describe(Describe<Material>& d);

private:
    std::vector<std::pair<std::string, float>> extra_;
};

}  // namespace engine

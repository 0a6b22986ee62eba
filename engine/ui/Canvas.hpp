// The root of a UI tree: it lays its children out against a reference resolution and scales them to
// the screen, as a screen-space overlay does. Its transform is placed at the screen's centre and
// scaled by scaleFactor(), so a child's world position is its screen position in pixels.
#pragma once

#include "engine/scene/SceneGraph.hpp"
#include "engine/ui/ScreenRect.hpp"

#include <cstdint>

namespace engine {

class Canvas : public Component {
public:
    enum class ScaleMode {
        ScaleWithScreenSize,  // reference pixels grow with the screen (matchWidthOrHeight decides how)
        ConstantPixelSize,    // one reference pixel is pixelScale screen pixels
    };

    static void describe(Describe<Canvas>& d);

    Vector2 referenceResolution() const { return referenceResolution_; }
    void setReferenceResolution(Vector2 resolution) { referenceResolution_ = resolution; }
    // 0 scales with the screen width, 1 with its height, between them a blend (in log space).
    float matchWidthOrHeight() const { return matchWidthOrHeight_; }
    void setMatchWidthOrHeight(float match) { matchWidthOrHeight_ = match; }
    ScaleMode scaleMode() const { return scaleMode_; }
    void setScaleMode(ScaleMode mode) { scaleMode_ = mode; }
    float pixelScale() const { return pixelScale_; }
    void setPixelScale(float scale) { pixelScale_ = scale; }
    // Canvases draw in ascending sort order (ties: the earlier woken first); higher ones are hit first.
    int sortOrder() const { return sortOrder_; }
    void setSortOrder(int order) { sortOrder_ = order; }

    // Screen pixels per reference pixel for the current screen size.
    float scaleFactor() const;
    // The canvas's size in reference pixels (the screen divided by the scale factor).
    Vector2 size() const;
    ScreenRect screenRect() const;
    // A canvas under another enabled canvas is laid out as a plain part of that one.
    bool isRootCanvas() const;
    std::uint64_t serial() const { return serial_; }

    // Places the transform over the current screen. The UI does it at the start of each frame's
    // input step and whenever a rect is read; call it after changing the screen size mid-frame.
    void refresh();
    // The same for a canvas already known to be a root one (the UI's walk, which starts from them).
    void placeOverScreen();

    void awake() override;
    void onEnable() override;
    void onDisable() override;

private:
    Vector2 referenceResolution_{1080.f, 1920.f};
    float matchWidthOrHeight_ = 0.f;
    ScaleMode scaleMode_ = ScaleMode::ScaleWithScreenSize;
    float pixelScale_ = 1.f;
    int sortOrder_ = 0;
    std::uint64_t serial_ = 0;
};

template <>
struct EnumNames<Canvas::ScaleMode> {
    static std::vector<std::pair<std::string, Canvas::ScaleMode>> list() {
        return {{"ScaleWithScreenSize", Canvas::ScaleMode::ScaleWithScreenSize},
                {"ConstantPixelSize", Canvas::ScaleMode::ConstantPixelSize}};
    }
};

}  // namespace engine

/*
 * Turns the screen size and the scaling settings into one factor, then writes that factor and the
 * screen's centre into the canvas's transform. Waking and enabling both refresh this placement,
 * which a canvas nested under another enabled one skips. Enabled canvases are kept in the UI
 * registry's list.
 */
#include "engine/ui/Canvas.hpp"

#include "engine/input/Input.hpp"
#include "engine/ui/UiRegistry.hpp"

#include <algorithm>
#include <cmath>

namespace engine {

void Canvas::describe(Describe<Canvas>& d) {
    d.field("referenceResolution", &Canvas::referenceResolution_)
        .field("matchWidthOrHeight", &Canvas::matchWidthOrHeight_)
        .field("scaleMode", &Canvas::scaleMode_)
        .field("pixelScale", &Canvas::pixelScale_)
        .field("sortOrder", &Canvas::sortOrder_);
}

float Canvas::scaleFactor() const {
    constexpr float kSmallest = 1e-4f;
    // The floor keeps size() from dividing by zero when pixelScale is 0.
    if (scaleMode_ == ScaleMode::ConstantPixelSize) return std::max(pixelScale_, kSmallest);
    const Vector2 screen = input().screenSize();
    const float refWidth = std::max(referenceResolution_.x, 1.f);
    const float refHeight = std::max(referenceResolution_.y, 1.f);
    const float logWidth = std::log2(screen.x / refWidth);
    const float logHeight = std::log2(screen.y / refHeight);
    const float match = clamp01(matchWidthOrHeight_);
    // Blending logarithms lets opposite ratios cancel: at match 0.5, a screen twice as wide and
    // half as high as the reference gives 2^(1 + (-1 - 1) * 0.5) = 1, where averaging 2 and 0.5
    // would give 1.25.
    return std::max(std::exp2(logWidth + (logHeight - logWidth) * match), kSmallest);
}

Vector2 Canvas::size() const { return input().screenSize() / scaleFactor(); }

ScreenRect Canvas::screenRect() const {
    const Vector2 screen = input().screenSize();
    return {0.f, 0.f, screen.x, screen.y};
}

bool Canvas::isRootCanvas() const {
    for (const SceneObject* o = object().parent(); o; o = o->parent())
        if (const Canvas* c = o->getComponent<Canvas>(); c && c->enabled()) return false;
    return true;
}

void Canvas::refresh() {
    if (isRootCanvas()) placeOverScreen();
}

void Canvas::placeOverScreen() {
    const Vector2 screen = input().screenSize();
    const float scale = scaleFactor();
    const Vector3 centre{screen.x * 0.5f, screen.y * 0.5f, 0.f};
    Transform& t = transform();
    // Setters run only on a difference, so refreshing repeatedly on an unchanged screen leaves the
    // transform untouched.
    if (t.position() != centre) t.setPosition(centre);
    const Vector3 localScale{scale, scale, 1.f};
    if (t.localScale() != localScale) t.setLocalScale(localScale);
    // Under a parent, the local rotation is kept.
    if (t.localRotation() != identityRotation() && !t.parent()) t.setLocalRotation(identityRotation());
}

void Canvas::awake() {
    serial_ = detail::uiRegistry().nextCanvasSerial++;
    refresh();
}

void Canvas::onEnable() {
    auto& list = detail::uiRegistry().canvases;
    if (std::find(list.begin(), list.end(), this) == list.end()) list.emplace_back(this);
    refresh();
}

void Canvas::onDisable() {
    auto& list = detail::uiRegistry().canvases;
    // The sweep also drops entries whose reference no longer yields a canvas.
    std::erase_if(list, [this](const Ref<Canvas>& c) { return c.raw() == this || !c.getEvenIfDestroying(); });
}

}  // namespace engine

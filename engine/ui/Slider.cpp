/*
 * Keeps a value within its range and shows it through the anchors of the fill and handle. Pointer
 * positions become a 0..1 fraction, then a value. Changes pass through set(), which clamps,
 * redraws and notifies if asked, except in onEnable(), which writes the value itself. The range
 * setters redraw once more, since the position can move while the value stays.
 */
#include "engine/ui/Slider.hpp"

#include <cmath>

namespace engine {

void Slider::describe(Describe<Slider>& d) {
    describeSelectable(d);
    d.field("minValue", &Slider::minValue_)
        .field("maxValue", &Slider::maxValue_)
        .field("value", &Slider::value_)
        .field("wholeNumbers", &Slider::wholeNumbers_)
        .field("direction", &Slider::direction_)
        .field("fillRect", &Slider::fillRect_)
        .field("handleRect", &Slider::handleRect_);
}

float Slider::clampValue(float v) const {
    // Min first: a range set upside down (min above max) still gives one definite answer.
    if (v < minValue_) v = minValue_;
    else if (v > maxValue_) v = maxValue_;
    return wholeNumbers_ ? std::round(v) : v;
}

float Slider::normalizedValue() const {
    const float span = maxValue_ - minValue_;
    // Too small a span to divide by counts as the start of the slider.
    if (std::abs(span) <= 1e-6f) return 0.f;
    return clamp01((value_ - minValue_) / span);
}

void Slider::set(float v, bool notify) {
    const float next = clampValue(v);
    // Ends here when clamping or rounding gives the same value, so listeners hear nothing: with
    // whole numbers, 3.4 on a slider at 3 is no change.
    if (next == value_) return;
    value_ = next;
    updateVisuals();
    if (notify) onValueChanged.invoke(value_);
}

void Slider::setMinValue(float min) {
    if (min == minValue_) return;
    minValue_ = min;
    set(value_, true);
    updateVisuals();
}

void Slider::setMaxValue(float max) {
    if (max == maxValue_) return;
    maxValue_ = max;
    set(value_, true);
    // set() skips the redraw when the value holds, yet the fraction moves: 50 in 0..100 sits at
    // 0.5, and at 0.25 once the maximum is 200.
    updateVisuals();
}

void Slider::setWholeNumbers(bool whole) {
    if (whole == wholeNumbers_) return;
    wholeNumbers_ = whole;
    set(value_, true);
    updateVisuals();
}

void Slider::setNormalizedValue(float normalized) {
    set(minValue_ + (maxValue_ - minValue_) * clamp01(normalized), true);
}

void Slider::setDirection(Direction direction) {
    direction_ = direction;
    updateVisuals();
}

void Slider::setFillRect(UiRect* rect) {
    fillRect_ = rect;
    updateVisuals();
}

void Slider::setHandleRect(UiRect* rect) {
    handleRect_ = rect;
    bindTarget();  // the handle's graphic is the default target
    updateVisuals();
}

Graphic* Slider::fallbackTargetGraphic() const {
    if (UiRect* handle = handleRect_.get())
        if (Graphic* g = handle->object().getComponent<Graphic>()) return g;
    return Selectable::fallbackTargetGraphic();
}

void Slider::updateVisuals() {
    const bool vertical = direction_ == Direction::BottomToTop || direction_ == Direction::TopToBottom;
    const bool reversed = direction_ == Direction::RightToLeft || direction_ == Direction::TopToBottom;
    const int axis = vertical ? 1 : 0;
    const float n = normalizedValue();
    if (UiRect* fill = fillRect_.get()) {
        Vector2 lo = fill->anchorMin(), hi = fill->anchorMax();
        // Only the slide axis is written; the other keeps its anchors. At 0.25 a reversed fill
        // spans 0.75 to 1.
        lo[axis] = reversed ? 1.f - n : 0.f;
        hi[axis] = reversed ? 1.f : n;
        if (lo != fill->anchorMin() || hi != fill->anchorMax()) fill->setAnchors(lo, hi);
    }
    if (UiRect* handle = handleRect_.get()) {
        Vector2 lo = handle->anchorMin(), hi = handle->anchorMax();
        lo[axis] = hi[axis] = reversed ? 1.f - n : n;
        if (lo != handle->anchorMin() || hi != handle->anchorMax()) handle->setAnchors(lo, hi);
    }
}

void Slider::onEnable() {
    Selectable::onEnable();
    // A value read from a scene file may lie outside its range: bring it in without notifying.
    value_ = clampValue(value_);
    updateVisuals();
}

ScreenRect Slider::dragArea() const {
    // A part whose parent has no UiRect is passed over, and with nothing found the empty rect
    // makes setFromPointer() do nothing.
    for (UiRect* part : {handleRect_.get(), fillRect_.get()})
        if (part)
            if (SceneObject* parent = part->object().parent())
                if (UiRect* area = parent->getComponent<UiRect>()) return area->worldRect();
    UiRect* own = object().getComponent<UiRect>();
    return own ? own->worldRect() : ScreenRect{};
}

void Slider::setFromPointer(Vector2 position) {
    const ScreenRect area = dragArea();
    const bool vertical = direction_ == Direction::BottomToTop || direction_ == Direction::TopToBottom;
    const bool reversed = direction_ == Direction::RightToLeft || direction_ == Direction::TopToBottom;
    const float length = vertical ? area.height : area.width;
    if (length <= 0.f) return;
    // With x from 100 and a width of 200, a pointer at 150 gives 0.25, or 0.75 right to left;
    // outside the area it clamps to an end.
    float n = clamp01(vertical ? (position.y - area.y) / length : (position.x - area.x) / length);
    if (reversed) n = 1.f - n;
    setNormalizedValue(n);
}

void Slider::onPointerDown(const PointerEventData& e) {
    // The base callback runs first, so the pressed state and the press listeners come before the
    // value change.
    Selectable::onPointerDown(e);
    if (isInteractable()) setFromPointer(e.position);
}

void Slider::onDrag(const PointerEventData& e) {
    Selectable::onDrag(e);
    if (isInteractable()) setFromPointer(e.position);
}

}  // namespace engine

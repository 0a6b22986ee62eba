// A slider: a value between a minimum and a maximum, set by dragging across it (the value jumps to the
// pointer on the press, then follows it) or by code.
//
// The value is always clamped into [min, max] (rounded too with wholeNumbers). onValueChanged gets the
// new value whenever it actually changes, whether the player dragged or code set the value or the
// range: a value of 80 whose maximum is set to 60 becomes 60 and notifies once.
//
// The fill's anchors span from the start to the value, the handle's anchors sit at the value. The
// drag runs across the handle's parent rect (the slide area), else the fill's parent, else the
// slider's own rect.
#pragma once

#include "engine/ui/Selectable.hpp"
#include "engine/ui/UiRect.hpp"

namespace engine {

class Slider : public Selectable {
public:
    enum class Direction { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

    static void describe(Describe<Slider>& d);

    float minValue() const { return minValue_; }
    float maxValue() const { return maxValue_; }
    float value() const { return value_; }
    bool wholeNumbers() const { return wholeNumbers_; }
    Direction direction() const { return direction_; }
    // Where the value lies between min and max, 0..1 (0 when they are equal).
    float normalizedValue() const;

    void setMinValue(float min);
    void setMaxValue(float max);
    void setValue(float value) { set(value, true); }
    void setValueWithoutNotify(float value) { set(value, false); }
    void setNormalizedValue(float normalized);
    void setWholeNumbers(bool whole);
    void setDirection(Direction direction);

    UiRect* fillRect() const { return fillRect_.get(); }
    void setFillRect(UiRect* rect);
    UiRect* handleRect() const { return handleRect_.get(); }
    void setHandleRect(UiRect* rect);

    // Notified with the new value on each change. Wired by code, not by scene files.
    UiEvent<float> onValueChanged;

    void onEnable() override;
    void onPointerDown(const PointerEventData& e) override;
    void onDrag(const PointerEventData& e) override;

private:
    Graphic* fallbackTargetGraphic() const override;
    float clampValue(float v) const;
    void set(float v, bool notify);
    void updateVisuals();
    void setFromPointer(Vector2 position);
    ScreenRect dragArea() const;

    float minValue_ = 0.f;
    float maxValue_ = 1.f;
    float value_ = 0.f;
    bool wholeNumbers_ = false;
    Direction direction_ = Direction::LeftToRight;
    Ref<UiRect> fillRect_;
    Ref<UiRect> handleRect_;
};

template <>
struct EnumNames<Slider::Direction> {
    static std::vector<std::pair<std::string, Slider::Direction>> list() {
        return {{"LeftToRight", Slider::Direction::LeftToRight},
                {"RightToLeft", Slider::Direction::RightToLeft},
                {"BottomToTop", Slider::Direction::BottomToTop},
                {"TopToBottom", Slider::Direction::TopToBottom}};
    }
};

}  // namespace engine

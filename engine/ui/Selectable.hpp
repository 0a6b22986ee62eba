// Base of the widgets the player operates (Button, Slider): whether it is interactable, its target
// graphic and the tints that show its state (normal, pressed, disabled). The tint multiplies the target
// graphic's own colour when drawn, so code can still set that colour.
#pragma once

#include "engine/ui/Graphic.hpp"
#include "engine/ui/PointerReceiver.hpp"

namespace engine {

class Selectable : public PointerReceiver {
public:
    bool interactable() const { return interactable_; }
    void setInteractable(bool interactable) { interactable_ = interactable; }
    // Interactable, active and enabled, and no canvas group above turning interaction off.
    bool isInteractable() const;

    // The graphic that shows the state: the one set, else the graphic on the same object.
    Graphic* targetGraphic() const;
    void setTargetGraphic(Graphic* graphic);

    Color normalColor() const { return normalColor_; }
    void setNormalColor(Color c) { normalColor_ = c; }
    Color pressedColor() const { return pressedColor_; }
    void setPressedColor(Color c) { pressedColor_ = c; }
    Color disabledColor() const { return disabledColor_; }
    void setDisabledColor(Color c) { disabledColor_ = c; }

    // Held down by the pointer since a press on it.
    bool isPressed() const { return pressed_; }
    Color currentTint() const;

    void onEnable() override;
    void onDisable() override;
    void onPointerDown(const PointerEventData& e) override;
    void onPointerUp(const PointerEventData& e) override;

protected:
    template <class T>
    static void describeSelectable(Describe<T>& d) {
        d.field("interactable", &T::interactable_)
            .field("targetGraphic", &T::targetGraphic_)
            .field("normalColor", &T::normalColor_)
            .field("pressedColor", &T::pressedColor_)
            .field("disabledColor", &T::disabledColor_);
    }
    virtual Graphic* fallbackTargetGraphic() const;
    void bindTarget();

    bool interactable_ = true;
    Ref<Graphic> targetGraphic_;
    Color normalColor_ = Color::white();
    Color pressedColor_{0.78f, 0.78f, 0.78f, 1.f};
    Color disabledColor_{0.78f, 0.78f, 0.78f, 0.5f};

private:
    bool pressed_ = false;
};

}  // namespace engine

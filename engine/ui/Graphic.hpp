// Base of what a UI element draws (Image, Text): a colour, whether it catches the pointer, and the
// tint of the button or slider that uses it as its target.
#pragma once

#include "engine/scene/SceneGraph.hpp"
#include "engine/ui/UiDrawList.hpp"

namespace engine {

class Selectable;
class UiRect;

class Graphic : public Component {
public:
    Color color() const { return color_; }
    void setColor(Color color) { color_ = color; }
    // Whether the pointer can hit it; hits go to the top-most target under the pointer.
    bool raycastTarget() const { return raycastTarget_; }
    void setRaycastTarget(bool target) { raycastTarget_ = target; }

    // The colour multiplier of the widget that targets this graphic (white when none does).
    Color tint() const;
    // colour × tint, the colour it is drawn with.
    Color drawColor() const;

    UiRect* rect() const;

    // Appends this graphic's draw items.
    virtual void appendDraws(const UiDrawContext& context, UiDrawList& out) const = 0;

    void awake() override;

protected:
    Color color_ = Color::white();
    bool raycastTarget_ = true;

private:
    friend class Selectable;
    Ref<Selectable> tintSource_;
};

// Component-wise product of two colours.
inline Color multiply(Color a, Color b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }

}  // namespace engine

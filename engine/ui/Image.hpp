// A filled rectangle: a plain colour, or a sprite tinted by the colour; corners optionally rounded.
#pragma once

#include "engine/ui/Graphic.hpp"

#include <string>

namespace engine {

class Image : public Graphic {
public:
    static void describe(Describe<Image>& d);

    // The sprite's name as the renderer knows it; empty for a plain rectangle.
    const std::string& sprite() const { return sprite_; }
    void setSprite(std::string sprite) { sprite_ = std::move(sprite); }
    // Corner radius in reference pixels (scaled with the canvas).
    float cornerRadius() const { return cornerRadius_; }
    void setCornerRadius(float radius) { cornerRadius_ = radius; }

    void appendDraws(const UiDrawContext& context, UiDrawList& out) const override;

private:
    std::string sprite_;
    float cornerRadius_ = 0.f;
};

}  // namespace engine

// An outline: a border of one flat colour drawn around the silhouette of every active mesh renderer
// of the object and its children (a chair with its legs and back outlines as one piece of furniture).
// The border is about `width` world units thick; a colour with alpha below 1 blends, alpha 0 draws
// nothing, so a fade of the colour's alpha fades the outline.
#pragma once

#include "engine/scene/SceneGraph.hpp"

namespace engine {

class Outline : public Component {
public:
    Color color{1.f, 235.f / 255.f, 4.f / 255.f, 1.f};
    float width = 0.03f;

    Color getColor() const { return color; }
    void setColor(Color c) { color = c; }

    static void describe(Describe<Outline>& d);
};

}  // namespace engine

// The basketball hoop's scoring volume, a trigger just inside the ring: a ball that comes into it from
// above while falling and leaves it below scores two points, once per ball. Balls thrown up through the
// ring from underneath, or bouncing on the rim and out again, score nothing.
#pragma once

#include "engine/scene/SceneGraph.hpp"

#include <vector>

namespace Quorvik {

class Basket : public engine::Component {
public:
    static constexpr int kPoints = 2;

    int Points = kPoints;

    void onTriggerEnter(engine::Collider& other) override;
    void onTriggerExit(engine::Collider& other) override;

    static void describe(engine::Describe<Basket>& d);

private:
    std::vector<engine::Ref<engine::SceneObject>> _fromAbove;  // came in from above, falling
    std::vector<engine::Ref<engine::SceneObject>> _scored;     // scored already
};

}  // namespace Quorvik

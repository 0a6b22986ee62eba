// The bowling lane: remembers where the ball starts, stands the pins up in their triangle when the scene
// starts, and puts pins and ball back on the lane's buttons. Rows of pins run along x, the pins of a row
// along z.
#pragma once

#include "engine/scene/SceneGraph.hpp"

#include <vector>

namespace Quorvik {

class BowlingManager : public engine::Component {
public:
    engine::Ref<engine::SceneObject> bowlingBall;
    engine::Vector3 pinCenter{0.f};  // where the first pin stands
    float pinSpaceX = 0.f;           // between rows
    float pinSpaceZ = 0.f;           // between neighbours in a row
    std::vector<engine::Ref<engine::SceneObject>> pins;  // in setting-up order
    engine::Vector3 ballPosition{0.f};

    // Where each of `count` pins stands: rows of count / 2 - 1 pins and fewer, each row a step further
    // along x and half a spacing further along z, the last row taking whatever is left.
    static std::vector<engine::Vector3> PinPositions(int count, engine::Vector3 pinCenter, float pinSpaceX, float pinSpaceZ);

    void start() override;
    void ResetPins();
    void ResetBall();

    static void describe(engine::Describe<BowlingManager>& d);
};

}  // namespace Quorvik

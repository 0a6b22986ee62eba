// A basketball waiting at the spawn point to be flicked: press on it, drag off it, and it flies with a
// sideways push from the drag's x and the template's fixed upward and forward push.
#pragma once

#include "engine/pointer/Pointer.hpp"

namespace Quorvik {

class Shooting : public engine::ColliderPointerReceiver {
public:
    static constexpr double kNextBallSeconds = 0.3;
    static constexpr double kThrownLifetime = 10.0;

    int forceX = 0;
    int forceY = 0;
    int forceZ = 0;
    bool shooting = false;
    engine::Vector3 start{0.f};  // pointer positions, screen pixels
    engine::Vector3 end{0.f};

    // The force a flick from `from` to `to` (screen pixels) gives.
    static engine::Vector3 FlickForce(engine::Vector3 from, engine::Vector3 to, int forceX, int forceY, int forceZ);

    void update() override;
    void onColliderPointerDown(const engine::ColliderPointerEventData& e) override;
    void onColliderPointerExit(const engine::ColliderPointerEventData& e) override;

    static void describe(engine::Describe<Shooting>& d);
};

}  // namespace Quorvik

// Something a TriggerSender can tell of a 3D collider that entered its trigger.
#pragma once

namespace engine {
class Collider;
}

namespace Quorvik {

class ITriggerSender3D {
public:
    virtual ~ITriggerSender3D() = default;
    virtual void Trigger(engine::Collider& other) = 0;
};

}  // namespace Quorvik

// Something a TriggerSender can tell of a 2D collider that entered its 2D trigger.
#pragma once

namespace engine {
class Collider2D;
}

namespace Quorvik {

class ITriggerSender2D {
public:
    virtual ~ITriggerSender2D() = default;
    virtual void Trigger(engine::Collider2D& collision) = 0;
};

}  // namespace Quorvik

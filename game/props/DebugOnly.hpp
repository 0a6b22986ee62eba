// Content that only development builds show (see engine/platform/BuildInfo.hpp): in any other build its
// object is switched off as soon as it is made.
#pragma once

#include "engine/scene/SceneGraph.hpp"

namespace Quorvik {

class DebugOnly : public engine::Component {
public:
    void awake() override;
};

}  // namespace Quorvik

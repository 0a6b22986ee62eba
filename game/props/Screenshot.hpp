// A hot key that saves the screen as "./Screenshot-<game time>.png" (in the window and headless alike).
#pragma once

#include "engine/scene/SceneGraph.hpp"

#include <string>

namespace Quorvik {

class Screenshot : public engine::Component {
public:
    std::string HotKey = "T";  // a key name as the platform gives it

    void update() override;

    // The file for a capture at `gameTime` seconds: the time in its shortest plain notation, fraction
    // included, so two captures within one second still differ.
    static std::string FileName(float gameTime);

    static void describe(engine::Describe<Screenshot>& d) { d.field("HotKey", &Screenshot::HotKey); }
};

}  // namespace Quorvik

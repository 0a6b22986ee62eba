// A key that clicks the button on the same object, as a press and release on it would: the desktop's
// shortcut for a control the player can also touch. Only while the button is shown and interactable.
#pragma once

#include "engine/scene/SceneGraph.hpp"

#include <string>

namespace engine {

class KeyShortcut : public Component {
public:
    static void describe(Describe<KeyShortcut>& d);

    // SDL's key name ("F1", "Space", "L"); letters without regard to case.
    const std::string& key() const { return key_; }
    void setKey(std::string key) { key_ = std::move(key); }

    void update() override;

private:
    std::string key_;
};

}  // namespace engine

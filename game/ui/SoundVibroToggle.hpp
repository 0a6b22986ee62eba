// The sound and vibration switches of the menu: each shows an "on" or "off" icon and flips its stored
// flag when pressed. The flags live in the stored settings under "SoundOn" and "VibroOn"; a flag that was
// never stored is on, and only a stored 1 reads as on.
#pragma once

#include "engine/scene/SceneGraph.hpp"

#include <string>

namespace engine {
class Image;
}

namespace Quorvik {

class SoundVibroToggle : public engine::Component {
public:
    std::string VibroOnSprite;
    std::string VibroOffSprite;
    std::string SoundOnSprite;
    std::string SoundOffSprite;
    engine::Ref<engine::Image> SoundImageComponent;
    engine::Ref<engine::Image> VibroImageComponent;

    static bool SoundOn();
    static bool VibroOn();

    // Pressed: store the other value (1 or 0) and show its icon.
    void SoundToggle();
    void VibroToggle();
    void SetParams() {}  // kept for the buttons wired to it; it has nothing to apply

    void onEnable() override;
    static void describe(engine::Describe<SoundVibroToggle>& d);

private:
    void SoundUpdateSprite();
    void VibroUpdateSprite();
    bool _shown = false;  // the icons are first set when the toggles are first enabled
};

}  // namespace Quorvik

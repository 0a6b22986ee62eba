#include "game/ui/SoundManager.hpp"

#include "engine/audio/Audio.hpp"

namespace Quorvik {

void SoundManager::describe(engine::Describe<SoundManager>& d) {
    d.field("ChannelOne", &SoundManager::ChannelOne)
        .field("ChannelTwo", &SoundManager::ChannelTwo)
        .field("ChannelThree", &SoundManager::ChannelThree);
}

void SoundManager::awake() {
    if (!Instance) Instance = this;
    // Every one survives loads, not only the instance.
    engine::scenes().dontDestroyOnLoad(object());
}

}  // namespace Quorvik

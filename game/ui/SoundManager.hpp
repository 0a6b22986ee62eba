// The game's sound player: three audio channels, one instance kept across scene loads. The first one
// created is the instance the game plays through; later ones (each scene may bring one) stay alive too.
#pragma once

#include "engine/scene/SceneGraph.hpp"

namespace engine {
class AudioSource;
}

namespace Quorvik {

class SoundManager : public engine::Component {
public:
    engine::Ref<engine::AudioSource> ChannelOne;
    engine::Ref<engine::AudioSource> ChannelTwo;
    engine::Ref<engine::AudioSource> ChannelThree;

    static inline engine::Ref<SoundManager> Instance;

    void awake() override;
    static void describe(engine::Describe<SoundManager>& d);
};

}  // namespace Quorvik

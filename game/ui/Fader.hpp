// The scene fader: a white screen that fades out when a scene opens and fades in before the next one
// loads. Its object carries the white image and the animator playing animations/Fader.
//
// Loads go through the fader most recently created: LoadScene stores what to load and starts the fade-in;
// the fade-in animation, once the screen is white, calls LoadSceneByAnimator, which requests the load.
#pragma once

#include "engine/scene/SceneGraph.hpp"

#include <string>

namespace engine {
class Animator;
class Image;
}  // namespace engine

namespace Quorvik {

class Fader : public engine::Component {
public:
    bool NeedFadeOut = true;  // start the scene behind an opaque white screen that fades out
    float FadeInDuration = 0.5f;
    float FadeOutDuration = 0.5f;
    float WhiteScreenDelay = 0.25f;  // how long the screen stays white before the load
    engine::Ref<engine::Image> WhiteBox;

    // Shared by every fader: what the next load is, and the fade-in of the most recently created fader.
    static inline std::string sceneNameForLoad;  // empty until a request by name
    static inline int sceneIndexForLoad = 0;
    static inline float fadeInDuration = 0.f;
    static inline float whiteScreenDelay = 0.f;
    static inline engine::Ref<engine::Animator> animator;

    // Fades in, then loads the scene of that name.
    static void LoadScene(std::string name);
    // Fades in, then loads the scene of that build index.
    static void LoadScene(int index);

    // Called by the fade-in animation once the screen is white. The request stays stored.
    void LoadSceneByAnimator();

    void awake() override;
    static void describe(engine::Describe<Fader>& d);

private:
    static void LoadScene();
};

}  // namespace Quorvik

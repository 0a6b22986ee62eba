/*
 * Pairs the game's C++ types with string names in the registry that engine::types() returns, in a
 * single pass guarded by a flag. Types attached to scene objects go in as components and plain
 * data structs as records. Audio and prop types are added by their own functions, called from the
 * same pass, and the pass ends by tying one animation event to the fader.
 */
#include "game/core/GameTypes.hpp"

#include "engine/anim/Anim.hpp"
#include "engine/audio/Audio.hpp"
#include "engine/scene/SceneGraph.hpp"
#include "game/actors/Ball.hpp"
#include "game/ball/Boost.hpp"
#include "game/ball/Hoop.hpp"
#include "game/ball/Slope.hpp"
#include "game/ball/TargetRigidbody.hpp"
#include "game/ball/TrickEffect.hpp"
#include "game/ball/WoodenChair.hpp"
#include "game/core/Boot.hpp"
#include "game/core/Game.hpp"
#include "game/core/Levels.hpp"
#include "game/core/SceneData.hpp"
#include "game/core/StaticData.hpp"
#include "game/effects/CollisionSound.hpp"
#include "game/effects/GameSounds.hpp"
#include "game/effects/Pool.hpp"
#include "game/hand/CustomFinger.hpp"
#include "game/hand/CustomHand.hpp"
#include "game/hand/DemoSceneHelper.hpp"
#include "game/hand/HandDeviceOffset.hpp"
#include "game/hint/HintGhost.hpp"
#include "game/input/Mark.hpp"
#include "game/input/PowerSlider.hpp"
#include "game/input/ScreenControll.hpp"
#include "game/input/SpawnPoint.hpp"
#include "game/integration/FennicIntegration.hpp"
#include "game/props/PropTypes.hpp"
#include "game/ui/Fader.hpp"
#include "game/ui/Knob.hpp"
#include "game/ui/LevelLabel.hpp"
#include "game/ui/TutorialHint.hpp"
#include "game/ui/SoundManager.hpp"
#include "game/ui/SoundVibroToggle.hpp"
#include "game/ui/UI.hpp"

namespace Quorvik {

void registerGameTypes() {
    // Static, so the flag outlives the call and a repeated call registers nothing twice. It is a
    // plain bool without a lock: calls must not overlap on two threads.
    static bool done = false;
    if (done) return;
    // Set before the work, so a nested call would return at once instead of starting a second
    // pass.
    done = true;
    auto& t = engine::types();
    // Data assets.
    t.record<Levels>("Levels");
    t.record<StaticData>("StaticData");
    // Core.
    t.component<Game>("Game");
    // A component, unlike StaticData: Game holds it through engine::Ref, but StaticData through a
    // plain pointer.
    t.component<SceneData>("SceneData");
    t.component<Boot>("Boot");
    t.component<DestroyStoredSettings>("DestroyStoredSettings");
    t.component<FennicIntegration>("FennicIntegration");
    // Actors.
    t.component<Ball>("Ball");
    t.component<EcsComponentsViewer>("EcsComponentsViewer");
    // Level pieces.
    t.component<SpawnPoint>("SpawnPoint");
    t.component<Pool>("Pool");
    t.component<Hoop>("Hoop");
    t.component<Mark>("Mark");
    t.component<MarkCue>("MarkCue");
    t.component<TargetRigidbody>("TargetRigidbody");
    t.component<WoodenChair>("WoodenChair");
    // Slope adds no fields or behaviour, yet is registered like the other level pieces.
    t.component<Slope>("Slope");
    t.component<Boost>("Boost");
    // Input and the throwing hand.
    t.component<ScreenControll>("ScreenControll");
    t.component<PowerSlider>("PowerSlider");
    t.component<CustomHand>("CustomHand");
    t.component<CustomFinger>("CustomFinger");
    // A record among components: this one is plain data, like the assets at the top.
    t.record<DeviceOffset>("DeviceOffset");
    t.component<HandDeviceOffset>("HandDeviceOffset");
    t.component<DemoSceneHelper>("DemoSceneHelper");
    t.component<TrickEffect>("TrickEffect");
    // UI.
    t.component<UI>("UI");
    t.component<UIAction>("UIAction");
    t.component<MenuScreen>("MenuScreen");
    t.component<GameScreen>("GameScreen");
    t.component<WinScreen>("WinScreen");
    t.component<LoseScreen>("LoseScreen");
    t.component<DebugScreen>("DebugScreen");
    t.component<LevelButton>("LevelButton");
    t.component<Knob>("Knob");
    t.component<TutorialHint>("TutorialHint");
    t.component<LevelLabel>("LevelLabel");
    t.component<HintGhost>("HintGhost");
    // The string "Fader" is used again in registerAnimationEvent below, whose callback casts to
    // Fader without a check, so both places must keep naming this type.
    t.component<Fader>("Fader");
    t.component<SoundVibroToggle>("SoundVibroToggle");
    // Sound: the manager's channels are the engine's audio sources.
    engine::registerAudioTypes();
    t.component<SoundManager>("SoundManager");
    t.component<GameSounds>("GameSounds");
    t.component<CollisionSound>("CollisionSound");
    // Level props: ragdoll figures and the small scene behaviours.
    registerPropTypes();
    // The fade-in animation calls back when the screen is white.
    engine::registerAnimationEvent("Fader", "LoadSceneByAnimator",
                                   [](engine::Component& c) { static_cast<Fader&>(c).LoadSceneByAnimator(); });
}

}  // namespace Quorvik

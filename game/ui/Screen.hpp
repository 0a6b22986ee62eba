// The screens of a level's UI: each one a scene component on the screen's own object.
#pragma once

#include "engine/ecs/Ecs.hpp"
#include "engine/scene/SceneGraph.hpp"

#include <string>
#include <vector>

namespace engine {
class Text;
class Image;
class Slider;
class CanvasGroup;
class Button;
}  // namespace engine

namespace Quorvik {

class Knob;

class Screen : public engine::Component {
public:
    engine::ecs::World* World = nullptr;  // set at level start; no screen reads it

    void Init(engine::ecs::World* world) { World = world; }
    virtual void Show() { object().setActive(true); }
    virtual void Hide() { object().setActive(false); }
};

class MenuScreen : public Screen {};
class LoseScreen : public Screen {};

class GameScreen : public Screen {
public:
    engine::Ref<engine::Text> TextBalls;
    std::vector<engine::Ref<engine::Image>> Fails;
    engine::Ref<engine::SceneObject> Tutorial;
    engine::Ref<engine::Slider> PowerSlider;
    engine::Ref<Quorvik::Knob> Knob;

    static void describe(engine::Describe<GameScreen>& d);
};

// Fades in after the win delay and fades out when hidden.
// Shows the stars of the win and their line (set on each Show from the level's runtime record).
class WinScreen : public Screen {
public:
    engine::Ref<engine::CanvasGroup> CanvasGroup;
    // Shown when the win could not be saved (the progress counts for this session only).
    engine::Ref<engine::SceneObject> SaveNote;
    engine::Ref<engine::Text> Stars;  // optional
    engine::Ref<engine::Text> Line;   // optional

    void Show() override;
    void Hide() override;
    void onDestroy() override;

    static void describe(engine::Describe<WinScreen>& d);
};

class LevelButton;

// Lists every level of the level list as a button (built once, when first enabled), numbered as the
// player counts them; each time it is shown the current level is marked and the levels not reached
// yet are shown locked.
class DebugScreen : public Screen {
public:
    engine::Ref<LevelButton> Prefab;
    engine::Ref<engine::Transform> Root;
    engine::Ref<engine::Text> Notice;  // optional: what a click on a locked level is told

    void onEnable() override;
    static void describe(engine::Describe<DebugScreen>& d);

private:
    bool _built = false;
    std::vector<engine::Ref<LevelButton>> _buttons;
};

// How a level button is shown: its number in the list, whether it is the level being played now,
// whether the player has not reached it yet (locked: it cannot be chosen).
struct LevelButtonLook {
    int Number = 0;
    bool Current = false;
    bool Locked = false;
    int Stars = 0;  // the best won there, 0 to 3
};

// Whether the level at `index` is beyond what the player has reached: further than the saved level and
// than the number of wins (each win advances one level, so replaying an early level locks nothing again).
bool LevelLocked(int index, int currentIndex, int wins);

// What a click on the locked level numbered `number` (from 1) tells the player: "Win level 4 to unlock
// level 5".
std::string UnlockNotice(int number);

class LevelButton : public engine::Component {
public:
    engine::Ref<engine::Button> Button;
    engine::Ref<engine::Text> Name;

    engine::Ref<engine::Image> Face;  // tinted by the look (optional)

    const std::string& SceneName() const { return _sceneName; }
    // Stores the scene name; the label shows it until a look is given.
    void SceneName(std::string name);
    // Shows the button as the player sees the level: "7" over its best stars, the current one marked, a
    // locked one dimmed; a click on a locked one says how to unlock it instead of loading it.
    void Look(const LevelButtonLook& look);
    const LevelButtonLook& Look() const { return _look; }

    void onEnable() override;
    void onDestroy() override;
    static void describe(engine::Describe<LevelButton>& d);

private:
    void OnClick();
    std::string _sceneName;
    LevelButtonLook _look;
    int _listener = 0;
};

}  // namespace Quorvik

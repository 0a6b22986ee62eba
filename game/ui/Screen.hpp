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
class WinScreen : public Screen {
public:
    engine::Ref<engine::CanvasGroup> CanvasGroup;

    void Show() override;
    void Hide() override;
    void onDestroy() override;

    static void describe(engine::Describe<WinScreen>& d);
};

class LevelButton;

// Lists every level of the level list as a button (built once, when first enabled).
class DebugScreen : public Screen {
public:
    engine::Ref<LevelButton> Prefab;
    engine::Ref<engine::Transform> Root;

    void onEnable() override;
    static void describe(engine::Describe<DebugScreen>& d);

private:
    bool _built = false;
};

class LevelButton : public engine::Component {
public:
    engine::Ref<engine::Button> Button;
    engine::Ref<engine::Text> Name;

    const std::string& SceneName() const { return _sceneName; }
    void SceneName(std::string name);

    void onEnable() override;
    void onDestroy() override;
    static void describe(engine::Describe<LevelButton>& d);

private:
    void OnClick();
    std::string _sceneName;
    int _listener = 0;
};

}  // namespace Quorvik

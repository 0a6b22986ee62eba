// Nothing of the game screen covers a target: every shipped level at the start of play, in four window
// shapes, with the screen bounds of every chair, hoop, slope and boost (their meshes, projected through
// the main camera), and of the landing marker where the plan's throws put it, against every UI element
// drawn with any opacity.
#include "../GameFixture.hpp"
#include "ShippedLevelList.hpp"

#include "engine/input/Input.hpp"
#include "engine/platform/PlayArea.hpp"
#include "engine/render/SceneComponents.hpp"
#include "engine/ui/Ui.hpp"
#include "engine/ui/UiTree.hpp"
#include "game/ball/Boost.hpp"
#include "game/core/Game.hpp"
#include "game/core/SceneData.hpp"
#include "game/core/StaticData.hpp"
#include "game/hint/HintPlan.hpp"
#include "game/input/ArcPreview.hpp"
#include "game/script/Script.hpp"
#include "game/ball/Hoop.hpp"
#include "game/ui/UI.hpp"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

using namespace Quorvik;
using test::shippedLevels;

namespace {

struct Shape {
    int width, height;
};
constexpr Shape kShapes[] = {{1080, 1920}, {1920, 1080}, {800, 600}, {540, 960}};
constexpr float kGameAspect = 1080.f / 1920.f;
constexpr float kSeen = 0.02f;  // an element drawn fainter than this shows nothing

// Whether the object is one the player aims at.
bool isTarget(const engine::SceneObject& o) {
    return o.compareTag("Chair") || o.compareTag("Hoop") || o.compareTag("Slope") || o.getComponent<Hoop>() ||
           o.getComponent<Boost>();
}

// The target an object belongs to: itself or the nearest parent that is one.
const engine::SceneObject* targetOf(const engine::SceneObject& o) {
    for (const engine::SceneObject* at = &o; at; at = at->parent())
        if (isTarget(*at)) return at;
    return nullptr;
}

// The screen rects (play-area pixels) of the targets' meshes, each mesh taken as its unit box, through
// the camera; a mesh wholly behind the camera adds nothing.
std::map<const engine::SceneObject*, engine::ScreenRect> targetBounds(const engine::Camera& camera, engine::Vector2 screen) {
    const engine::Transform& eye = camera.transform();
    const engine::Quaternion toView = glm::inverse(eye.rotation());
    const float tanHalf = std::tan(glm::radians(camera.fieldOfView) * 0.5f);
    const float aspect = screen.x / screen.y;
    std::map<const engine::SceneObject*, engine::ScreenRect> out;
    for (const engine::MeshRenderer* mesh : engine::scenes().findObjectsOfType<engine::MeshRenderer>()) {
        const engine::SceneObject* target = targetOf(mesh->object());
        if (!target) continue;
        const engine::Matrix4& world = mesh->transform().localToWorld();
        for (int corner = 0; corner < 8; ++corner) {
            const glm::vec4 local{corner & 1 ? 0.5f : -0.5f, corner & 2 ? 0.5f : -0.5f, corner & 4 ? 0.5f : -0.5f, 1.f};
            const engine::Vector3 view = toView * (engine::Vector3(world * local) - eye.position());
            if (view.z <= camera.nearClip) continue;
            const float x = (view.x / (view.z * tanHalf * aspect) + 1.f) * 0.5f * screen.x;
            const float y = (view.y / (view.z * tanHalf) + 1.f) * 0.5f * screen.y;
            auto [it, fresh] = out.try_emplace(target, engine::ScreenRect{x, y, 0.f, 0.f});
            engine::ScreenRect& r = it->second;
            if (fresh) continue;
            const float x0 = std::min(r.x, x), y0 = std::min(r.y, y);
            const float x1 = std::max(r.xMax(), x), y1 = std::max(r.yMax(), y);
            r = {x0, y0, x1 - x0, y1 - y0};
        }
    }
    return out;
}

// Where the landing marker stands for each throw of the level's plan (its ring is 0.36 m across each
// way), thrown on the level as it starts.
std::vector<engine::Vector3> plannedLandings(const std::string& level) {
    std::vector<engine::Vector3> out;
    const std::filesystem::path file = std::filesystem::path(QUORVIK_ASSETS_DIR) / "plans" / (level + ".json");
    std::ifstream in(file);
    std::ostringstream text;
    text << in.rdbuf();
    std::string error;
    const std::optional<Script> script = parseScript(text.str(), file.string(), error);
    const Game* game = engine::scenes().findObjectOfType<Game>();
    if (!script || !game) return out;
    const StaticData& data = *game->_static;
    const std::optional<HintPlan> plan =
        ReadHintPlan(*script, 10.f, {data.GiveUpPower, data.GiveUpPowerMin, data.GiveUpPowerMax}, file.string(), error);
    if (!plan) return out;
    for (const HintThrow& t : plan->Throws) {
        const ArcPreviewShown shown = DrawArcPreview(*game->_scene, data, HintAim(t).DirectionMultiply);
        if (shown.Landing) out.push_back(shown.Landing->Point);
    }
    HideArcPreview(*game->_scene);
    return out;
}

// A world point's screen position through the camera; nothing behind it.
std::optional<engine::Vector2> project(const engine::Camera& camera, engine::Vector3 point, engine::Vector2 screen) {
    const engine::Transform& eye = camera.transform();
    const engine::Vector3 view = glm::inverse(eye.rotation()) * (point - eye.position());
    if (view.z <= camera.nearClip) return std::nullopt;
    const float tanHalf = std::tan(glm::radians(camera.fieldOfView) * 0.5f);
    return engine::Vector2{(view.x / (view.z * tanHalf * (screen.x / screen.y)) + 1.f) * 0.5f * screen.x,
                           (view.y / (view.z * tanHalf) + 1.f) * 0.5f * screen.y};
}

struct Drawn {
    engine::ScreenRect rect;
    std::string what;
};

// What the UI draws with any opacity, full-screen backdrops left out (a transparent touch area).
std::vector<Drawn> visibleUi(engine::Vector2 screen) {
    engine::UiDrawList list;
    engine::collectUiDraws(list);
    std::vector<Drawn> out;
    for (const engine::UiDrawItem& item : list.items) {
        if (const auto* r = std::get_if<engine::UiRectDraw>(&item)) {
            if (r->color.a * r->alpha < kSeen) continue;
            if (r->rect.width >= screen.x && r->rect.height >= screen.y) continue;
            out.push_back({r->rect, r->sprite.empty() ? "a panel" : "the sprite " + r->sprite});
        } else if (const auto* t = std::get_if<engine::UiTextDraw>(&item)) {
            if (t->text.empty() || t->color.a * t->alpha < kSeen) continue;
            out.push_back({t->box, "the text \"" + t->text + "\""});
        }
    }
    return out;
}

std::string describe(const engine::ScreenRect& r) {
    std::ostringstream s;
    s << "(" << std::lround(r.x) << ", " << std::lround(r.y) << ") " << std::lround(r.width) << "x" << std::lround(r.height);
    return s.str();
}

class HudOverTargets : public ::testing::TestWithParam<std::string>, public test::GameFixture {};

TEST_P(HudOverTargets, NoVisibleElementOfTheGameScreenCoversATargetAtTheStartOfPlay) {
    load(GetParam());
    frames(2);
    UI* ui = engine::scenes().findObjectOfType<UI>();
    ASSERT_NE(ui, nullptr);
    ui->StartGame();
    frames(90);  // the opening fade and the camera have settled
    const engine::Camera* camera = engine::Camera::main();
    ASSERT_NE(camera, nullptr);
    const std::vector<engine::Vector3> landings = plannedLandings(GetParam());
    std::vector<std::pair<int, engine::ScreenRect>> markers;

    for (const Shape shape : kShapes) {
        const engine::PlayArea area = engine::fitPlayArea(shape.width, shape.height, kGameAspect);
        engine::input().setScreenSize(area.width, area.height);
        frames(1);
        const engine::Vector2 screen{float(area.width), float(area.height)};
        const std::vector<Drawn> drawn = visibleUi(screen);
        auto targets = targetBounds(*camera, screen);
        // The marker's usual places: where the plan's throws land, the ring's bounds on the screen.
        int landing = 0;
        for (const engine::Vector3 point : landings) {
            ++landing;
            float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
            for (const engine::Vector3 offset : {engine::Vector3{-0.36f, 0.f, -0.36f}, engine::Vector3{0.36f, 0.f, -0.36f},
                                                 engine::Vector3{-0.36f, 0.f, 0.36f}, engine::Vector3{0.36f, 0.f, 0.36f}}) {
                if (const auto at = project(*camera, point + offset, screen)) {
                    x0 = std::min(x0, at->x), y0 = std::min(y0, at->y), x1 = std::max(x1, at->x), y1 = std::max(y1, at->y);
                }
            }
            if (x1 >= x0) markers.push_back({landing, engine::ScreenRect{x0, y0, x1 - x0, y1 - y0}});
        }
        for (const auto& [throwNumber, bounds] : markers)
            for (const Drawn& d : drawn) {
                const engine::ScreenRect overlap = bounds.intersect(d.rect);
                EXPECT_FALSE(overlap.width > 0.f && overlap.height > 0.f)
                    << GetParam() << " in a " << shape.width << "x" << shape.height << " window: " << d.what << " at "
                    << describe(d.rect) << " covers the marker of the plan's throw " << throwNumber << " at " << describe(bounds);
            }
        markers.clear();
        ASSERT_FALSE(targets.empty()) << GetParam() << " has nothing to aim at";
        for (const auto& [target, bounds] : targets) {
            for (const Drawn& d : drawn) {
                const engine::ScreenRect overlap = bounds.intersect(d.rect);
                EXPECT_FALSE(overlap.width > 0.f && overlap.height > 0.f)
                    << GetParam() << " in a " << shape.width << "x" << shape.height << " window: " << d.what << " at "
                    << describe(d.rect) << " covers " << target->name << " at " << describe(bounds);
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(EveryShippedLevel, HudOverTargets, ::testing::ValuesIn(shippedLevels()),
                         [](const ::testing::TestParamInfo<std::string>& row) { return row.param; });

}  // namespace

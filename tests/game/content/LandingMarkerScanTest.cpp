// The landing marker against the ball: on every shipped level, a grid of pulls at two powers, each one
// previewed (the marker's colour) and then really thrown (the first collider the ball touches). Green
// must mean that the ball's first touch is a chair or a slope, red that it is not, on nearly every pull;
// and every throw of a level's plan whose ball first touches a chair or a slope must preview green (each
// throw of a plan is thrown here on the level as it starts, without the balls thrown before it).
#include "../GameFixture.hpp"
#include "ShippedLevelList.hpp"

#include "engine/physics/Physics.hpp"
#include "game/actors/Ball.hpp"
#include "game/core/Game.hpp"
#include "game/core/SceneData.hpp"
#include "game/core/StaticData.hpp"
#include "game/hint/HintPlan.hpp"
#include "game/input/ArcPreview.hpp"
#include "game/input/DirectionSystem.hpp"
#include "game/input/SpawnPoint.hpp"
#include "game/script/Script.hpp"
#include "game/ui/UI.hpp"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

using namespace Quorvik;
using test::shippedLevels;

namespace {

std::string readText(const std::filesystem::path& file) {
    std::ifstream in(file);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Remembers the first collider the thrown ball touches, solid or trigger, leaving out the thrower's own
// hand and held ball as the preview does.
class FirstTouch : public engine::Component {
public:
    const engine::Transform* Thrower = nullptr;
    bool Touched = false;
    bool OnTarget = false;
    std::string What;

    void onCollisionEnter(const engine::Collision& c) override { note(*c.collider); }
    void onTriggerEnter(engine::Collider& other) override { note(other); }

private:
    void note(const engine::Collider& other) {
        if (Touched) return;
        const engine::Transform& t = other.transform();
        if (Thrower && (&t == Thrower || t.isChildOf(*Thrower))) return;
        Touched = true;
        OnTarget = other.object().compareTag("Chair") || other.object().compareTag("Slope");
        What = other.object().name + " (" + other.object().tag + ") at " + engine::toString(transform().position());
    }
};

constexpr float kDragThreshold = 10.f;  // the UI template's dispatcher
constexpr int kFlightSteps = 400;  // 8 s of flight: longer than any arc the preview draws to a landing

// The pulls of the scan, on the game's default screen, from where a drag starts: 11 sideways (every 30
// pixels, up to 150 either side) by 14 down (every 70 pixels from 340 to 1250), at the plans' power and
// at half as much again. That spans the throws that reach the levels' targets, and their near misses.
struct Pull {
    float dx = 0.f, dy = 0.f, power = 0.f;
};
std::vector<Pull> scanGrid() {
    std::vector<Pull> pulls;
    for (const float power : {20.f, 30.f})
        for (int ix = -5; ix <= 5; ++ix)
            for (int iy = 0; iy < 14; ++iy)
                pulls.push_back({30.f * static_cast<float>(ix), -340.f - 70.f * static_cast<float>(iy), power});
    return pulls;
}

class LandingMarkerScan : public ::testing::TestWithParam<std::string>, public test::GameFixture {
protected:
    void SetUp() override {
        load(GetParam());
        frames(2);
        UI* ui = engine::scenes().findObjectOfType<UI>();
        ASSERT_NE(ui, nullptr);
        ui->StartGame();
        frames(1);
        game_ = engine::scenes().findObjectOfType<Game>();
        ASSERT_NE(game_, nullptr);
        spawn_ = game_->_scene->SpawnPointControllDirection.get();
        ASSERT_NE(spawn_, nullptr);
    }

    // What the marker says of a launch, and what the ball then does.
    struct Outcome {
        bool Green = false;
        bool Touched = false;
        bool OnTarget = false;
        std::string What;
        std::string Landing;  // where the marker stands
    };
    Outcome throwAt(engine::Vector3 velocity) {
        Outcome out;
        const ArcPreviewShown shown = DrawArcPreview(*game_->_scene, *game_->_static, velocity);
        out.Green = shown.Landing && shown.Landing->OnTarget;
        out.Landing = shown.Landing ? engine::toString(shown.Landing->Point) : std::string("nowhere");
        HideArcPreview(*game_->_scene);

        engine::SceneObject& clone = engine::scenes().instantiate(game_->_static->Ball->object(), spawn_->transform().position(),
                                                                  engine::identityRotation());
        FirstTouch& touch = clone.addComponent<FirstTouch>();
        touch.Thrower = &spawn_->transform();
        if (Ball* ball = clone.getComponent<Ball>(); ball && ball->Rigidbody) ball->Rigidbody->setVelocity(velocity);
        for (int i = 0; i < kFlightSteps && !touch.Touched && clone.transform().position().y > -20.f; ++i) fixedSteps(1);
        out.Touched = touch.Touched;
        out.OnTarget = touch.OnTarget;
        out.What = touch.What;
        // Out of the world at once (its contacts end), gone at the next frame's end.
        clone.setActive(false);
        engine::scenes().destroy(clone);
        return out;
    }

    Game* game_ = nullptr;
    SpawnPoint* spawn_ = nullptr;
};

TEST_P(LandingMarkerScan, TheMarkersColourAgreesWithTheBallsFirstTouch) {
    const engine::Vector2 screen = PlanScreen();
    const engine::Vector2 start{540.f, 1500.f};
    int agree = 0, total = 0, greenTouches = 0;
    std::ostringstream disagreements;
    for (const Pull& p : scanGrid()) {
        const Aim aim = AimFromDrag(start, start + engine::Vector2{p.dx, p.dy}, screen, p.power);
        const Outcome o = throwAt(aim.DirectionMultiply);
        ++total;
        if (o.OnTarget) ++greenTouches;
        if (o.Green == o.OnTarget) {
            ++agree;
        } else {
            disagreements << "\n  pull (" << p.dx << ", " << p.dy << ") at power " << p.power << ": marker "
                          << (o.Green ? "green" : "red") << ", ball first touches " << (o.Touched ? o.What : "nothing");
        }
    }
    RecordProperty("agreement", std::to_string(agree) + "/" + std::to_string(total));
    RecordProperty("onTarget", greenTouches);
    EXPECT_GE(agree * 100, total * 95) << GetParam() << ": the marker agrees with the ball on " << agree << " of " << total
                                       << " pulls (" << greenTouches << " first touch a chair or a slope)" << disagreements.str();
}

TEST_P(LandingMarkerScan, EveryPlannedThrowThatFirstTouchesAChairOrASlopePreviewsGreen) {
    const std::filesystem::path file = std::filesystem::path(QUORVIK_ASSETS_DIR) / "plans" / (GetParam() + ".json");
    if (!std::filesystem::exists(file)) GTEST_SKIP() << "no plan for " << GetParam();
    std::string error;
    const std::optional<Script> script = parseScript(readText(file), file.string(), error);
    ASSERT_TRUE(script) << error;
    const StaticData& data = *game_->_static;
    const std::optional<HintPlan> plan =
        ReadHintPlan(*script, kDragThreshold, {data.GiveUpPower, data.GiveUpPowerMin, data.GiveUpPowerMax}, file.string(), error);
    ASSERT_TRUE(plan) << error;
    for (std::size_t i = 0; i < plan->Throws.size(); ++i) {
        const Outcome o = throwAt(HintAim(plan->Throws[i]).DirectionMultiply);
        if (o.OnTarget) {
            EXPECT_TRUE(o.Green) << GetParam() << " throw " << i + 1 << " first touches " << o.What << "; the marker stands at " << o.Landing;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(EveryShippedLevel, LandingMarkerScan, ::testing::ValuesIn(shippedLevels()),
                         [](const ::testing::TestParamInfo<std::string>& row) { return row.param; });

}  // namespace

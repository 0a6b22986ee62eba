#include "app/Session.hpp"

#include "app/Registration.hpp"
#include "app/Script.hpp"
#include "app/TraceFile.hpp"
#include "engine/audio/Audio.hpp"
#include "engine/input/Input.hpp"
#include "engine/platform/AnalyticsStore.hpp"
#include "engine/platform/DataDir.hpp"
#include "engine/platform/Display.hpp"
#include "engine/platform/GameLoop.hpp"
#include "engine/platform/Log.hpp"
#include "engine/platform/Settings.hpp"
#include "engine/platform/Trace.hpp"
#include "engine/scene/SceneGraph.hpp"
#include "game/core/Game.hpp"
#include "game/core/RuntimeData.hpp"
#include "game/core/StaticData.hpp"
#include "game/integration/FennicIntegration.hpp"
#include "game/ui/UI.hpp"

#include <iostream>

namespace Quorvik::app {
namespace {

constexpr const char* kBootScene = "Boot";
constexpr double kHeadlessFrame = 1.0 / 60.0;

// The game cannot choose a level without its tuning data and a non-empty level list.
bool checkGameData(std::string& error) {
    try {
        const StaticData& data = engine::assets().dataAsset<StaticData>("data/StaticData");
        if (!data.Levels) {
            error = "data/StaticData.json: Levels: no level list is set";
            return false;
        }
        if (data.Levels->Scenes.empty()) {
            const std::string path = engine::assets().pathOf(data.Levels);
            error = (path.empty() ? std::string("the level list") : path + ".json") +
                    ": Scenes: the level list is empty; the game needs at least one level scene";
            return false;
        }
    } catch (const engine::LoadError& e) {
        error = e.what();
        return false;
    }
    return true;
}

Game* levelGame() {
    return engine::scenes().findObjectOfType<Game>();
}

// A script's call reaches the level's UI as its control would; before the UI exists it is skipped.
void callUi(const ScriptEvent& e) {
    Game* game = levelGame();
    UI* ui = game ? game->ui() : nullptr;
    if (!ui) {
        engine::log("script: " + e.action + " at frame " + std::to_string(e.frame) + " skipped: the level has no UI yet");
        return;
    }
    const double v = e.value.value_or(0.0);
    if (e.action == "StartGame") ui->StartGame();
    else if (e.action == "ChangeSkin") ui->ChangeSkin(static_cast<int>(v));
    else if (e.action == "ChangePower") ui->ChangePower(static_cast<float>(v));
    else if (e.action == "LoadNextLevel") ui->LoadNextLevel();
    else if (e.action == "LoadLevel") ui->LoadLevel(static_cast<int>(v));
    else if (e.action == "RestartLevel") ui->RestartLevel();
    else if (e.action == "ShowDebug") ui->ShowDebug();
}

void feedScript(const Script& script, long frame) {
    for (const ScriptEvent* e : script.at(frame)) {
        switch (e->kind) {
            case ScriptEvent::Kind::Pointer: {
                using Type = engine::PointerEvent::Type;
                const Type type = e->action == "down" ? Type::Down : e->action == "up" ? Type::Up : Type::Move;
                engine::input().pushPointer(type, e->position);
                break;
            }
            case ScriptEvent::Kind::Key: engine::input().pushKey(e->action); break;
            case ScriptEvent::Kind::Call: callUi(*e); break;
        }
    }
}

nlohmann::json endLine() {
    nlohmann::json fields;
    const engine::Scene* scene = engine::scenes().activeScene();
    fields["scene"] = scene ? nlohmann::json(scene->name()) : nlohmann::json(nullptr);
    const Game* game = levelGame();
    fields["runtime"] = game && game->runtime() ? toJson(*game->runtime()) : nlohmann::json(nullptr);
    nlohmann::json settings = nlohmann::json::object();
    for (const engine::SettingEntry& entry : engine::settings().entries())
        std::visit([&](const auto& value) { settings[entry.key] = value; }, entry.value);
    fields["settings"] = settings;
    return fields;
}

}  // namespace

int runSession(const Options& options) {
    TraceFile traceFile;
    if (options.trace && !traceFile.open(*options.trace)) {
        std::cerr << "quorvik: cannot write the trace to " << *options.trace << "\n";
        return 2;
    }
    engine::setTraceClock([] { return engine::time().frameCount(); }, [] { return engine::time().timePrecise(); });
    const int logSink = engine::addLogSink([](std::string_view line) { engine::trace("log", {{"text", line}}); });
    const int loadedListener = engine::scenes().addLoadedListener([](engine::Scene& s) { engine::trace("scene", {{"name", s.name()}}); });

    std::optional<Script> script;
    if (options.script) {
        std::string error;
        script = loadScript(*options.script, error);
        if (!script) {
            std::cerr << "quorvik: " << error << "\n";
            return 2;
        }
    }

    const std::filesystem::path dataDir = engine::resolveDataDir(options.dataDir);
    engine::openSettings(dataDir);
    engine::AnalyticsStore analytics;
    analytics.open(dataDir);
    FennicIntegration::setStore(&analytics);

    registerAllTypes();
    if (std::string error; !checkGameData(error)) {
        std::cerr << "quorvik: " << error << "\n";
        engine::removeLogSink(logSink);
        return 2;
    }
    if (options.seed) engine::random().seed(*options.seed);
    engine::input().setScreenSize(options.width, options.height);

    // Headless runs open no screen, unless a screenshot is asked for: then it renders offscreen.
    std::unique_ptr<engine::Display> display;
    if (!options.headless || options.screenshot) {
        std::string error;
        engine::DisplayOptions d;
        d.width = options.width;
        d.height = options.height;
        d.offscreen = options.headless;
        display = engine::Display::open(d, error);
        if (!display) {
            std::cerr << "quorvik: " << error << "\n";
            return 1;
        }
        if (!options.headless) engine::audio().open();
    }

    // The integration exists before the first scene, so a level opened directly still reports.
    FennicIntegration::ensureInstance();
    const std::string first = options.scene.value_or(kBootScene);
    try {
        engine::scenes().loadNow(first);
    } catch (const engine::LoadError& e) {
        std::cerr << "quorvik: " << e.what() << "\n";
        engine::removeLogSink(logSink);
        return 2;
    }

    engine::GameLoop loop;
    if (display) loop.setRenderer([&] { display->present(); });
    int exitCode = 0;
    for (long frame = 1;; ++frame) {
        if (options.frames && frame > *options.frames) break;
        engine::input().beginFrame();
        if (script) {
            if (frame == 1) feedScript(*script, 0);
            feedScript(*script, frame);
        }
        double realSeconds = kHeadlessFrame;
        if (display && !display->pollEvents(realSeconds)) break;
        loop.frame(options.headless ? kHeadlessFrame : realSeconds);
        if (!engine::scenes().lastLoadError().empty() && options.headless) {
            std::cerr << "quorvik: " << engine::scenes().lastLoadError() << "\n";
            exitCode = 2;
            break;
        }
        // Without a frame limit a headless run ends with its script.
        if (options.headless && !options.frames && (!script || frame > script->lastFrame() + 600)) break;
    }
    if (display && options.screenshot) {
        // The last frame's state, drawn once more and read back before it is presented.
        display->captureNextFrame(options.screenshot->string());
        display->present();
        std::string error;
        if (!display->captureSucceeded(&error)) {
            std::cerr << "quorvik: cannot write the screenshot " << options.screenshot->string() << ": " << error << "\n";
            if (exitCode == 0) exitCode = 1;
        }
    }

    engine::trace("end", endLine());
    engine::scenes().reset();
    engine::removeLogSink(logSink);
    engine::scenes().removeLoadedListener(loadedListener);
    FennicIntegration::setStore(nullptr);
    engine::audio().shutdown();
    return exitCode;
}

}  // namespace Quorvik::app

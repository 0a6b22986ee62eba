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
#include "engine/platform/Quit.hpp"
#include "engine/platform/ScreenCapture.hpp"
#include "engine/platform/Settings.hpp"
#include "engine/platform/Trace.hpp"
#include "engine/render/Renderer.hpp"
#include "engine/scene/SceneGraph.hpp"
#include "game/core/Game.hpp"
#include "game/core/RuntimeData.hpp"
#include "game/core/StaticData.hpp"
#include "game/integration/FennicIntegration.hpp"
#include "game/effects/GameSounds.hpp"
#include "game/minigames/MiniGameCalls.hpp"
#include "game/ui/SoundVibroToggle.hpp"
#include "game/ui/UI.hpp"

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <functional>
#include <iostream>
#include <limits>
#include <thread>
#include <utility>

namespace Quorvik::app {
namespace {

constexpr const char* kBootScene = "Boot";
constexpr double kHeadlessFrame = 1.0 / 60.0;
// The game is laid out for a phone held upright; other windows show that shape between bars.
constexpr float kPlayAspect = 1080.f / 1920.f;

// The game cannot choose a level without its tuning data and a non-empty level list.
bool checkGameData(std::string& error) {
    try {
        const StaticData& data = engine::assets().dataAsset<StaticData>("data/StaticData");
        if (!data.Levels) {
            error = "data/StaticData.json: Levels: no level list is set";
            return false;
        }
        if (data.GiveUpPowerMin > data.GiveUpPowerMax) {
            error = "data/StaticData.json: GiveUpPowerMin: the slider's least power (" + std::to_string(data.GiveUpPowerMin) +
                    ") is above its greatest, GiveUpPowerMax (" + std::to_string(data.GiveUpPowerMax) + ")";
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
    // A mini-game's operation goes to the mini-game of the loaded scene, as its button would send it.
    if (IsMiniGameCall(e.action)) {
        CallMiniGame(e.action);
        return;
    }
    Game* game = levelGame();
    UI* ui = game ? game->ui() : nullptr;
    if (!ui) {
        engine::log("script: " + e.action + " at frame " + std::to_string(e.frame) + " skipped: the level has no UI yet");
        return;
    }
    // A script's number may be any double: it reaches the game as the nearest int or float there is.
    const double v = e.value.value_or(0.0);
    const int whole = static_cast<int>(std::clamp(v, double(std::numeric_limits<int>::min()), double(std::numeric_limits<int>::max())));
    const float real = static_cast<float>(std::clamp(v, -double(std::numeric_limits<float>::max()), double(std::numeric_limits<float>::max())));
    if (e.action == "StartGame") ui->StartGame();
    else if (e.action == "ChangeSkin") ui->ChangeSkin(whole);
    else if (e.action == "ChangePower") ui->ChangePower(real);
    else if (e.action == "LoadNextLevel") ui->LoadNextLevel();
    else if (e.action == "LoadLevel") ui->LoadLevel(whole);
    else if (e.action == "RestartLevel") ui->RestartLevel();
    else if (e.action == "ShowDebug") ui->ShowDebug();
    else if (e.action == "Hint") ui->Hint();
    else if (e.action == "SoundToggle" || e.action == "VibroToggle") {
        // The switches of the menu's settings panel, pressed as their buttons would.
        SoundVibroToggle* toggle = ui->object().getComponentInChildren<SoundVibroToggle>(true);
        if (toggle && e.action == "SoundToggle") toggle->SoundToggle();
        if (toggle && e.action == "VibroToggle") toggle->VibroToggle();
    }
}

// Feeds a script to the game frame by frame. Script positions are window pixels, as a real pointer's:
// they reach the game in its play area's. Calls act on the level as its start leaves it: a call after
// StartGame in the same frame would otherwise race the start of play, which sets the power slider from
// the data folder's stored power and so overrode the script's own ChangePower in one folder and not in
// another. Such calls are made at the start of the next frame instead, before that frame's events, so a
// replay means the same in any data folder.
class ScriptFeed {
public:
    explicit ScriptFeed(const Script& script) : script_(script) {}

    void feed(long frame, const engine::PlayArea& area) {
        for (const ScriptEvent* e : std::exchange(held_, {})) callUi(*e);
        bool started = false;
        for (const ScriptEvent* e : script_.at(frame)) {
            switch (e->kind) {
                case ScriptEvent::Kind::Pointer: {
                    using Type = engine::PointerEvent::Type;
                    const Type type = e->action == "down" ? Type::Down : e->action == "up" ? Type::Up : Type::Move;
                    engine::input().pushPointer(type, area.toArea(e->position));
                    break;
                }
                case ScriptEvent::Kind::Key: engine::input().pushKey(e->action); break;
                case ScriptEvent::Kind::Call:
                    if (started) {
                        held_.push_back(e);
                        break;
                    }
                    callUi(*e);
                    started = e->action == "StartGame";
                    break;
            }
        }
    }

private:
    const Script& script_;
    std::vector<const ScriptEvent*> held_;
};

nlohmann::json endLine() {
    nlohmann::json fields;
    const engine::Scene* scene = engine::scenes().activeScene();
    fields["scene"] = scene ? nlohmann::json(scene->name()) : nlohmann::json(nullptr);
    const Game* game = levelGame();
    fields["runtime"] = game && game->runtime() ? toJson(*game->runtime()) : nlohmann::json(nullptr);
    // The stars of the level's win (0: not won in this run).
    fields["stars"] = game && game->runtime() ? game->runtime()->Stars : 0;
    nlohmann::json settings = nlohmann::json::object();
    for (const engine::SettingEntry& entry : engine::settings().entries())
        std::visit([&](const auto& value) { settings[entry.key] = value; }, entry.value);
    fields["settings"] = settings;
    return fields;
}

// Captures the game asked for during the frame (a screenshot key): the frame is drawn once more and read
// back. A headless run opens an offscreen screen for it the first time, as --screenshot does.
void writeScreenCaptures(const Options& options, engine::Display*& display, std::unique_ptr<engine::Display>& offscreen) {
    const std::vector<std::string> paths = engine::takeScreenCaptureRequests();
    if (paths.empty()) return;
    if (!display) {
        std::string error;
        engine::DisplayOptions d;
        d.width = options.width;
        d.height = options.height;
        d.offscreen = true;
        offscreen = engine::Display::open(d, error);
        if (!offscreen) {
            for (const std::string& path : paths) engine::log("Screenshot " + path + " not written: " + error);
            return;
        }
        display = offscreen.get();
    }
    for (const std::string& path : paths) {
        display->captureNextFrame(path);
        display->present();
        if (std::string error; !display->captureSucceeded(&error)) engine::log("Screenshot " + path + " not written: " + error);
    }
}

// The frame loop of a session from frame `first` on: the script's events, one frame, the load-error
// check, the stop rules. Returns the exit code; `afterFrame` (when set) ends the run early by returning false.
int runFrames(const Options& options, const Script* script, engine::Display* display,
              const std::function<bool(long)>& afterFrame, long& framesPlayed, std::string& error, long first = 1) {
    engine::GameLoop loop;
    if (display) loop.setRenderer([&] { display->present(); });
    std::unique_ptr<engine::Display> offscreen;  // opened for the first screenshot of a headless run
    std::optional<ScriptFeed> feed;
    if (script) feed.emplace(*script);
    int exitCode = 0;
    for (long frame = first;; ++frame) {
        if (options.frames && frame > *options.frames) break;
        engine::input().beginFrame();
        if (feed) {
            const engine::PlayArea area =
                display ? display->playArea() : engine::fitPlayArea(options.width, options.height, kPlayAspect);
            if (frame == 1) feed->feed(0, area);
            feed->feed(frame, area);
        }
        double realSeconds = kHeadlessFrame;
        if (display && !display->pollEvents(realSeconds)) break;
        if (display) engine::audio().poll();
        loop.frame(options.headless ? kHeadlessFrame : realSeconds);
        writeScreenCaptures(options, display, offscreen);
        framesPlayed = frame;
        if (!engine::scenes().lastLoadError().empty() && options.headless) {
            error = engine::scenes().lastLoadError();
            exitCode = 2;
            break;
        }
        if (afterFrame && !afterFrame(frame)) break;
        // A quit asked for during the frame ends the run after it, as closing the window does.
        if (engine::quitRequested()) break;
        // Without a frame limit a headless run ends with its script.
        if (options.headless && !options.frames && (!script || frame > script->lastFrame() + 600)) break;
    }
    return exitCode;
}

// The first scene of a session, with the publisher integration made before it so that a level opened
// directly still reports. A name the build does not list is answered with the names a player may choose.
bool loadFirstScene(const std::string& name, std::string& error) {
    FennicIntegration::ensureInstance();
    try {
        engine::scenes().loadNow(name);
    } catch (const engine::LoadError& e) {
        error = e.what();
        const std::vector<std::string>& known = engine::scenes().buildScenes();
        if (std::find(known.begin(), known.end(), name) == known.end()) {
            error = "no scene \"" + name + "\" (" + error + "); the scenes are:";
            for (const std::string& scene : engine::scenes().offeredScenes()) error += " " + scene;
        }
        return false;
    }
    // A scene opened on its own (a mini-game, say) still clicks and plays music; the boot scene brings
    // the manager itself, and a level makes sure of it as it starts.
    GameSounds::EnsureManager();
    return true;
}

// A screenshot is written after the last frame: a path that cannot be written is refused before the first.
bool checkScreenshotPath(const std::filesystem::path& path, std::string& error) {
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::path folder = path.has_parent_path() ? path.parent_path() : fs::path(".");
    if (fs::is_directory(path, ec)) {
        error = "--screenshot " + path.string() + ": that is a folder, not a file";
        return false;
    }
    if (!fs::is_directory(folder, ec)) {
        error = "--screenshot " + path.string() + ": the folder " + folder.string() + " does not exist";
        return false;
    }
    if (::access(folder.c_str(), W_OK) != 0 || (fs::exists(path, ec) && ::access(path.c_str(), W_OK) != 0)) {
        error = "--screenshot " + path.string() + ": not writable";
        return false;
    }
    return true;
}

// A window needs a display; without one the game says so instead of running unseen. An explicit
// SDL_VIDEODRIVER (offscreen, for instance) is the user's own choice.
bool hasDisplay() {
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"})
        if (const char* value = std::getenv(name); value && *value) return true;
    return false;
}

}  // namespace

namespace {

// Opens the settings and analytics stores, on a thread of their own when asked to; finish() (or the
// destructor, on an early way out) waits for them and passes on what the opening threw.
class StoreOpening {
public:
    StoreOpening(const std::filesystem::path& dataDir, engine::AnalyticsStore& analytics, bool inBackground)
        : dataDir_(dataDir), analytics_(analytics) {
        if (inBackground) {
            thread_ = std::thread([this] { open(); });
        } else {
            open();
        }
    }
    ~StoreOpening() {
        if (thread_.joinable()) thread_.join();
    }
    StoreOpening(const StoreOpening&) = delete;
    StoreOpening& operator=(const StoreOpening&) = delete;

    void finish() {
        if (thread_.joinable()) thread_.join();
        if (failure_) std::rethrow_exception(std::exchange(failure_, nullptr));
    }

private:
    void open() {
        try {
            engine::openSettings(dataDir_);
            analytics_.open(dataDir_);
        } catch (...) {
            failure_ = std::current_exception();
        }
    }

    std::filesystem::path dataDir_;
    engine::AnalyticsStore& analytics_;
    std::exception_ptr failure_;
    std::thread thread_;
};

// A session with everything but its screen: the screen is opened into `display`, which the caller
// closes (or leaves to the process's end).
int playSession(const Options& options, std::unique_ptr<engine::Display>& display) {
    engine::setDebugToStderr(options.verbose);
    if (!options.headless && !hasDisplay()) {
        std::cerr << "quorvik: no display to open the window on (DISPLAY and WAYLAND_DISPLAY are unset); "
                     "run with --headless to play without a window\n";
        return 1;
    }
    if (std::string error; options.screenshot && !checkScreenshotPath(*options.screenshot, error)) {
        std::cerr << "quorvik: " << error << "\n";
        return 2;
    }
    TraceFile traceFile;
    if (options.trace && !traceFile.open(*options.trace)) {
        std::cerr << "quorvik: cannot write the trace to " << *options.trace << "\n";
        return 2;
    }
    engine::setTraceClock([] { return engine::time().frameCount(); }, [] { return engine::time().timePrecise(); });
    engine::clearQuitRequest();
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
    engine::AnalyticsStore analytics;
    // The player's stores open on a thread while the window opens (the GL driver takes a while to load,
    // and a first start creates both files), then the session waits for them before the first scene.
    // Nothing else touches the stores or logs until then. Headless runs open them in turn.
    StoreOpening stores(dataDir, analytics, !options.headless);

    registerAllTypes();
    if (std::string error; !checkGameData(error)) {
        std::cerr << "quorvik: " << error << "\n";
        engine::removeLogSink(logSink);
        return 2;
    }
    if (options.seed) engine::random().seed(*options.seed);
    const engine::PlayArea area = engine::fitPlayArea(options.width, options.height, kPlayAspect);
    engine::input().setScreenSize(area.width, area.height);

    // Headless runs open no screen, unless a screenshot is asked for: then it renders offscreen.
    if (!options.headless || options.screenshot) {
        std::string error;
        engine::DisplayOptions d;
        d.width = options.width;
        d.height = options.height;
        d.offscreen = options.headless;
        d.playAspect = kPlayAspect;
        // The next start links the shaders from what this one compiled.
        d.programCache = dataDir / "shaders";
        display = engine::Display::open(d, error);
        if (!display) {
            std::cerr << "quorvik: " << error << "\n";
            return 1;
        }
        // The sound device answers slowly without a sound card: it opens on a thread meanwhile, and the
        // frame loop finishes it (sounds asked for before then are kept for it).
        if (!options.headless) engine::audio().openInBackground();
    }

    stores.finish();
    FennicIntegration::setStore(&analytics);

    // The integration exists before the first scene, so a level opened directly still reports.
    if (std::string error; !loadFirstScene(options.scene.value_or(kBootScene), error)) {
        std::cerr << "quorvik: " << error << "\n";
        engine::removeLogSink(logSink);
        return 2;
    }

    long framesPlayed = 0;
    std::string loopError;
    int exitCode = runFrames(options, script ? &*script : nullptr, display.get(), {}, framesPlayed, loopError);
    if (!loopError.empty()) std::cerr << "quorvik: " << loopError << "\n";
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

    if (display && options.verbose) {
        std::cerr << "quorvik: render, last frame: " << engine::describe(display->lastFrameStats()) << "\n"
                  << "quorvik: render, busiest frame: " << engine::describe(display->busiestFrameStats()) << "\n";
    }
    engine::trace("end", endLine());
    engine::scenes().reset();
    engine::removeLogSink(logSink);
    engine::scenes().removeLoadedListener(loadedListener);
    FennicIntegration::setStore(nullptr);
    return exitCode;
}

// The end of a windowed game: the player's data is stored and closed, so the process leaves at once,
// without taking the sound device, the GL driver and the window down piece by piece (with a software
// rasteriser that is its threads, its memory and a driver's worth of destructors) only for the system
// to reclaim them anyway.
[[noreturn]] void leaveWithWindowOpen(int exitCode) {
    engine::openSettingsInMemory();  // closes the settings file (its log copied back, its copier joined)
    std::cout.flush();
    std::cerr.flush();
    std::fflush(nullptr);
    std::_Exit(exitCode);
}

}  // namespace

int runSession(const Options& options) {
    std::unique_ptr<engine::Display> display;
    // On every other way out the sound device closes before the screen does: an open still under way on
    // its thread must be done before SDL's video is shut down.
    struct CloseAudio {
        ~CloseAudio() { engine::audio().shutdown(); }
    } closeAudio;
    const int exitCode = playSession(options, display);
    if (display && !options.headless) leaveWithWindowOpen(exitCode);
    return exitCode;
}

struct HeadlessPlay::Impl {
    PlayRecord record;
    std::function<void(const nlohmann::json&)> onTrace;
    bool keep = true;
    int logSink = -1;
    int loadedListener = -1;
    bool open = false;      // set up, and not finished
    bool loaded = false;    // the scene loaded and no frame failed since
    glm::ivec2 screen{1080, 1920};
};

HeadlessPlay::HeadlessPlay(const std::string& scene, std::optional<std::uint64_t> seed, int width, int height)
    : impl_(std::make_unique<Impl>()) {
    Impl& p = *impl_;
    p.open = true;
    engine::setTraceSink([&p](const nlohmann::json& line) {
        if (p.onTrace) p.onTrace(line);
        if (p.keep) p.record.trace.push_back(line);
    });
    engine::setTraceClock([] { return engine::time().frameCount(); }, [] { return engine::time().timePrecise(); });
    engine::clearQuitRequest();
    p.logSink = engine::addLogSink([](std::string_view line) { engine::trace("log", {{"text", line}}); });
    p.loadedListener = engine::scenes().addLoadedListener([](engine::Scene& s) { engine::trace("scene", {{"name", s.name()}}); });

    // A fresh player: settings in memory, no analytics table (the integration still traces its events).
    engine::openSettingsInMemory();
    FennicIntegration::setStore(nullptr);
    registerAllTypes();
    if (!checkGameData(p.record.error)) {
        p.record.exitCode = 2;
        return;
    }
    if (seed) engine::random().seed(*seed);
    const engine::PlayArea area = engine::fitPlayArea(width, height, kPlayAspect);
    engine::input().setScreenSize(area.width, area.height);
    p.screen = {width, height};
    if (!loadFirstScene(scene, p.record.error)) {
        p.record.exitCode = 2;
        return;
    }
    p.loaded = true;
}

HeadlessPlay::~HeadlessPlay() {
    if (impl_ && impl_->open) finish();
}

bool HeadlessPlay::running() const { return impl_->open && impl_->loaded; }
long HeadlessPlay::frames() const { return impl_->record.frames; }
const PlayRecord& HeadlessPlay::record() const { return impl_->record; }

void HeadlessPlay::traceTo(std::function<void(const nlohmann::json&)> onTrace, bool keep) {
    impl_->onTrace = std::move(onTrace);
    impl_->keep = keep;
}

void HeadlessPlay::play(const Script& script, std::optional<long> lastFrame, const std::function<bool(long)>& afterFrame) {
    Impl& p = *impl_;
    if (!running()) return;
    Options options;
    options.headless = true;
    options.frames = lastFrame;
    options.width = p.screen.x;
    options.height = p.screen.y;
    const int exitCode = runFrames(options, &script, nullptr, afterFrame, p.record.frames, p.record.error, p.record.frames + 1);
    if (exitCode != 0) {
        p.record.exitCode = exitCode;
        p.loaded = false;
    }
}

PlayRecord HeadlessPlay::finish() {
    Impl& p = *impl_;
    if (!p.open) return p.record;
    // As a session: a play that got as far as its first frame ends with the end line.
    if (p.loaded || p.record.frames > 0) engine::trace("end", endLine());
    engine::scenes().reset();
    engine::removeLogSink(p.logSink);
    engine::scenes().removeLoadedListener(p.loadedListener);
    engine::setTraceSink(nullptr);
    p.open = false;
    return std::move(p.record);
}

PlayRecord playInMemory(const PlayRequest& request) {
    HeadlessPlay play(request.scene, request.seed, request.width, request.height);
    play.traceTo(request.onTrace, request.keepTrace);
    play.play(request.script, request.frames, request.afterFrame);
    return play.finish();
}

}  // namespace Quorvik::app

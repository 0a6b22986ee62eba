#include "app/BotPlay.hpp"

#include "app/ForkPool.hpp"
#include "app/Session.hpp"
#include "engine/physics/Physics.hpp"
#include "engine/platform/Log.hpp"
#include "engine/scene/SceneGraph.hpp"
#include "game/actors/Ball.hpp"
#include "game/ball/BallFallSystem.hpp"
#include "game/ball/TargetRigidbody.hpp"
#include "game/core/Game.hpp"
#include "game/core/RuntimeData.hpp"
#include "game/core/SceneData.hpp"
#include "game/core/StaticData.hpp"
#include "game/input/SpawnPoint.hpp"
#include "game/effects/Haptic.hpp"
#include "game/ui/Fader.hpp"
#include "engine/anim/Tween.hpp"
#include "engine/input/Input.hpp"
#include "engine/physics/Physics2D.hpp"
#include "engine/platform/Quit.hpp"
#include "engine/scene/Random.hpp"
#include "engine/scene/Time.hpp"

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <type_traits>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <iostream>

namespace Quorvik::app {
namespace {

nlohmann::json point(engine::Vector3 p) { return nlohmann::json::array({p.x, p.y, p.z}); }

engine::Vector3 readPoint(const nlohmann::json& j) {
    if (!j.is_array() || j.size() != 3) return engine::Vector3{0.f};
    return {j[0].get<float>(), j[1].get<float>(), j[2].get<float>()};
}

// Where a throw can usefully come down: the top of every chair and slope collider (a ball rests its
// bottom there, so a little above) and every chain target's own point.
// A collider wholly at or below the kill height (the arc preview's catch plane) holds nothing a ball could
// score on: a ball there is already removed. It is no part of the level's reach.
bool belowKillHeight(const engine::Collider& collider) { return collider.bounds().max().y <= kKillHeight + 1e-3f; }

std::vector<engine::Vector3> aimPoints() {
    constexpr float kAbove = 0.3f;
    std::vector<engine::Vector3> points;
    auto add = [&](engine::Vector3 p) {
        for (const engine::Vector3& q : points)
            if (glm::length(p - q) < 0.2f) return;
        points.push_back(p);
    };
    for (const TargetRigidbody* target : engine::scenes().findObjectsOfType<TargetRigidbody>())
        add(target->transform().position() + engine::Vector3{0.f, kAbove, 0.f});
    for (const engine::Collider* collider : engine::scenes().findObjectsOfType<engine::Collider>()) {
        const engine::SceneObject& object = collider->object();
        if (collider->isTrigger() || !(object.compareTag("Chair") || object.compareTag("Slope"))) continue;
        const engine::Bounds b = collider->bounds();
        add({b.center.x, b.max().y + kAbove, b.center.z});
    }
    return points;
}

}  // namespace

const char* toString(LevelKind kind) { return kind == LevelKind::Hoop ? "hoop" : "loop"; }

nlohmann::json Outcome::toJson() const {
    nlohmann::json points = nlohmann::json::array(), boxes = nlohmann::json::array();
    for (const engine::Vector3& p : aims) points.push_back(point(p));
    for (const Box& b : reach) boxes.push_back({point(b.min), point(b.max)});
    return {{"ok", ok},
            {"error", error},
            {"kind", toString(kind)},
            {"goal", goal},
            {"timeScale", timeScale},
            {"win", win},
            {"lose", lose},
            {"winTime", winTime},
            {"launches", launches},
            {"removes", removes},
            {"gone", gone},
            {"maxCount", maxCount},
            {"endCount", endCount},
            {"spoiled", spoiled},
            {"frames", frames},
            {"spawn", point(spawn)},
            {"aims", points},
            {"reach", boxes},
            {"ballDrag", ballDrag}};
}

Outcome Outcome::fromJson(const nlohmann::json& j) {
    Outcome o;
    o.ok = j.value("ok", false);
    o.error = j.value("error", std::string());
    o.kind = j.value("kind", std::string("loop")) == "hoop" ? LevelKind::Hoop : LevelKind::Loop;
    o.goal = j.value("goal", 0);
    o.timeScale = j.value("timeScale", 1.f);
    o.win = j.value("win", false);
    o.lose = j.value("lose", false);
    o.winTime = j.value("winTime", 0.0);
    o.launches = j.value("launches", 0);
    o.removes = j.value("removes", 0);
    o.gone = j.value("gone", 0);
    o.maxCount = j.value("maxCount", 0);
    o.endCount = j.value("endCount", 0);
    o.spoiled = j.value("spoiled", false);
    o.frames = j.value("frames", 0L);
    if (j.contains("spawn")) o.spawn = readPoint(j["spawn"]);
    if (j.contains("aims") && j["aims"].is_array())
        for (const nlohmann::json& p : j["aims"]) o.aims.push_back(readPoint(p));
    if (j.contains("reach") && j["reach"].is_array())
        for (const nlohmann::json& b : j["reach"])
            if (b.is_array() && b.size() == 2) o.reach.push_back({readPoint(b[0]), readPoint(b[1])});
    o.ballDrag = j.value("ballDrag", 0.f);
    return o;
}

namespace {

// The box every collider of the level lies in (balls apart), a little larger: a ball below it, or
// outside it across and moving further out, can touch nothing again (only gravity acts out there).
struct Reach {
    engine::Vector3 min{0.f}, max{0.f};
    bool set = false;

    static Reach ofLevel() {
        constexpr float kMargin = 1.f;
        Reach r;
        for (const engine::Collider* collider : engine::scenes().findObjectsOfType<engine::Collider>()) {
            if (collider->object().getComponent<Ball>() || belowKillHeight(*collider)) continue;
            const engine::Bounds b = collider->bounds();
            r.min = r.set ? glm::min(r.min, b.min()) : b.min();
            r.max = r.set ? glm::max(r.max, b.max()) : b.max();
            r.set = true;
        }
        r.min -= engine::Vector3{kMargin};
        r.max += engine::Vector3{kMargin};
        return r;
    }

    bool lost(engine::Vector3 p, engine::Vector3 v) const {
        if (!set) return false;
        if (p.y < min.y) return true;
        return (p.x < min.x && v.x <= 0.f) || (p.x > max.x && v.x >= 0.f) || (p.z < min.z && v.z <= 0.f) || (p.z > max.z && v.z >= 0.f);
    }
};

// The box of every collider of the level (balls apart), grown by a ball's radius and a margin.
std::vector<Box> colliderBoxes() {
    constexpr float kGrow = 0.5f;
    std::vector<Box> boxes;
    for (const engine::Collider* collider : engine::scenes().findObjectsOfType<engine::Collider>()) {
        if (collider->object().getComponent<Ball>() || belowKillHeight(*collider)) continue;
        const engine::Bounds b = collider->bounds();
        boxes.push_back({b.min() - engine::Vector3{kGrow}, b.max() + engine::Vector3{kGrow}});
    }
    return boxes;
}

// Thrown balls still in play: active, playable, moving under physics and not lost.
int ballsInPlay(const std::vector<engine::Ref<Ball>>& balls, const Reach& reach) {
    int n = 0;
    for (const engine::Ref<Ball>& ref : balls) {
        const Ball* ball = ref.get();
        const engine::Rigidbody* body = ball ? ball->Rigidbody.get() : nullptr;
        if (!ball || !ball->_playable || !ball->object().activeInHierarchy() || !body || body->isKinematic()) continue;
        if (!reach.lost(ball->transform().position(), body->velocity())) ++n;
    }
    return n;
}

// Watches one attempt's play: the trace lines and, after every frame, the level's records.
class AttemptWatch {
public:
    explicit AttemptWatch(const Attempt& attempt)
        : attempt_(attempt), lastRelease_(attempt.throws.empty() ? kBotStartFrame : releaseFrame(attempt.throws.back().frame)) {}

    // The frame limit: the watcher normally ends the play well before.
    long lastFrame() const { return lastRelease_ + static_cast<long>(attempt_.maxSettleSeconds * 60.0) + 60; }

    void onTrace(const nlohmann::json& line) {
        const std::string type = line.value("type", std::string());
        if (type == "launch") ++out_.launches;
        else if (type == "remove") ++out_.removes;
        else if (type == "hop") lastHop_ = line.value("time", 0.0);
        else if (type == "state") {
            const std::string state = line.value("state", std::string());
            if (state == "Win" && !out_.win) out_.win = true, out_.winTime = line.value("time", 0.0);
            if (state == "Lose") out_.lose = true;
        }
    }

    // False ends the play.
    bool afterFrame(long frame) {
        const double now = engine::time().timePrecise();
        if (frame == lastRelease_) releaseTime_ = now;
        // Looked up once: the level stays loaded for the whole play (a reload would clear the handle).
        if (!game_) {
            game_ = engine::scenes().findObjectOfType<Game>();
            reach_ = Reach::ofLevel();
        }
        const Game* game = game_.get();
        const RuntimeData* runtime = game ? game->runtime() : nullptr;
        const SceneData* scene = game ? game->_scene.get() : nullptr;
        if (attempt_.survey && scene && !surveyed_) {
            surveyed_ = true;
            if (const SpawnPoint* spawn = scene->SpawnPointControllDirection.get()) out_.spawn = spawn->transform().position();
            out_.aims = aimPoints();
            out_.reach = colliderBoxes();
            if (game->_static && game->_static->Ball && game->_static->Ball->Rigidbody) out_.ballDrag = game->_static->Ball->Rigidbody->drag();
        }
        if (scene) {
            out_.kind = scene->Hoop > 0 ? LevelKind::Hoop : LevelKind::Loop;
            out_.goal = scene->Hoop > 0 ? scene->Hoop : scene->BallsCountToWin;
        }
        out_.timeScale = engine::time().timeScale();
        if (runtime) {
            out_.endCount = out_.kind == LevelKind::Hoop ? runtime->Hoop : runtime->ChairCount;
            out_.maxCount = std::max(out_.maxCount, out_.endCount);
            if (out_.kind == LevelKind::Hoop && out_.goal > 0 && runtime->Hoop > out_.goal) out_.spoiled = true;
        }
        if (out_.win || out_.lose || out_.spoiled) return false;
        // The count has reached the goal: the game declares the win at its next check (a moment later,
        // see BallCountSystem), whatever the balls do meanwhile. A hoop hides the ball that goes through
        // it, so the last ball of a hoop level is "gone" before its win: the play goes on to that win.
        if (winDue(runtime, scene)) return true;
        if (releaseTime_ < 0.0) return true;
        const double since = now - releaseTime_;
        // Every ball is gone or out of reach (a throw launches 0.1 s after its release): nothing more can
        // count, once the frame after has shown it too (a ball's last pass may be counted a frame later).
        if (since > 0.3 && out_.launches > 0 && (frame % 2 == 0 || out_.launches == out_.removes)) {
            // The balls are looked up again only when one was launched since.
            if (ballsSeen_ != out_.launches) {
                balls_.clear();
                for (Ball* ball : engine::scenes().findObjectsOfType<Ball>()) balls_.emplace_back(ball);
                ballsSeen_ = out_.launches;
            }
            if (out_.launches == out_.removes || ballsInPlay(balls_, reach_) == 0) {
                if (goneSeen_ >= 0 && frame > goneSeen_) {
                    out_.gone = out_.launches;
                    return false;
                }
                if (goneSeen_ < 0) goneSeen_ = frame;
            } else {
                goneSeen_ = -1;
            }
        }
        if (since > 1.0 && out_.launches == 0) return false;
        double settle = attempt_.settleSeconds;
        if (out_.kind == LevelKind::Hoop && lastHop_ >= 0.0) settle = std::max(settle, lastHop_ + attempt_.hopExtension - releaseTime_);
        return since < std::min(settle, attempt_.maxSettleSeconds);
    }

    // The game's own win check (BallCountSystem) would declare a win now.
    static bool winDue(const RuntimeData* runtime, const SceneData* scene) {
        if (!runtime || !scene || runtime->GameState != GameState::Play) return false;
        if (scene->Hoop >= 1) return runtime->Hoop == scene->Hoop;
        return runtime->ChairCount >= scene->BallsCountToWin;
    }

    Outcome outcome(const PlayRecord& record) {
        Outcome out = out_;
        out.frames = record.frames;
        if (out.gone == 0) out.gone = out.removes;
        out.ok = record.exitCode == 0;
        if (!out.ok) out.error = record.error.empty() ? "the play of " + attempt_.level + " failed" : record.error;
        return out;
    }

private:
    const Attempt& attempt_;
    long lastRelease_;
    Outcome out_;
    double releaseTime_ = -1.0;  // game seconds at the last release, once it happened
    double lastHop_ = -1.0;
    bool surveyed_ = false;
    engine::Ref<Game> game_;
    Reach reach_;
    std::vector<engine::Ref<Ball>> balls_;
    int ballsSeen_ = -1;
    long goneSeen_ = -1;  // the frame every ball was first seen gone (-1: not, or not since)
};

// Plays on in an open play (loaded, possibly some frames in) with the attempt's throws, and finishes it.
// Every trace line from here on also goes to `trace` when one is given.
Outcome playOn(HeadlessPlay& play, const Attempt& attempt, std::vector<nlohmann::json>* trace = nullptr) {
    AttemptWatch watch(attempt);
    play.traceTo(
        [&](const nlohmann::json& line) {
            watch.onTrace(line);
            if (trace) trace->push_back(line);
        },
        false);
    play.play(throwScript(attempt.throws), watch.lastFrame(), [&](long frame) { return watch.afterFrame(frame); });
    return watch.outcome(play.finish());
}

}  // namespace

// What a play changes in the process beyond its scenes (which the end of the play unloads): the game's
// clock, its random stream, the pointer, the physics worlds, the tweens, the service registry and the
// game's own statics, as this process had them before its first play.
struct PlayWorker::Fresh {
    engine::Random random = engine::random();
    engine::Time time = engine::time();
    engine::Services services = engine::services();
    std::string faderScene = Fader::sceneNameForLoad;
    int faderIndex = Fader::sceneIndexForLoad;
    float faderFadeIn = Fader::fadeInDuration;
    float faderWhiteDelay = Fader::whiteScreenDelay;
    engine::Ref<engine::Animator> faderAnimator = Fader::animator;
    bool hapticOn = Haptic::IsOn;

    void restore() const {
        engine::tweens().clear();
        engine::physics().reset();
        engine::physics2d().reset();
        // The pointer's frame serial keeps counting, so nothing takes the fresh pointer for a frame it saw.
        engine::input().reset();
        engine::random() = random;
        engine::time() = time;
        engine::services() = services;
        Fader::sceneNameForLoad = faderScene;
        Fader::sceneIndexForLoad = faderIndex;
        Fader::fadeInDuration = faderFadeIn;
        Fader::whiteScreenDelay = faderWhiteDelay;
        Fader::animator = faderAnimator;
        Haptic::IsOn = hapticOn;
        engine::clearQuitRequest();
    }
};

PlayWorker::PlayWorker() : fresh_(std::make_unique<Fresh>()) {}
PlayWorker::~PlayWorker() = default;

Outcome PlayWorker::play(const Attempt& attempt, std::vector<nlohmann::json>* trace) {
    if (played_) fresh_->restore();
    played_ = true;
    engine::setLogToStderr(false);
    HeadlessPlay play(attempt.level);
    // The frames before any script event, as every play of the level has them; the watch starts after.
    play.traceTo(trace ? std::function<void(const nlohmann::json&)>([trace](const nlohmann::json& line) { trace->push_back(line); })
                       : std::function<void(const nlohmann::json&)>(),
                 false);
    play.play(Script{}, kBotStartFrame - 1);
    if (!play.running()) {
        Outcome failed;
        failed.error = play.record().error.empty() ? "the level " + attempt.level + " could not be played" : play.record().error;
        play.finish();
        return failed;
    }
    return playOn(play, attempt, trace);
}

Outcome playAttempt(const Attempt& attempt) {
    engine::setLogToStderr(false);
    HeadlessPlay play(attempt.level);
    return playOn(play, attempt);
}

namespace {

// An attempt as a worker's request. Numbers go as their bits, so the worker plays exactly the throws asked.
template <class F>
auto bitsOf(F value) {
    return std::bit_cast<std::conditional_t<sizeof(F) == 4, std::uint32_t, std::uint64_t>>(value);
}
template <class F>
F fromBits(const nlohmann::json& j) {
    return std::bit_cast<F>(j.get<std::conditional_t<sizeof(F) == 4, std::uint32_t, std::uint64_t>>());
}

std::string requestOf(const Attempt& a) {
    nlohmann::json throws = nlohmann::json::array();
    for (const TimedThrow& t : a.throws) throws.push_back({bitsOf(t.aim.dx), bitsOf(t.aim.dy), bitsOf(t.aim.power), t.frame});
    return nlohmann::json{{"level", a.level},
                          {"throws", throws},
                          {"settle", bitsOf(a.settleSeconds)},
                          {"hop", bitsOf(a.hopExtension)},
                          {"maxSettle", bitsOf(a.maxSettleSeconds)},
                          {"survey", a.survey}}
        .dump();
}

Attempt attemptOf(const std::string& request) {
    const nlohmann::json j = nlohmann::json::parse(request);
    Attempt a;
    a.level = j.at("level").get<std::string>();
    for (const nlohmann::json& t : j.at("throws"))
        a.throws.push_back({{fromBits<float>(t.at(0)), fromBits<float>(t.at(1)), fromBits<float>(t.at(2))}, t.at(3).get<long>()});
    a.settleSeconds = fromBits<double>(j.at("settle"));
    a.hopExtension = fromBits<double>(j.at("hop"));
    a.maxSettleSeconds = fromBits<double>(j.at("maxSettle"));
    a.survey = j.at("survey").get<bool>();
    return a;
}

}  // namespace

AttemptPlayers::AttemptPlayers(int jobs)
    : pool_(std::make_unique<WorkerPool>(jobs, [worker = std::shared_ptr<PlayWorker>()](const std::string& request) mutable {
          // Made in the worker at its first play: its plays start from the state it was forked with.
          if (!worker) worker = std::make_shared<PlayWorker>();
          return worker->play(attemptOf(request)).toJson().dump();
      })) {}

AttemptPlayers::~AttemptPlayers() = default;

void AttemptPlayers::shareJobsWith(std::function<int()> othersRunning) { pool_->shareJobsWith(std::move(othersRunning)); }

std::vector<Outcome> AttemptPlayers::play(const std::vector<Attempt>& attempts, const std::function<void(size_t)>& progress) {
    std::vector<std::string> requests;
    for (const Attempt& a : attempts) requests.push_back(requestOf(a));
    const std::vector<ForkResult> results = pool_->run(requests, progress);
    std::vector<Outcome> outcomes(attempts.size());
    for (size_t i = 0; i < attempts.size(); ++i) {
        const nlohmann::json j = results[i].ok ? nlohmann::json::parse(results[i].text, nullptr, false) : nlohmann::json();
        if (j.is_object()) {
            outcomes[i] = Outcome::fromJson(j);
        } else {
            outcomes[i].error = results[i].ok ? "the worker playing " + attempts[i].level + " stopped without an answer" : results[i].error;
        }
    }
    return outcomes;
}

std::vector<Outcome> playAttempts(const std::vector<Attempt>& attempts, int jobs, const std::function<void(size_t)>& progress) {
    return AttemptPlayers(jobs).play(attempts, progress);
}

}  // namespace Quorvik::app

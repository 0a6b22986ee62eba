// One play of a level by the bot, in this process: the throws' script through the headless session,
// watched frame by frame, summed up as what counted toward the level's goal.
#pragma once

#include "app/BotThrow.hpp"

#include <nlohmann/json.hpp>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Quorvik::app {

// A level attempt: the level scene and its throws, and how long to watch after the last release.
struct Attempt {
    std::string level;
    std::vector<TimedThrow> throws;
    double settleSeconds = 4.0;     // game seconds after the last release
    double hopExtension = 2.5;      // on a hoop level each hop keeps the play going this much longer...
    double maxSettleSeconds = 12.0; // ...up to this long after the last release
    bool survey = false;            // also note where balls start and what they can land on
};

// What a level is, as the first frames of its scene say.
enum class LevelKind { Loop, Hoop };
const char* toString(LevelKind kind);

// What an attempt came to.
struct Outcome {
    bool ok = false;        // the play ran; when false, `error` says why
    std::string error;
    LevelKind kind = LevelKind::Loop;
    int goal = 0;           // balls in the loop at once (BallsCountToWin), or the level's hoop count
    float timeScale = 1.f;  // the game's time scale while the level plays
    bool win = false;       // the state went to Win
    bool lose = false;      // ...or to Lose
    double winTime = 0.0;   // game seconds at the win
    int launches = 0;       // balls launched
    int removes = 0;        // balls removed
    int gone = 0;           // balls removed, or out of reach of everything when the play ended
    int maxCount = 0;       // the highest count toward the goal seen (ChairCount, or Hoop)
    int endCount = 0;       // the count when the play ended
    bool spoiled = false;   // a hoop level's count went past its hoop count
    long frames = 0;        // frames played
    // A survey's findings: where a thrown ball starts, and the tops of the chairs, slopes and chain
    // targets (the points a throw can aim at).
    engine::Vector3 spawn{0.f};
    std::vector<engine::Vector3> aims;
    std::vector<Box> reach;  // every collider's box (balls apart), grown by a ball's size and a margin
    float ballDrag = 0.f;    // the thrown ball's per-second drag

    // A single throw scores when it counted toward the goal at some moment.
    bool scored() const { return win || maxCount > 0; }

    nlohmann::json toJson() const;
    static Outcome fromJson(const nlohmann::json& j);
};

// Plays the attempt in this process, as `quorvik --headless --scene <level> --script <its script>` would
// (see HeadlessPlay: one play per process, so it suits a forked worker). The play ends at a win or a loss,
// once every launched ball is gone or out of reach of everything after the last release, or after the
// attempt's settle time.
Outcome playAttempt(const Attempt& attempt);

// A process that plays attempt after attempt, each from a fresh world: before every play but the first
// it puts back what a play changes beyond its scenes (see BotPlay.cpp), so that each play starts from
// the state the process had before its first one. Each play loads its level and plays the frames before
// any script event (the bot's scripts start on kBotStartFrame), and the attempt's throws from there.
// One per process; the process must run no other thread.
class PlayWorker {
public:
    PlayWorker();  // takes note of this process's state: the plays start from it
    ~PlayWorker();
    PlayWorker(const PlayWorker&) = delete;
    PlayWorker& operator=(const PlayWorker&) = delete;

    // Plays the attempt; with `trace`, every trace line of the play (the load's too) is added to it.
    Outcome play(const Attempt& attempt, std::vector<nlohmann::json>* trace = nullptr);

private:
    struct Fresh;
    std::unique_ptr<Fresh> fresh_;
    bool played_ = false;
};

class WorkerPool;

// Workers that play attempts for as long as this object lives (the level bot's whole run): forked from
// this process when first needed, each plays many attempts through a PlayWorker, so every play starts
// where a fresh `quorvik` process would, without a fork per play and without loading the level's assets
// again for every batch. The process must have played nothing when the workers are forked, and must
// run no other thread.
class AttemptPlayers {
public:
    explicit AttemptPlayers(int jobs);  // `jobs` workers at most
    ~AttemptPlayers();
    AttemptPlayers(const AttemptPlayers&) = delete;
    AttemptPlayers& operator=(const AttemptPlayers&) = delete;

    // Plays every attempt, results in the same order; `progress` gets the number of attempts finished.
    std::vector<Outcome> play(const std::vector<Attempt>& attempts, const std::function<void(size_t finished)>& progress = {});
    // `othersRunning` says how many other processes of this run (replays) hold one of the jobs now.
    void shareJobsWith(std::function<int()> othersRunning);

private:
    std::unique_ptr<WorkerPool> pool_;
};

// The attempts played once by AttemptPlayers of their own, `jobs` at a time.
std::vector<Outcome> playAttempts(const std::vector<Attempt>& attempts, int jobs,
                                  const std::function<void(size_t finished)>& progress = {});

}  // namespace Quorvik::app

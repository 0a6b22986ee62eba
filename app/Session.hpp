// One run of the game: set-up, the frame loop (window or headless), the script, the trace.
#pragma once

#include "app/CommandLine.hpp"
#include "app/Script.hpp"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Quorvik::app {

// Plays as the options say. Returns the process exit code: 0, or 2 for bad input (unknown scene,
// malformed scene, prefab or script file), with a one-line error on stderr.
int runSession(const Options& options);

// A headless play of one scene in this process, as `quorvik --headless --scene S --script F --trace -`
// plays it (the same set-up, frame loop and stop rules), with the trace handed back in memory and the
// stored settings fresh in memory. It leaves the process's services as a finished session leaves them,
// so it suits a process that plays once, such as a forked worker of the level bot.
struct PlayRequest {
    std::string scene;
    Script script;
    std::optional<long> frames;  // the frame limit (--frames); without one the play ends with the script
    std::optional<std::uint64_t> seed;
    int width = 1080;
    int height = 1920;
    // After each frame with its number (1, 2, ...); returning false ends the play after that frame.
    std::function<bool(long frame)> afterFrame;
    // Each trace line as it is written.
    std::function<void(const nlohmann::json& line)> onTrace;
    bool keepTrace = true;  // keep every line in PlayRecord::trace
};

struct PlayRecord {
    int exitCode = 0;    // what runSession would return: 0, or 2 for an unknown or malformed scene
    std::string error;   // the one-line reason of a non-zero exit
    long frames = 0;     // frames played
    std::vector<nlohmann::json> trace;  // the trace lines, the `end` line last (when kept)
};

PlayRecord playInMemory(const PlayRequest& request);

// The same play held open between steps, for plays that branch: set up and load once, play a few frames,
// fork, and let each child play on with a script of its own. One per process at a time.
class HeadlessPlay {
public:
    // Sets up a fresh headless session (as playInMemory) and loads `scene`; running() says whether it did.
    explicit HeadlessPlay(const std::string& scene, std::optional<std::uint64_t> seed = std::nullopt, int width = 1080,
                          int height = 1920);
    ~HeadlessPlay();  // finishes the play when that was not done
    HeadlessPlay(const HeadlessPlay&) = delete;
    HeadlessPlay& operator=(const HeadlessPlay&) = delete;

    // Loaded, not finished, and no frame failed.
    bool running() const;
    // Where trace lines go from now on; with `keep` they are also kept in the record.
    void traceTo(std::function<void(const nlohmann::json& line)> onTrace, bool keep);
    // Plays on from the frame after the last one played, feeding the script's events of each frame from
    // there on, until frame `lastFrame`, or (without one) 600 frames past the script's last event, or
    // until `afterFrame` returns false.
    void play(const Script& script, std::optional<long> lastFrame, const std::function<bool(long frame)>& afterFrame = {});
    long frames() const;  // frames played so far
    const PlayRecord& record() const;
    // Writes the end line and unloads everything; the record of the whole play.
    PlayRecord finish();

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace Quorvik::app

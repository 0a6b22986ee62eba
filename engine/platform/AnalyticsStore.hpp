// The analytics store: an append-only table of the game's events in <dataDir>/analytics.db, and the level
// funnel computed from it. Nothing leaves the machine: there is no upload, only this file and the
// `quorvik stats` table read from it. Same file handling as the stored settings (see StoreFile.hpp).
#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace engine {

struct AnalyticsRow {
    std::string time{};  // ISO-8601 UTC ("2024-05-01T18:03:12Z"); append() fills in the current time if empty
    std::string userId{};
    std::string event{};
    std::string level{};
    std::string result{};
    int playTime = 0;  // seconds

    bool operator==(const AnalyticsRow&) const = default;
};

class AnalyticsStore {
public:
    // In memory until opened.
    AnalyticsStore();
    ~AnalyticsStore();
    AnalyticsStore(AnalyticsStore&&) noexcept;
    AnalyticsStore& operator=(AnalyticsStore&&) noexcept;
    AnalyticsStore(const AnalyticsStore&) = delete;
    AnalyticsStore& operator=(const AnalyticsStore&) = delete;

    // Opens <dataDir>/analytics.db, created with the folder if missing.
    void open(const std::filesystem::path& dataDir);
    void openInMemory();

    // One row, its own transaction. False only when it could not be stored (logged).
    bool append(const AnalyticsRow& row);
    // Every row, in the order they were appended.
    std::vector<AnalyticsRow> rows() const;

    // The file behind the store; empty while it lives in memory.
    std::optional<std::filesystem::path> file() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

struct LevelFunnel {
    std::string level{};
    int starts = 0;                             // "level_start" events
    int wins = 0;                               // "level_finished" events with result "win"
    std::optional<double> winRate{};            // wins / starts, 0..1; empty without starts
    std::optional<double> medianWinPlayTime{};  // seconds, over the wins; empty without wins

    bool operator==(const LevelFunnel&) const = default;
};

// One entry per level named by any row, in the order the levels first appear.
std::vector<LevelFunnel> funnel(std::span<const AnalyticsRow> rows);

// Reads <dataDir>/analytics.db without creating or moving anything (for tools). An empty list when there
// is no file yet; empty, with `error` set, when the file cannot be read or is not an analytics store.
std::optional<std::vector<AnalyticsRow>> readAnalyticsRows(const std::filesystem::path& dataDir, std::string* error);

// The current time as ISO-8601 UTC, to the second.
std::string isoTimeNow();

}  // namespace engine

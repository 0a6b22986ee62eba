// The stored settings: the player's integers, floats and strings by key, kept across runs ("player prefs").
//
// Backed by SQLite in <dataDir>/settings.db. Every set is its own transaction, handed to SQLite before it
// returns, so a value whose set returned survives the process being killed; nobody ever needs to flush.
// Two game instances may use one file at once. A file that cannot be used never stops the game: see
// StoreFile.hpp for what happens to it; the store then lives in memory for the session.
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace engine {

enum class SettingType { Int, Float, String };

// Index order matches SettingType.
using SettingValue = std::variant<int, float, std::string>;

struct SettingEntry {
    std::string key;
    SettingValue value;

    SettingType type() const { return static_cast<SettingType>(value.index()); }
    bool operator==(const SettingEntry&) const = default;
};

// "int", "float", "string".
std::string_view settingTypeName(SettingType type);

class SettingsStore {
public:
    // A fresh store in memory (tests, and what settings() is before openSettings).
    SettingsStore();
    // The store in <dataDir>/settings.db, created with the folder if missing.
    explicit SettingsStore(const std::filesystem::path& dataDir);
    ~SettingsStore();
    // A moved-from store may only be assigned to or destroyed.
    SettingsStore(SettingsStore&&) noexcept;
    SettingsStore& operator=(SettingsStore&&) noexcept;
    SettingsStore(const SettingsStore&) = delete;
    SettingsStore& operator=(const SettingsStore&) = delete;

    // A get of a missing key, or of a key stored with another type, returns the fallback.
    int getInt(std::string_view key, int fallback = 0) const;
    float getFloat(std::string_view key, float fallback = 0.f) const;
    std::string getString(std::string_view key, std::string_view fallback = {}) const;

    // A set replaces the key whatever type it had. Returns false only when the value could not be stored
    // (the file stayed locked by another program for seconds); the reason has been logged, and the value
    // is kept in memory: reads give it for the rest of the session, and the next write that gets through
    // saves it.
    bool setInt(std::string_view key, int value);
    bool setFloat(std::string_view key, float value);
    bool setString(std::string_view key, std::string_view value);

    // Replaces the int at `key` (or `fallback` when there is none) by change(old) as one transaction, so
    // that game instances sharing the file never lose each other's changes (a counter counts every
    // increment). Returns the value stored, or nothing when it could not be stored.
    std::optional<int> updateInt(std::string_view key, int fallback, const std::function<int(int)>& change);

    bool hasKey(std::string_view key) const;
    bool deleteKey(std::string_view key);
    bool deleteAll();

    // Every stored key with its value, sorted by key (byte order).
    std::vector<SettingEntry> entries() const;

    // The file behind the store; empty while it lives in memory.
    std::optional<std::filesystem::path> file() const;

    // Whether some of what the player did lives only in this session: the store for a data folder fell
    // back to memory, or a locked file kept changes from being saved.
    bool keepsChangesOnlyInMemory() const;

private:
    std::vector<SettingEntry> entriesLocked() const;

    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// The game's settings. Before openSettings, an in-memory store.
SettingsStore& settings();
// Replaces the game's settings by the store in `dataDir` (references from settings() stay valid).
void openSettings(const std::filesystem::path& dataDir);
void openSettingsInMemory();

}  // namespace engine

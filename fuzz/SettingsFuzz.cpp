// The settings store opened on any bytes as settings.db: it opens (the file, a copy in memory, or a
// fresh store with the bad file set aside), answers reads, takes writes and counts, and never crashes.
#include "engine/platform/Settings.hpp"
#include "fuzz/FuzzSupport.hpp"

#include <unistd.h>

#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::setUpGame();
    // In memory-backed /dev/shm where there is one: the store syncs its file, and a disk makes that the cost.
    static const fs::path dir = (fs::is_directory("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path()) /
                                ("quorvik-fuzz-settings-" + std::to_string(::getpid()));
    std::error_code ec;
    fs::remove_all(dir, ec);
    fs::create_directories(dir);
    {
        std::ofstream out(dir / "settings.db", std::ios::binary);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    {
        engine::SettingsStore store(dir);
        for (const engine::SettingEntry& e : store.entries()) (void)store.hasKey(e.key);
        (void)store.getInt("CurrentLevel");
        (void)store.getFloat("0GiveUpPower");
        (void)store.getString("name");
        store.setInt("CurrentLevel", 3);
        if (!store.updateInt("Wins", 0, [](int n) { return n < 2147483647 ? n + 1 : n; })) __builtin_trap();
        if (store.getInt("CurrentLevel") != 3) __builtin_trap();  // a write that returned is read back
    }
    return 0;
}

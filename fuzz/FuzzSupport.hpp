// What every fuzz target shares: the game set up once per process, and the input as text.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace fuzz {

// Once per process: every component and record type registered, the shipped assets as the asset root
// (so inputs may name the game's own prefabs and data), and log lines kept off stderr.
void setUpGame();

inline std::string text(const std::uint8_t* data, std::size_t size) {
    return std::string(reinterpret_cast<const char*>(data), size);
}

}  // namespace fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

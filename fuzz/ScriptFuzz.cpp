// Input scripts from any bytes: a script that reads writes back out to text that reads back to the
// same events, bit for bit; anything else is one error naming the file.
#include "app/Script.hpp"
#include "fuzz/FuzzSupport.hpp"

#include <cmath>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using Quorvik::app::parseScript;
    std::string error;
    const auto first = parseScript(fuzz::text(data, size), "Fuzz.json", error);
    if (!first) {
        if (error.rfind("Fuzz.json: ", 0) != 0) __builtin_trap();  // an error that does not name the file
        return 0;
    }
    const auto second = parseScript(Quorvik::app::formatScript(*first), "Fuzz.json", error);
    if (!second || second->events.size() != first->events.size()) __builtin_trap();
    for (std::size_t i = 0; i < first->events.size(); ++i) {
        const auto& a = first->events[i];
        const auto& b = second->events[i];
        if (a.frame != b.frame || a.kind != b.kind || a.action != b.action) __builtin_trap();
        if (std::memcmp(&a.position, &b.position, sizeof a.position) != 0) __builtin_trap();
        if (a.value.has_value() != b.value.has_value() || (a.value && std::memcmp(&*a.value, &*b.value, sizeof(double)) != 0))
            __builtin_trap();
        if (!std::isfinite(a.position.x) || !std::isfinite(a.position.y) || (a.value && !std::isfinite(*a.value)))
            __builtin_trap();  // nothing non-finite may reach the game
    }
    return 0;
}

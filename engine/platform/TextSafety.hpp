// Text from outside the game (stored settings, file names, paths, analytics rows) made safe for where it
// goes: the trace and the log are UTF-8 whatever bytes they are given, and a terminal shows stored text
// as text, never as the escape sequences that would retitle or clear it.
#pragma once

#include <nlohmann/json.hpp>

#include <string>
#include <string_view>

namespace engine {

// Whether `text` is well-formed UTF-8 (no stray, overlong or surrogate sequences).
bool isValidUtf8(std::string_view text);

// `text` with every byte that is not part of a well-formed UTF-8 sequence written as the four
// characters \xNN; well-formed text comes back unchanged.
std::string validUtf8(std::string_view text);

// Every string (keys included) of `value` made valid UTF-8 as validUtf8 does, in place.
void makeValidUtf8(nlohmann::json& value);

// validUtf8, and every control character as well (C0, DEL and the C1 range), written as \xNN or
// \u00NN, so that printing it to a terminal shows it instead of obeying it.
std::string terminalSafe(std::string_view text);

}  // namespace engine

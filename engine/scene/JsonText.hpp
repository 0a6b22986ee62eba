// Reading JSON text the game did not write itself (scenes, prefabs, data assets, input scripts).
// Every failure is one LoadError naming the file and the JSON path where reading stopped, and no
// tree deeper than kMaxJsonDepth is ever built, so nothing later recurses without bound.
#pragma once

#include "engine/scene/Reflection.hpp"

#include <cstddef>
#include <functional>
#include <string>

namespace engine {

// Arrays and objects nested in one another; the game's own files stay below 20.
constexpr int kMaxJsonDepth = 128;

// Throws LoadError "file: path: what" on bad syntax, a number out of range (1e400) or too deep nesting.
Json parseJsonText(const std::string& text, const std::string& file);

// Takes one element of a streamed list with its index; may throw LoadError to stop the reading.
using JsonElementReader = std::function<void(Json& element, std::size_t index)>;

// As parseJsonText, for an object holding one long list (a script's "events"): the root object's field
// `listKey`, when it is a list, is never built whole. Each of its elements is handed to `onElement` as
// soon as it is read and dropped after, so reading takes memory for one element, not for the list. The
// returned tree holds the object's other fields, and an empty list in that field's place.
Json parseJsonTextStreaming(const std::string& text, const std::string& file, const std::string& listKey,
                            const JsonElementReader& onElement);

}  // namespace engine

/*
 * Reads, queries and writes scripts of timed input: pointer actions, UI calls and key presses,
 * each tied to a frame number. parseScript checks the JSON event by event, asking isScriptCall
 * about call names, and returns the events sorted by frame. Script::at depends on that order to
 * find a frame's events, and formatScript writes a script back in the layout parseScript accepts.
 * The first problem found ends parsing, with its path in the error text.
 */
#include "game/script/Script.hpp"

#include "engine/scene/JsonText.hpp"
#include "game/minigames/MiniGameCalls.hpp"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <limits>

namespace Quorvik {

// Tells whether a name is a known operation and, through takesValue, whether it needs a number. On
// an unknown name takesValue is left untouched. Names match exactly, case included, so "StartGame"
// is found in the table below while "loadlevel" is not.
bool isScriptCall(const std::string& name, bool& takesValue) {
    // The mini-games' operations take no value.
    if (IsMiniGameCall(name)) {
        takesValue = false;
        return true;
    }
    static const std::vector<std::pair<std::string, bool>> calls = {
        {"StartGame", false}, {"ChangeSkin", true}, {"ChangePower", true}, {"LoadNextLevel", false},
        {"LoadLevel", true},  {"RestartLevel", false}, {"ShowDebug", false}, {"SoundToggle", false},
        {"VibroToggle", false}, {"Hint", false}};
    for (const auto& [n, v] : calls)
        if (n == name) {
            takesValue = v;
            return true;
        }
    return false;
}

// Needs events sorted by frame, since the search is binary. The pointers lead into the script's
// own list, so they hold only while the script lives and its events are not changed. A frame
// without events gives an empty list.
std::vector<const ScriptEvent*> Script::at(long frame) const {
    std::vector<const ScriptEvent*> out;
    auto it = std::lower_bound(events.begin(), events.end(), frame, [](const ScriptEvent& e, long f) { return e.frame < f; });
    for (; it != events.end() && it->frame == frame; ++it) out.push_back(&*it);
    return out;
}

// On failure returns nothing and fills error; on success error is not touched, so callers should
// test the result, not the text.
std::optional<Script> parseScript(const std::string& text, const std::string& fileName, std::string& error) {
    using nlohmann::json;
    json j;
    try {
        j = engine::parseJsonText(text, fileName);
    } catch (const engine::LoadError& e) {
        error = e.what();
        return std::nullopt;
    }
    // Builds messages such as "file: events[2].frame: expected ..." and returns the empty result,
    // so each check can fail in a single statement.
    auto fail = [&](const std::string& path, const std::string& what) {
        error = fileName + ": " + path + ": " + what;
        return std::nullopt;
    };
    if (!j.is_object() || !j.contains("events") || !j["events"].is_array())
        return fail("events", "expected {\"events\": [ ... ]}");
    Script script;
    const json& list = j["events"];
    for (size_t i = 0; i < list.size(); ++i) {
        const std::string path = "events[" + std::to_string(i) + "]";
        const json& e = list[i];
        if (!e.is_object()) return fail(path, "expected an event object");
        // The type is tested before the number is read, so a string or a fraction such as 1.5 is
        // reported here instead of throwing.
        if (!e.contains("frame") || !e["frame"].is_number_integer() || e["frame"].get<long>() < 0 ||
            e["frame"].get<long>() > kMaxScriptFrame)
            return fail(path + ".frame", "expected a frame number from 0 to " + std::to_string(kMaxScriptFrame) +
                                             " (" + std::to_string(kMaxScriptFrame / 216000) + " hours of play)");
        ScriptEvent ev;
        ev.frame = e["frame"].get<long>();
        // The kinds are tried in the order pointer, call, key; an event carrying more than one
        // takes the first, and the others are ignored without an error.
        if (e.contains("pointer")) {
            ev.kind = ScriptEvent::Kind::Pointer;
            if (!e["pointer"].is_string()) return fail(path + ".pointer", "expected \"down\", \"move\" or \"up\"");
            ev.action = e["pointer"].get<std::string>();
            if (ev.action != "down" && ev.action != "move" && ev.action != "up")
                return fail(path + ".pointer", "expected \"down\", \"move\" or \"up\", found \"" + ev.action + "\"");
            // Both axes are required for every pointer action, "up" included.
            for (const char* axis : {"x", "y"}) {
                if (!e.contains(axis) || !e[axis].is_number())
                    return fail(path + "." + axis, "expected a pointer position in screen pixels");
                // Held as a float: a number beyond the float range would become infinite.
                if (!(std::fabs(e[axis].get<double>()) <= static_cast<double>(std::numeric_limits<float>::max())))
                    return fail(path + "." + axis, "the pointer position " + e[axis].dump() + " is out of range");
            }
            ev.position = {e["x"].get<float>(), e["y"].get<float>()};
        } else if (e.contains("call")) {
            ev.kind = ScriptEvent::Kind::Call;
            if (!e["call"].is_string()) return fail(path + ".call", "expected the name of a UI operation");
            ev.action = e["call"].get<std::string>();
            bool takesValue = false;
            if (!isScriptCall(ev.action, takesValue))
                return fail(path + ".call", "unknown UI operation \"" + ev.action +
                                                "\" (StartGame, ChangeSkin, ChangePower, LoadNextLevel, LoadLevel, RestartLevel, ShowDebug, "
                                                "SoundToggle, VibroToggle, Hint; in mini-games startGame, spawnBall, restartGame, quitGame, "
                                                "ResetPins, ResetBall, backToLevel)");
            // A value given to a call that takes none is dropped, leaving ev.value empty.
            if (takesValue) {
                if (!e.contains("value") || !e["value"].is_number()) return fail(path + ".value", ev.action + " needs a number \"value\"");
                ev.value = e["value"].get<double>();
            }
        } else if (e.contains("key")) {
            ev.kind = ScriptEvent::Kind::Key;
            if (!e["key"].is_string() || e["key"].get<std::string>().empty()) return fail(path + ".key", "expected a key name such as \"T\"");
            ev.action = e["key"].get<std::string>();
        } else {
            return fail(path, "expected \"pointer\", \"call\" or \"key\"");
        }
        script.events.push_back(ev);
    }
    // Stable, so events on the same frame keep their file order: a "down" written before an "up"
    // on frame 10 still comes first. The file itself may list frames in any order.
    std::stable_sort(script.events.begin(), script.events.end(),
                     [](const ScriptEvent& a, const ScriptEvent& b) { return a.frame < b.frame; });
    return script;
}

std::string formatScript(const Script& script) {
    // Keys in the order a person writes them: the frame first.
    using json = nlohmann::ordered_json;
    std::string text = "{\"events\": [";
    for (size_t i = 0; i < script.events.size(); ++i) {
        const ScriptEvent& e = script.events[i];
        json j = json::object();
        j["frame"] = e.frame;
        switch (e.kind) {
            case ScriptEvent::Kind::Pointer:
                j["pointer"] = e.action;
                j["x"] = e.position.x;
                j["y"] = e.position.y;
                break;
            case ScriptEvent::Kind::Call:
                j["call"] = e.action;
                // Written only when set, so a call without a value does not gain one when read
                // back.
                if (e.value) j["value"] = *e.value;
                break;
            case ScriptEvent::Kind::Key: j["key"] = e.action; break;
        }
        // One event per line, with the comma placed before each event but the first, so none
        // trails; an empty script still gives valid JSON.
        text += (i == 0 ? "\n  " : ",\n  ") + j.dump();
    }
    text += "\n]}\n";
    return text;
}

}  // namespace Quorvik

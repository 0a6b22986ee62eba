/*
 * Turns the JSON text of timed input into a Script and back. parseScript streams the "events"
 * array and hands each element to readEvent, which checks it field by field and throws
 * engine::LoadError at the first fault; parseScript catches that and reports it through its error
 * string, so this error does not leave as an exception. The events end up sorted by frame, which
 * the binary search in Script::at relies on. formatScript goes the other way and writes the same
 * fields that readEvent accepts.
 */
#include "game/script/Script.hpp"

#include "engine/platform/KeyNames.hpp"
#include "engine/scene/JsonText.hpp"
#include "game/minigames/MiniGameCalls.hpp"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <limits>

namespace Quorvik {

// Writes takesValue only when the name is known; on a false return it keeps what the caller put
// there, so callers give it a value first.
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

std::vector<const ScriptEvent*> Script::at(long frame) const {
    std::vector<const ScriptEvent*> out;
    // The search is valid only while events is sorted by frame. With frames 0, 5, 5, 9, at(5)
    // lands on the first 5, collects both and stops at 9; at(6) lands on 9 and returns nothing.
    // The pointers lead into events, so they hold only until that list is changed.
    auto it = std::lower_bound(events.begin(), events.end(), frame, [](const ScriptEvent& e, long f) { return e.frame < f; });
    for (; it != events.end() && it->frame == frame; ++it) out.push_back(&*it);
    return out;
}

namespace {

using nlohmann::json;

// The fields each kind of event may carry, as a message lists them.
constexpr const char* kPointerFields[] = {"frame", "pointer", "x", "y"};
constexpr const char* kCallFields[] = {"frame", "call", "value"};
constexpr const char* kKeyFields[] = {"frame", "key"};

// Text for the error message only: isScriptCall decides what is accepted, so a name added there
// has to be added here by hand.
const char* const kCallNames =
    "StartGame, ChangeSkin, ChangePower, LoadNextLevel, LoadLevel, RestartLevel, ShowDebug, SoundToggle, "
    "VibroToggle, Hint; in mini-games startGame, spawnBall, restartGame, quitGame, ResetPins, ResetBall, backToLevel";

// The array's length is deduced from the argument, so a field added to a list needs no count
// changed. kKeyFields gives "frame, key".
template <std::size_t N>
std::string listed(const char* const (&names)[N]) {
    std::string out;
    for (const char* name : names) out += (out.empty() ? "" : ", ") + std::string(name);
    return out;
}

// A field the event's kind does not have is refused: a misspelt field would otherwise be ignored in silence.
template <std::size_t N>
void refuseUnknownFields(const json& e, const std::string& path, const char* kind, const char* const (&known)[N]) {
    // Stops at the first unknown field. A key event with a "value" is refused here, since "value"
    // is not in kKeyFields, although a call may carry it.
    for (auto it = e.begin(); it != e.end(); ++it) {
        bool found = false;
        for (const char* name : known) found = found || it.key() == name;
        if (!found)
            throw engine::LoadError(path + "." + it.key() + ": not a field of " + kind + " (its fields are " + listed(known) + ")");
    }
}

// Reads one event; throws LoadError "path: what" when it is not a valid one.
ScriptEvent readEvent(const json& e, const std::string& path) {
    auto fail = [&](const std::string& where, const std::string& what) { throw engine::LoadError(where + ": " + what); };
    if (!e.is_object()) fail(path, "expected an event object");
    const auto frame = e.find("frame");
    // The order of the tests matters: the number is read only once it is known to exist and to be
    // an integer. A frame written as 3.0 is a floating-point number to the JSON library and is
    // refused. Both 0 and kMaxScriptFrame are allowed. The division in the message is a
    // whole-number one: 1000000 / 216000 gives 4.
    if (frame == e.end() || !frame->is_number_integer() || frame->get<long>() < 0 || frame->get<long>() > kMaxScriptFrame)
        fail(path + ".frame", "expected a frame number from 0 to " + std::to_string(kMaxScriptFrame) + " (" +
                                  std::to_string(kMaxScriptFrame / 216000) + " hours of play)");
    ScriptEvent ev;
    ev.frame = frame->get<long>();
    // Counts how many of the three kind fields are present: two or more are refused here, none
    // falls through to the last branch below.
    const int kinds = int(e.contains("pointer")) + int(e.contains("call")) + int(e.contains("key"));
    if (kinds > 1) fail(path, "an event is one of \"pointer\", \"call\" or \"key\", not several");
    if (e.contains("pointer")) {
        refuseUnknownFields(e, path, "a pointer event", kPointerFields);
        ev.kind = ScriptEvent::Kind::Pointer;
        if (!e["pointer"].is_string()) fail(path + ".pointer", "expected \"down\", \"move\" or \"up\"");
        ev.action = e["pointer"].get<std::string>();
        if (ev.action != "down" && ev.action != "move" && ev.action != "up")
            fail(path + ".pointer", "expected \"down\", \"move\" or \"up\", found \"" + ev.action + "\"");
        for (const char* axis : {"x", "y"}) {
            // Presence is tested first because e is const, and operator[] on a const JSON object
            // must not be given a missing key.
            if (!e.contains(axis) || !e[axis].is_number()) fail(path + "." + axis, "expected a pointer position in screen pixels");
            // Held as a float: a number beyond the float range would become infinite.
            if (!(std::fabs(e[axis].get<double>()) <= static_cast<double>(std::numeric_limits<float>::max())))
                fail(path + "." + axis, "the pointer position " + e[axis].dump() + " is out of range");
        }
        // Both axes have passed the range check above, so narrowing them to float cannot overflow.
        ev.position = {e["x"].get<float>(), e["y"].get<float>()};
    } else if (e.contains("call")) {
        refuseUnknownFields(e, path, "a call event", kCallFields);
        ev.kind = ScriptEvent::Kind::Call;
        if (!e["call"].is_string()) fail(path + ".call", "expected the name of a UI operation");
        ev.action = e["call"].get<std::string>();
        bool takesValue = false;
        if (!isScriptCall(ev.action, takesValue))
            fail(path + ".call", "unknown UI operation \"" + ev.action + "\" (" + kCallNames + ")");
        // The value is read only for calls that take one, such as ChangePower. For the others
        // ev.value stays empty, and formatScript then writes no "value".
        if (takesValue) {
            if (!e.contains("value") || !e["value"].is_number()) fail(path + ".value", ev.action + " needs a number \"value\"");
            ev.value = e["value"].get<double>();
        }
    } else if (e.contains("key")) {
        refuseUnknownFields(e, path, "a key event", kKeyFields);
        ev.kind = ScriptEvent::Kind::Key;
        if (!e["key"].is_string() || e["key"].get<std::string>().empty()) fail(path + ".key", "expected a key name such as \"T\"");
        ev.action = e["key"].get<std::string>();
        if (!engine::isKeyName(ev.action))
            fail(path + ".key", "no key is named \"" + ev.action + "\" (one character, or a key name such as Space, "
                                "Escape, Return, Left, F1 to F12)");
    } else {
        fail(path, "expected \"pointer\", \"call\" or \"key\"");
    }
    return ev;
}

}  // namespace

// On failure the events read so far are dropped with the local script, and the caller gets only
// the error text.
std::optional<Script> parseScript(const std::string& text, const std::string& fileName, std::string& error) {
    Script script;
    // A script's events are read one at a time, never as a whole tree: a long recording takes memory for
    // its events, not ten times its text. An upper bound of their count (every event is an object)
    // keeps the list from growing in copies.
    script.events.reserve(std::min<std::size_t>(std::count(text.begin(), text.end(), '{'), text.size() / 20 + 1));
    json rest;
    try {
        rest = engine::parseJsonTextStreaming(text, fileName, "events", [&](json& element, std::size_t index) {
            try {
                // The index goes into the path, so a bad frame in the third event is reported as
                // "events[2].frame: ...".
                script.events.push_back(readEvent(element, "events[" + std::to_string(index) + "]"));
            } catch (const engine::LoadError& e) {
                // readEvent knows only the path inside the document, so the file name is put in
                // front here before the error goes on to the outer catch.
                throw engine::LoadError(fileName + ": " + e.what());
            }
        });
    } catch (const engine::LoadError& e) {
        error = e.what();
        return std::nullopt;
    }
    auto fail = [&](const std::string& path, const std::string& what) {
        error = fileName + ": " + path + ": " + what;
        return std::nullopt;
    };
    // Checked after the streaming, on what the reader returns: a text that is valid JSON but not
    // an object with an "events" array is turned away here.
    if (!rest.is_object() || !rest.contains("events") || !rest["events"].is_array())
        return fail("events", "expected {\"events\": [ ... ]}");
    for (auto it = rest.begin(); it != rest.end(); ++it)
        if (it.key() != "events") return fail(it.key(), "not a field of a script (its one field is events)");
    // Usually written in frame order already; sorting then would only cost a copy of the list.
    const auto byFrame = [](const ScriptEvent& a, const ScriptEvent& b) { return a.frame < b.frame; };
    // The sort has to be stable: a "down" and an "up" on the same frame must stay in file order,
    // or at() would hand out the release before the press.
    if (!std::is_sorted(script.events.begin(), script.events.end(), byFrame))
        std::stable_sort(script.events.begin(), script.events.end(), byFrame);
    return script;
}

std::string formatScript(const Script& script) {
    // Keys in the order a person writes them: the frame first.
    using json = nlohmann::ordered_json;
    // The outer object is put together by hand so that each event gets a line of its own; dumping
    // the whole document would give one long line or spread every event over several.
    std::string text = "{\"events\": [";
    for (size_t i = 0; i < script.events.size(); ++i) {
        const ScriptEvent& e = script.events[i];
        json j = json::object();
        j["frame"] = e.frame;
        switch (e.kind) {
            case ScriptEvent::Kind::Pointer:
                j["pointer"] = e.action;
                // The float is widened to double and written with enough digits to read back
                // exactly, so readEvent narrows it to the same position.
                j["x"] = e.position.x;
                j["y"] = e.position.y;
                break;
            case ScriptEvent::Kind::Call:
                j["call"] = e.action;
                if (e.value) j["value"] = *e.value;
                break;
            case ScriptEvent::Kind::Key: j["key"] = e.action; break;
        }
        // The separator goes before each event but the first, so no comma trails the last one,
        // which JSON would not allow. dump() without an indent keeps the event on one line and
        // escapes the strings.
        text += (i == 0 ? "\n  " : ",\n  ") + j.dump();
    }
    text += "\n]}\n";
    return text;
}

}  // namespace Quorvik

// Input scripts from outside: every bad one is refused with the file, the event and what was expected;
// every one that is read writes back out to text that reads back to the same events.
#include "app/Script.hpp"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

using Quorvik::app::formatScript;
using Quorvik::app::parseScript;
using Quorvik::app::Script;

namespace {

struct BadScript {
    const char* name;
    const char* text;
    const char* expected;
};
class ScriptErrors : public ::testing::TestWithParam<BadScript> {};

TEST_P(ScriptErrors, AreRefusedNamingTheEvent) {
    std::string error;
    EXPECT_FALSE(parseScript(GetParam().text, "drag.json", error));
    EXPECT_EQ(error.rfind("drag.json: ", 0), 0u) << error;
    EXPECT_NE(error.find(GetParam().expected), std::string::npos) << error;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ScriptErrors,
    ::testing::Values(
        BadScript{"NumberBeyondADouble", R"({"events": [{"frame": 3, "pointer": "down", "x": 1e400, "y": 5}]})",
                  "events[0].x: the number 1e400 is out of range"},
        BadScript{"ValueBeyondADouble", R"({"events": [{"frame": 3, "call": "ChangePower", "value": -1e400}]})",
                  "events[0].value: the number -1e400 is out of range"},
        BadScript{"PositionBeyondAFloat", R"({"events": [{"frame": 3, "pointer": "move", "x": 5, "y": 1e39}]})",
                  "events[0].y: the pointer position 1e+39 is out of range"},
        BadScript{"FrameAtTheEndOfTime", R"({"events": [{"frame": 9223372036854775807, "key": "T"}]})",
                  "events[0].frame: expected a frame number from 0 to 1000000"},
        BadScript{"FrameBeyondALong", R"({"events": [{"frame": 18446744073709551615, "key": "T"}]})",
                  "events[0].frame: expected a frame number from 0 to 1000000"},
        // A name the reader does not know is refused, never run as if it were not there.
        BadScript{"UnknownKeyName", R"({"events": [{"frame": 3, "key": "T"}, {"frame": 4, "key": "F13x"}]})",
                  "events[1].key: no key is named \"F13x\" (one character, or a key name such as Space"},
        BadScript{"MisspeltPointerField", R"({"events": [{"frame": 3, "pointer": "down", "x": 5, "y": 6, "preasure": 1}]})",
                  "events[0].preasure: not a field of a pointer event (its fields are frame, pointer, x, y)"},
        BadScript{"MisspeltCallField", R"({"events": [{"frame": 3, "call": "ChangePower", "value": 40, "valeu": 60}]})",
                  "events[0].valeu: not a field of a call event (its fields are frame, call, value)"},
        BadScript{"FieldOfAnotherKind", R"({"events": [{"frame": 3, "key": "T", "x": 5}]})",
                  "events[0].x: not a field of a key event (its fields are frame, key)"},
        BadScript{"TwoKindsInOneEvent", R"({"events": [{"frame": 3, "key": "T", "call": "StartGame"}]})",
                  "events[0]: an event is one of \"pointer\", \"call\" or \"key\", not several"},
        BadScript{"UnknownTopLevelField", R"({"events": [{"frame": 3, "key": "T"}], "evnets": []})",
                  "evnets: not a field of a script (its one field is events)"},
        BadScript{"ErrorAfterManyEvents", R"({"events": [{"frame": 1, "key": "T"}, {"frame": 2, "key": "T"}, {"frame": 3, "pointer": "sideways", "x": 1, "y": 2}]})",
                  "events[2].pointer: expected \"down\", \"move\" or \"up\", found \"sideways\""},
        BadScript{"SyntaxErrorInsideAnEvent", R"({"events": [{"frame": 1, "key": "T"}, {"frame": 2, "key": }]})",
                  "events[1].key: not valid JSON"}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

// Values at the edges of what is accepted survive a write and a read unchanged, bit for bit.
TEST(Script, ExtremeValuesRoundTrip) {
    const char* text = R"({"events": [
      {"frame": 0, "pointer": "down", "x": 1e19, "y": -3.4028234e38},
      {"frame": 1000000, "pointer": "up", "x": 1e-45, "y": 0.1},
      {"frame": 7, "call": "ChangePower", "value": 1.7976931348623157e308},
      {"frame": 7, "call": "ChangeSkin", "value": -2147483649},
      {"frame": 7, "key": "T"}]})";
    std::string error;
    const auto first = parseScript(text, "edge.json", error);
    ASSERT_TRUE(first) << error;
    const auto second = parseScript(formatScript(*first), "edge.json", error);
    ASSERT_TRUE(second) << error;
    ASSERT_EQ(first->events.size(), second->events.size());
    for (size_t i = 0; i < first->events.size(); ++i) {
        const auto& a = first->events[i];
        const auto& b = second->events[i];
        EXPECT_EQ(a.frame, b.frame);
        EXPECT_EQ(a.action, b.action);
        EXPECT_EQ(std::memcmp(&a.position, &b.position, sizeof a.position), 0) << i;
        EXPECT_EQ(a.value, b.value) << i;
    }
}

// The events list is read one event at a time: events out of frame order come back sorted (stably), and
// key names are those the window reports, in any case.
TEST(Script, EventsAreReadInFrameOrderAndKeyNamesAsTheWindowGivesThem) {
    std::string error;
    const auto script = parseScript(R"({"events": [
      {"frame": 9, "key": "space"}, {"frame": 2, "key": "Escape"}, {"frame": 9, "key": "F1"},
      {"frame": 2, "call": "StartGame"}, {"frame": 5, "key": "t"}]})", "order.json", error);
    ASSERT_TRUE(script) << error;
    std::vector<std::pair<long, std::string>> seen;
    for (const auto& e : script->events) seen.emplace_back(e.frame, e.action);
    const std::vector<std::pair<long, std::string>> expected{{2, "Escape"}, {2, "StartGame"}, {5, "t"}, {9, "space"}, {9, "F1"}};
    EXPECT_EQ(seen, expected);
}

}  // namespace

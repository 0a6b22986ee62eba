// Input scripts from outside: every bad one is refused with the file, the event and what was expected;
// every one that is read writes back out to text that reads back to the same events.
#include "app/Script.hpp"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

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
                  "events[0].frame: expected a frame number from 0 to 1000000"}),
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

}  // namespace

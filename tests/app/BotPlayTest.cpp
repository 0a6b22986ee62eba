// The bot's plays of the real test scene, headless with real physics in forked workers: the survey, an
// aimed throw that wins, a wild one given up early, a play in a worker that comes to the same as a play
// in a fresh process, and a worker that played other throws first playing a throw exactly as a fresh one.
#include "app/AimModel.hpp"
#include "app/BotPlay.hpp"
#include "app/ForkPool.hpp"
#include "app/Script.hpp"
#include "app/Session.hpp"
#include "engine/platform/Assets.hpp"
#include "engine/platform/Log.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

using namespace Quorvik::app;

namespace {

Attempt surveyOf(const std::string& level) {
    Attempt a;
    a.level = level;
    a.survey = true;
    return a;
}

// The surveyed aim point nearest `near`.
engine::Vector3 aimNear(const Outcome& survey, engine::Vector3 near) {
    engine::Vector3 best = survey.aims.front();
    for (const engine::Vector3& p : survey.aims)
        if (glm::length(p - near) < glm::length(best - near)) best = p;
    return best;
}

Outcome playFresh(const Attempt& a) {
    const std::vector<ForkResult> r = ForkPool(1).run(1, [&](size_t) { return playAttempt(a).toJson().dump(); });
    EXPECT_TRUE(r[0].ok) << r[0].error;
    return Outcome::fromJson(nlohmann::json::parse(r[0].text));
}

// A play's outcome and its whole trace (the load's lines too), played by a worker in a child of its own
// after the worker has played `before`. The publisher's user id is a fresh random one in every new
// settings store, so it is masked.
struct WorkerPlay {
    nlohmann::json outcome;
    std::vector<std::string> trace;
};

WorkerPlay playInWorkerAfter(const std::vector<Attempt>& before, const Attempt& attempt) {
    const std::vector<ForkResult> r = ForkPool(1).run(1, [&](size_t) {
        PlayWorker worker;
        for (const Attempt& b : before) worker.play(b);
        std::vector<nlohmann::json> trace;
        const Outcome o = worker.play(attempt, &trace);
        for (nlohmann::json& line : trace)
            if (line.contains("settings") && line["settings"].is_object() && line["settings"].contains("FennicUserId"))
                line["settings"]["FennicUserId"] = "X";
        return nlohmann::json{{"outcome", o.toJson()}, {"trace", trace}}.dump();
    });
    EXPECT_TRUE(r[0].ok) << r[0].error;
    WorkerPlay out;
    const nlohmann::json j = nlohmann::json::parse(r[0].text, nullptr, false);
    if (!j.is_object()) return out;
    out.outcome = j["outcome"];
    for (const nlohmann::json& line : j["trace"]) out.trace.push_back(line.dump());
    return out;
}

class BotPlayOfTheTestScene : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        survey_ = playAttempts({surveyOf("Test")}, 1).front();
    }
    static Outcome survey_;
};
Outcome BotPlayOfTheTestScene::survey_;

}  // namespace

TEST_F(BotPlayOfTheTestScene, TheSurveySaysWhatTheLevelIsAndWhereToAim) {
    ASSERT_TRUE(survey_.ok) << survey_.error;
    EXPECT_EQ(survey_.kind, LevelKind::Loop);
    EXPECT_EQ(survey_.goal, 1);
    EXPECT_FLOAT_EQ(survey_.timeScale, 1.3f);
    EXPECT_EQ(survey_.launches, 0);
    EXPECT_FALSE(survey_.win);
    EXPECT_LT(glm::length(survey_.spawn - engine::Vector3{0.f, 1.6f, 0.f}), 1e-4f);
    ASSERT_FALSE(survey_.aims.empty());
    EXPECT_LT(glm::length(aimNear(survey_, {0.f, 0.92f, 5.f}) - engine::Vector3{0.f, 0.92f, 5.f}), 0.25f) << "the top of Chair A";
    EXPECT_FALSE(survey_.reach.empty());
    EXPECT_GT(survey_.ballDrag, 0.f);
}

TEST_F(BotPlayOfTheTestScene, AThrowAimedAtTheFirstChairWinsAndABranchedPlayComesToWhatAFreshOneDoes) {
    ASSERT_TRUE(survey_.ok) << survey_.error;
    const std::optional<Throw> aim = aimAt(survey_.spawn, aimNear(survey_, {0.f, 0.92f, 5.f}), 20.f, 160.f);
    ASSERT_TRUE(aim);
    Attempt a;
    a.level = "Test";
    a.throws = {{*aim, kBotStartFrame + 1}};
    const Outcome branched = playAttempts({a}, 1).front();
    ASSERT_TRUE(branched.ok) << branched.error;
    EXPECT_TRUE(branched.win);
    EXPECT_TRUE(branched.scored());
    EXPECT_EQ(branched.launches, 1);
    const Outcome fresh = playFresh(a);
    EXPECT_EQ(fresh.toJson(), branched.toJson());
}

TEST_F(BotPlayOfTheTestScene, AThrowFarOverTheLevelIsGivenUpOnceItIsOutOfReach) {
    Attempt a;
    a.level = "Test";
    a.throws = {{{400.f, -1200.f, 160.f}, kBotStartFrame + 1}};
    const Outcome o = playAttempts({a}, 1).front();
    ASSERT_TRUE(o.ok) << o.error;
    EXPECT_FALSE(o.scored());
    EXPECT_EQ(o.launches, 1);
    EXPECT_EQ(o.gone, 1);
    EXPECT_EQ(o.removes, 0) << "stopped before the ball fell to the kill height";
    EXPECT_LT(o.frames, releaseFrame(kBotStartFrame + 1) + 120);
}

TEST_F(BotPlayOfTheTestScene, PlaysManyAttemptsAtOnceAnswersInOrderAndNamesALevelThatIsMissing) {
    std::vector<Attempt> attempts;
    for (int i = 0; i < 6; ++i) {
        Attempt a;
        a.level = i == 3 ? "Nowhere" : "Test";
        a.throws = {{{-60.f + 20.f * static_cast<float>(i), -300.f, 60.f}, kBotStartFrame + 1},
                    {{0.f, -200.f, 60.f}, kBotStartFrame + 40}};
        attempts.push_back(a);
    }
    std::vector<size_t> progress;
    const std::vector<Outcome> all = playAttempts(attempts, 3, [&](size_t finished) { progress.push_back(finished); });
    ASSERT_EQ(all.size(), attempts.size());
    for (size_t i = 0; i < all.size(); ++i) {
        if (i == 3) {
            EXPECT_FALSE(all[i].ok);
            EXPECT_NE(all[i].error.find("Nowhere"), std::string::npos) << all[i].error;
            continue;
        }
        ASSERT_TRUE(all[i].ok) << all[i].error;
        EXPECT_EQ(all[i].launches, 2) << "attempt " << i;
        // Each answer is its own attempt's: the same as that attempt played alone.
        if (i == 4) {
            EXPECT_EQ(all[i].toJson(), playAttempts({attempts[i]}, 1).front().toJson());
        }
    }
    ASSERT_FALSE(progress.empty());
    EXPECT_EQ(progress.back(), attempts.size());
}

// A worker puts back what a play changed: the same play comes to the same outcome and the same trace,
// line for line, whether the worker is fresh or has played other throws first (wins, losses given up
// early, two-throw plays, other levels, a throw pressed during another's flight).
TEST_F(BotPlayOfTheTestScene, AWorkerThatPlayedOtherThrowsFirstPlaysAThrowExactlyAsAFreshWorker) {
    ASSERT_TRUE(survey_.ok) << survey_.error;
    const Outcome level01 = playAttempts({surveyOf("Level01")}, 1).front();
    ASSERT_TRUE(level01.ok) << level01.error;
    ASSERT_FALSE(level01.aims.empty());
    auto attempt = [](const std::string& level, std::vector<TimedThrow> throws) {
        Attempt a;
        a.level = level;
        a.throws = std::move(throws);
        return a;
    };
    const Throw atChair = *aimAt(survey_.spawn, aimNear(survey_, {0.f, 0.92f, 5.f}), 20.f, 160.f);
    const Throw atLevel01 = *aimAt(level01.spawn, level01.aims.front(), 20.f, 160.f);
    const Attempt win = attempt("Test", {{atChair, kBotStartFrame + 1}});
    const Attempt wild = attempt("Test", {{{400.f, -1200.f, 160.f}, kBotStartFrame + 1}});
    const Attempt twoThrows = attempt("Test", {{{-40.f, -300.f, 60.f}, kBotStartFrame + 1}, {{0.f, -200.f, 60.f}, kBotStartFrame + 40}});
    // A second throw pressed while the winning first ball is still in the air.
    const Attempt heldAtTheEnd = attempt("Test", {{atChair, kBotStartFrame + 1}, {{0.f, -200.f, 60.f}, kBotStartFrame + 46}});
    const Attempt onLevel01 = attempt("Level01", {{atLevel01, kBotStartFrame + 1}});
    Attempt surveyed = surveyOf("Level01");
    surveyed.throws = {{atLevel01, kBotStartFrame + 1}};

    struct Case {
        const char* what;
        Attempt play;
        std::vector<Attempt> before;
    };
    const std::vector<Case> cases = {
        {"a win after a wild throw, two throws and another level", win, {wild, twoThrows, onLevel01}},
        {"a win after the same win and a throw pressed during a flight", win, {win, heldAtTheEnd}},
        {"two throws after a win and a survey", twoThrows, {win, surveyed}},
        {"another level after the test scene's plays", onLevel01, {twoThrows, win, wild, heldAtTheEnd}},
        {"a survey after a play of its level", surveyed, {onLevel01}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const WorkerPlay fresh = playInWorkerAfter({}, c.play);
        const WorkerPlay after = playInWorkerAfter(c.before, c.play);
        ASSERT_TRUE(fresh.outcome.is_object());
        EXPECT_TRUE(fresh.outcome.value("ok", false)) << fresh.outcome.dump();
        EXPECT_GT(fresh.outcome.value("launches", 0), 0);
        EXPECT_EQ(after.outcome, fresh.outcome);
        ASSERT_GT(fresh.trace.size(), 10u);
        ASSERT_EQ(after.trace.size(), fresh.trace.size());
        for (size_t i = 0; i < fresh.trace.size(); ++i) ASSERT_EQ(after.trace[i], fresh.trace[i]) << "trace line " << i;
    }
}

// The bot's play of a winning plan sees the win the game itself comes to. A hoop level declares its win
// at its next periodic check, a moment after the last ball went through the last hoop (and the hoop
// hides that ball): the bot's play must not end on "every ball is gone" while the win is still to come.
// Every shipped plan, each against the same script played by the game alone to its end.
TEST(BotPlayOfTheShippedPlans, EachComesToTheWinTheGameItselfComesTo) {
    const std::filesystem::path folder = engine::assetRoot() / "plans";
    ASSERT_TRUE(std::filesystem::is_directory(folder)) << folder;
    std::vector<Attempt> attempts;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        if (entry.path().extension() != ".json") continue;
        std::string error;
        const std::optional<Script> script = loadScript(entry.path(), error);
        ASSERT_TRUE(script) << error;
        const std::optional<std::vector<TimedThrow>> plan = planOfScript(*script, error);
        ASSERT_TRUE(plan) << entry.path() << ": " << error;
        Attempt a;
        a.level = entry.path().stem().string();
        a.throws = *plan;
        attempts.push_back(a);
    }
    ASSERT_FALSE(attempts.empty());
    std::sort(attempts.begin(), attempts.end(), [](const Attempt& a, const Attempt& b) { return a.level < b.level; });
    const std::vector<Outcome> bot = playAttempts(attempts, 4);
    // The game alone, one child each: the game time of its Win, or -1 when it never won in 1200 frames.
    const std::vector<ForkResult> game = ForkPool(4).run(attempts.size(), [&](size_t i) {
        engine::setLogToStderr(false);
        double winTime = -1.0;
        PlayRequest request;
        request.scene = attempts[i].level;
        request.script = throwScript(attempts[i].throws);
        request.frames = 1200;
        request.keepTrace = false;
        request.onTrace = [&](const nlohmann::json& line) {
            if (line.value("type", std::string()) == "state" && line.value("state", std::string()) == "Win" && winTime < 0.0)
                winTime = line.value("time", 0.0);
        };
        request.afterFrame = [&](long) { return winTime < 0.0; };
        playInMemory(request);
        return std::to_string(winTime);
    });
    ASSERT_EQ(bot.size(), attempts.size());
    for (size_t i = 0; i < attempts.size(); ++i) {
        SCOPED_TRACE(attempts[i].level);
        ASSERT_TRUE(bot[i].ok) << bot[i].error;
        ASSERT_TRUE(game[i].ok) << game[i].error;
        const double winTime = std::stod(game[i].text);
        EXPECT_GE(winTime, 0.0) << "the stored plan wins when the game plays it alone";
        EXPECT_EQ(bot[i].win, winTime >= 0.0) << "the bot's play ended at frame " << bot[i].frames;
        if (bot[i].win) {
            EXPECT_NEAR(bot[i].winTime, winTime, 1e-4);
        }
    }
}

TEST(Outcome, ReadsBackWhatItWrites) {
    Outcome o;
    o.ok = true;
    o.kind = LevelKind::Hoop;
    o.goal = 3;
    o.timeScale = 1.3f;
    o.win = true;
    o.winTime = 4.25;
    o.launches = 2;
    o.removes = 1;
    o.gone = 2;
    o.maxCount = 3;
    o.endCount = 3;
    o.frames = 321;
    o.spawn = {0.f, 1.5f, 0.25f};
    o.aims = {{1.f, 2.f, 3.f}};
    o.reach = {{{-1.f, 0.f, 2.f}, {1.f, 1.f, 4.f}}};
    o.ballDrag = 0.05f;
    const Outcome back = Outcome::fromJson(o.toJson());
    EXPECT_EQ(back.toJson(), o.toJson());
    EXPECT_EQ(back.reach, o.reach);
    EXPECT_EQ(back.kind, LevelKind::Hoop);
}

// The forked workers: every job runs in a child of its own, starting from the caller's state and unable
// to change it; answers come back in order; a child that dies, throws or hangs fails only its own job.
#include "app/ForkPool.hpp"

#include <gtest/gtest.h>

#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <stdexcept>
#include <thread>

using namespace Quorvik::app;

namespace {
int counter = 0;  // changed by the jobs: each child changes its own copy only
}

TEST(ForkPool, RunsEachJobInItsOwnChildFromTheCallersStateAndAnswersInOrder) {
    counter = 100;
    const pid_t parent = ::getpid();
    const ForkPool pool(3);
    std::vector<size_t> progress;
    const std::vector<ForkResult> results = pool.run(
        12,
        [&](size_t i) {
            counter += static_cast<int>(i);
            return std::to_string(counter) + " " + std::to_string(::getpid() != parent);
        },
        [&](size_t finished) { progress.push_back(finished); });
    ASSERT_EQ(results.size(), 12u);
    for (size_t i = 0; i < results.size(); ++i) {
        EXPECT_TRUE(results[i].ok) << results[i].error;
        EXPECT_EQ(results[i].text, std::to_string(100 + i) + " 1");
    }
    EXPECT_EQ(counter, 100);
    EXPECT_EQ(progress, (std::vector<size_t>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}));
}

TEST(ForkPool, AJobThatDiesOrThrowsFailsAloneAndSaysHow) {
    const ForkPool pool(2);
    const std::vector<ForkResult> results = pool.run(4, [](size_t i) -> std::string {
        if (i == 1) std::abort();
        if (i == 2) throw std::runtime_error("no level");
        if (i == 3) ::_exit(5);
        return "fine";
    });
    EXPECT_TRUE(results[0].ok);
    EXPECT_EQ(results[0].text, "fine");
    EXPECT_FALSE(results[1].ok);
    EXPECT_NE(results[1].error.find("signal " + std::to_string(SIGABRT)), std::string::npos) << results[1].error;
    EXPECT_FALSE(results[2].ok);
    EXPECT_NE(results[2].error.find("no level"), std::string::npos) << results[2].error;
    EXPECT_FALSE(results[3].ok);
    EXPECT_NE(results[3].error.find("status 5"), std::string::npos) << results[3].error;
}

TEST(ForkPool, AJobPastTheTimeLimitIsStopped) {
    const ForkPool pool(2, 0.3);
    const std::vector<ForkResult> results = pool.run(2, [](size_t i) -> std::string {
        if (i == 0) std::this_thread::sleep_for(std::chrono::seconds(30));
        return "quick";
    });
    EXPECT_FALSE(results[0].ok);
    EXPECT_NE(results[0].error.find("longer than"), std::string::npos) << results[0].error;
    EXPECT_TRUE(results[1].ok);
}

TEST(ForkPool, HandsBackLongAnswersWhole) {
    const ForkPool pool(4);
    const std::vector<ForkResult> results = pool.run(6, [](size_t i) { return std::string(200000 + i, static_cast<char>('a' + i)); });
    for (size_t i = 0; i < results.size(); ++i) {
        ASSERT_TRUE(results[i].ok);
        EXPECT_EQ(results[i].text, std::string(200000 + i, static_cast<char>('a' + i)));
    }
}

TEST(ForkPool, NoJobsNoChildren) {
    EXPECT_TRUE(ForkPool(2).run(0, [](size_t) { return std::string("x"); }).empty());
    EXPECT_GE(availableCores(), 1);
}

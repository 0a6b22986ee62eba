// The forked workers: every job runs in a child of its own, starting from the caller's state and unable
// to change it; answers come back in order; a child that dies, throws or hangs fails only its own job.
// The long-lived workers: a few children run every job, one after another, with the same guarantees
// for the answers and the failures.
#include "app/ForkPool.hpp"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <csignal>
#include <cstdlib>
#include <map>
#include <set>
#include <sstream>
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

// The long-lived workers: a few children, each running job after job.
TEST(ForkPoolWorkers, RunsJobsOnAFewLongLivedChildrenThatKeepTheirStateAndAnswersInOrder) {
    counter = 0;
    const pid_t parent = ::getpid();
    const ForkPool pool(3);
    std::vector<size_t> progress;
    const std::vector<ForkResult> results = pool.runOnWorkers(
        30,
        [&](size_t i) {
            ++counter;  // this worker's own count of the jobs it ran
            return std::to_string(i) + " " + std::to_string(::getpid()) + " " + std::to_string(counter);
        },
        [&](size_t finished) { progress.push_back(finished); });
    ASSERT_EQ(results.size(), 30u);
    std::map<long, std::vector<int>> countsByWorker;
    for (size_t i = 0; i < results.size(); ++i) {
        ASSERT_TRUE(results[i].ok) << results[i].error;
        std::istringstream fields(results[i].text);
        size_t index = 0;
        long pid = 0;
        int count = 0;
        fields >> index >> pid >> count;
        EXPECT_EQ(index, i);
        EXPECT_NE(pid, parent);
        countsByWorker[pid].push_back(count);
    }
    EXPECT_LE(countsByWorker.size(), 3u);
    size_t total = 0;
    for (auto& [pid, counts] : countsByWorker) {
        // Each worker ran its jobs one after another: its counts are 1, 2, 3, ...
        std::sort(counts.begin(), counts.end());
        for (size_t k = 0; k < counts.size(); ++k) EXPECT_EQ(counts[k], static_cast<int>(k) + 1) << "worker " << pid;
        total += counts.size();
    }
    EXPECT_EQ(total, 30u);
    EXPECT_EQ(counter, 0) << "the caller's state is its own";
    std::vector<size_t> expected(30);
    for (size_t i = 0; i < expected.size(); ++i) expected[i] = i + 1;
    EXPECT_EQ(progress, expected);
}

// A worker that dies, throws, exits or hangs fails the job it was on; the jobs after it still run, on a
// fresh worker when none is left (one worker here, so every failure needs one).
TEST(ForkPoolWorkers, AJobThatDiesThrowsExitsOrHangsFailsAloneAndTheRestRunOnAFreshWorker) {
    const ForkPool pool(1, 0.5);
    const std::vector<ForkResult> results = pool.runOnWorkers(9, [](size_t i) -> std::string {
        if (i == 1) std::abort();
        if (i == 3) throw std::runtime_error("no level");
        if (i == 5) ::_exit(5);
        if (i == 7) std::this_thread::sleep_for(std::chrono::seconds(30));
        return "fine " + std::to_string(i);
    });
    ASSERT_EQ(results.size(), 9u);
    for (size_t i : {0u, 2u, 4u, 6u, 8u}) {
        EXPECT_TRUE(results[i].ok) << i << ": " << results[i].error;
        EXPECT_EQ(results[i].text, "fine " + std::to_string(i));
    }
    const std::vector<std::pair<size_t, std::string>> failures = {
        {1, "signal " + std::to_string(SIGABRT)}, {3, "status 3: job 3 threw: no level"}, {5, "status 5"}, {7, "longer than"}};
    for (const auto& [i, says] : failures) {
        EXPECT_FALSE(results[i].ok) << i;
        EXPECT_NE(results[i].error.find(says), std::string::npos) << i << ": " << results[i].error;
    }
}

TEST(ForkPoolWorkers, HandsBackManyLongAnswersWholeAndInOrder) {
    const ForkPool pool(2);
    const std::vector<ForkResult> results =
        pool.runOnWorkers(8, [](size_t i) { return std::string(150000 + i, static_cast<char>('a' + i)) + "\n0 5\n"; });
    for (size_t i = 0; i < results.size(); ++i) {
        ASSERT_TRUE(results[i].ok) << results[i].error;
        EXPECT_EQ(results[i].text, std::string(150000 + i, static_cast<char>('a' + i)) + "\n0 5\n");
    }
    EXPECT_TRUE(pool.runOnWorkers(0, [](size_t) { return std::string("x"); }).empty());
}

// The pool kept between runs: the same workers serve the next run and keep what they had; a long
// request arrives whole; a worker that died is replaced for the requests after it.
TEST(WorkerPool, KeepsItsWorkersFromOneRunToTheNextAndReplacesOneThatDied) {
    counter = 0;
    WorkerPool pool(2, [](const std::string& request) {
        if (request == "die") std::abort();
        ++counter;
        return std::to_string(::getpid()) + " " + std::to_string(counter) + " " + std::to_string(request.size()) + " " +
               request.substr(0, 3);
    });
    auto pidsOf = [](const std::vector<ForkResult>& results) {
        std::set<long> pids;
        for (const ForkResult& r : results) {
            EXPECT_TRUE(r.ok) << r.error;
            pids.insert(std::stol(r.text));
        }
        return pids;
    };
    const std::vector<ForkResult> first = pool.run({"one", "two", "three", std::string(300000, 'x')});
    ASSERT_EQ(first.size(), 4u);
    EXPECT_NE(first[3].text.find(" 300000 xxx"), std::string::npos) << first[3].text;
    const std::set<long> workers = pidsOf(first);
    EXPECT_LE(workers.size(), 2u);

    const std::vector<ForkResult> second = pool.run({"four", "five", "six", "seven", "eight", "nine"});
    for (long pid : pidsOf(second)) EXPECT_TRUE(workers.count(pid)) << "a new worker " << pid << " in the second run";
    int highest = 0;
    for (const ForkResult& r : second) highest = std::max(highest, std::stoi(r.text.substr(r.text.find(' ') + 1)));
    EXPECT_GT(highest, 2) << "the workers went on counting from the first run";

    const std::vector<ForkResult> third = pool.run({"die", "after", "the", "death"});
    EXPECT_FALSE(third[0].ok);
    EXPECT_NE(third[0].error.find("signal " + std::to_string(SIGABRT)), std::string::npos) << third[0].error;
    for (size_t i = 1; i < third.size(); ++i) EXPECT_TRUE(third[i].ok) << i << ": " << third[i].error;
    EXPECT_EQ(counter, 0) << "the caller's state is its own";
}

// Jobs held by other processes of the caller's (the bot's replays) count against the workers: while
// two of three are taken, one worker at a time is on a request; once they are free, all three are.
TEST(WorkerPool, GivesRequestsToNoMoreWorkersThanTheJobsOthersLeave) {
    WorkerPool pool(3, [](const std::string&) {
        timespec t{};
        ::clock_gettime(CLOCK_MONOTONIC, &t);
        const long long start = t.tv_sec * 1000000000LL + t.tv_nsec;
        std::this_thread::sleep_for(std::chrono::milliseconds(60));
        ::clock_gettime(CLOCK_MONOTONIC, &t);
        return std::to_string(start) + " " + std::to_string(t.tv_sec * 1000000000LL + t.tv_nsec);
    });
    size_t finished = 0;
    pool.shareJobsWith([&] { return finished < 3 ? 2 : 0; });
    const std::vector<ForkResult> r = pool.run(std::vector<std::string>(6, "x"), [&](size_t n) { finished = n; });
    ASSERT_EQ(r.size(), 6u);
    std::vector<std::pair<long long, long long>> spans;
    for (const ForkResult& f : r) {
        ASSERT_TRUE(f.ok) << f.error;
        std::istringstream in(f.text);
        long long a = 0, b = 0;
        in >> a >> b;
        spans.emplace_back(a, b);
    }
    auto overlap = [](std::pair<long long, long long> x, std::pair<long long, long long> y) { return x.first < y.second && y.first < x.second; };
    for (size_t i = 0; i < 3; ++i)
        for (size_t j = i + 1; j < 3; ++j) EXPECT_FALSE(overlap(spans[i], spans[j])) << "requests " << i << " and " << j << " ran at once";
    EXPECT_TRUE(overlap(spans[3], spans[4]) || overlap(spans[4], spans[5]) || overlap(spans[3], spans[5])) << "the last three share the workers";
}

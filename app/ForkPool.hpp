// Work spread over forked copies of this process, a given number at a time. With run(), each job runs in
// a child of its own, forked from the caller as it stands: the child starts from exactly the caller's
// state (for the level bot, a process that has played nothing yet, like a fresh `quorvik`), runs the
// job, hands back a text through a pipe and exits. Jobs cannot disturb each other or the caller.
// With runOnWorkers(), `jobs` children are forked once and each runs job after job: far cheaper than a
// fork per job (the kernel copies no page tables and no written pages per job), but a job then starts
// from whatever the jobs before it in that worker left, so the job itself must put back what it needs.
#pragma once

#include <sys/types.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Quorvik::app {

struct ForkResult {
    bool ok = false;     // the child finished and handed back its text
    std::string text;    // what the job returned
    std::string error;   // why not: the signal or exit status of the child, or the time limit
};

class ForkPool {
public:
    // `jobs` children at most at once (at least 1); a child running longer than `timeoutSeconds` of
    // wall time is killed and its job fails.
    explicit ForkPool(int jobs, double timeoutSeconds = 120.0);

    // Runs work(i) for every i in [0, count), each in a forked child; results in index order.
    // `progress` (when set) is called in this process with the number of finished jobs.
    // The caller must have no other threads running (a forked child gets only the calling one).
    std::vector<ForkResult> run(size_t count, const std::function<std::string(size_t)>& work,
                                const std::function<void(size_t finished)>& progress = {}) const;

    // As run(), but on `jobs` long-lived workers forked once from the caller; each takes the next job as
    // it finishes one. A worker that dies, throws or passes the time limit fails the job it was on, and
    // a fresh one is forked for the jobs left.
    std::vector<ForkResult> runOnWorkers(size_t count, const std::function<std::string(size_t)>& work,
                                         const std::function<void(size_t finished)>& progress = {}) const;

    int jobs() const { return jobs_; }

private:
    int jobs_;
    double timeoutSeconds_;
};

// Long-lived workers kept from one run to the next: forked from the caller when first needed (and again
// for one that failed), each serves request after request with `serve` in its own process until the
// pool is destroyed. A worker that dies, throws or passes the time limit on a request fails that
// request alone; a fresh one takes its place. The caller must have no other threads running.
class WorkerPool {
public:
    WorkerPool(int jobs, std::function<std::string(const std::string& request)> serve, double timeoutSeconds = 120.0);
    ~WorkerPool();  // ends the workers
    WorkerPool(const WorkerPool&) = delete;
    WorkerPool& operator=(const WorkerPool&) = delete;

    // Every request served once, `jobs` at a time; answers in the requests' order.
    std::vector<ForkResult> run(const std::vector<std::string>& requests, const std::function<void(size_t finished)>& progress = {});
    // Other processes of the caller's that count against the jobs: while `othersRunning()` says n run,
    // at most jobs - n workers (at least one) are given requests. It is asked without waiting, often.
    void shareJobsWith(std::function<int()> othersRunning);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// The number of processors this process may run on.
int availableCores();

// A child forked with a pipe to its parent: `pid` is -1 and `error` says why when it could not be made.
struct PipedChild {
    pid_t pid = -1;
    int readFd = -1;  // the parent's end; the parent closes it
    std::string error;
};

// Forks a child that runs `child` with the write end of a new pipe; `child` must not return (it ends
// with _exit). Whatever this process has buffered is flushed first, so the child cannot write it again.
PipedChild forkWithPipe(const std::function<void(int writeFd)>& child);

// Writes all of `text` to a pipe or file, again after interruptions; gives up when the other end is gone.
void writeAll(int fd, const std::string& text);

}  // namespace Quorvik::app

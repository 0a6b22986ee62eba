#include "app/ForkPool.hpp"

#include <fcntl.h>
#include <poll.h>
#include <sched.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <memory>
#include <stdexcept>
#include <thread>

namespace Quorvik::app {
namespace {

using Clock = std::chrono::steady_clock;

struct Running {
    size_t index = 0;
    pid_t pid = -1;
    int fd = -1;
    Clock::time_point started;
    std::string text;
};

std::string describeStatus(int status) {
    if (WIFSIGNALED(status)) return std::string("the worker died of signal ") + std::to_string(WTERMSIG(status)) + " (" + strsignal(WTERMSIG(status)) + ")";
    if (WIFEXITED(status)) return "the worker exited with status " + std::to_string(WEXITSTATUS(status));
    return "the worker stopped unexpectedly";
}

// The child's side: run the job, hand back its text, leave without running the parent's exit handlers.
[[noreturn]] void runChild(int fd, size_t index, const std::function<std::string(size_t)>& work) {
    int code = 0;
    try {
        writeAll(fd, work(index));
    } catch (const std::exception& e) {
        writeAll(fd, std::string("job ") + std::to_string(index) + " threw: " + e.what());
        code = 3;
    } catch (...) {
        writeAll(fd, "job " + std::to_string(index) + " threw an unknown exception");
        code = 3;
    }
    ::close(fd);
    ::_exit(code);
}

// A long-lived worker's side: requests come in as "<length>\n<text>" on `jobFd`, each answer goes out on
// `fd` as "<length>\n<text>". A request that throws is answered "-<length>\n<message>" and ends the worker
// (what it left behind is unknown); the end of the requests ends it too.
[[noreturn]] void runWorker(int jobFd, int fd, const std::function<std::string(const std::string&)>& serve) {
    std::string pending;
    char buffer[16384];
    for (;;) {
        size_t newline = std::string::npos, length = 0;
        for (;;) {
            newline = pending.find('\n');
            if (newline != std::string::npos) {
                length = std::strtoull(pending.c_str(), nullptr, 10);
                if (pending.size() >= newline + 1 + length) break;
            }
            const ssize_t n = ::read(jobFd, buffer, sizeof(buffer));
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) {
                ::close(fd);
                ::_exit(0);
            }
            pending.append(buffer, static_cast<size_t>(n));
        }
        const std::string request = pending.substr(newline + 1, length);
        pending.erase(0, newline + 1 + length);
        std::string text;
        bool threw = true;
        try {
            text = serve(request);
            threw = false;
        } catch (const std::exception& e) {
            text = e.what();
        } catch (...) {
            text = "an unknown exception";
        }
        writeAll(fd, (threw ? "-" : "") + std::to_string(text.size()) + "\n" + text);
        if (threw) {
            ::close(fd);
            ::_exit(3);
        }
    }
}

struct Worker {
    pid_t pid = -1;
    int jobFd = -1;  // job numbers to the worker; closed when there are no more
    int fd = -1;     // its answers
    bool busy = false;
    size_t index = 0;  // the job it is on, while busy
    Clock::time_point started;
    std::string buffer;  // answer bytes not taken yet
    std::string threw;   // what a request that threw said; the worker is leaving
};

// SIGPIPE ignored while the pool writes to its workers: a worker that died is found by its closed
// answer pipe, not by a signal that would end this process.
class IgnoreSigpipe {
public:
    IgnoreSigpipe() {
        struct sigaction ignore{};
        ignore.sa_handler = SIG_IGN;
        ::sigemptyset(&ignore.sa_mask);
        ::sigaction(SIGPIPE, &ignore, &previous_);
    }
    ~IgnoreSigpipe() { ::sigaction(SIGPIPE, &previous_, nullptr); }
    IgnoreSigpipe(const IgnoreSigpipe&) = delete;
    IgnoreSigpipe& operator=(const IgnoreSigpipe&) = delete;

private:
    struct sigaction previous_{};
};

}  // namespace

int availableCores() {
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof(set), &set) == 0) return std::max(1, CPU_COUNT(&set));
    return std::max(1u, std::thread::hardware_concurrency());
}

ForkPool::ForkPool(int jobs, double timeoutSeconds) : jobs_(std::max(1, jobs)), timeoutSeconds_(timeoutSeconds) {}

std::vector<ForkResult> ForkPool::run(size_t count, const std::function<std::string(size_t)>& work,
                                      const std::function<void(size_t)>& progress) const {
    std::vector<ForkResult> results(count);
    std::vector<Running> running;
    size_t next = 0, finished = 0;

    auto finish = [&](Running& r, int status, const std::string& failure) {
        ForkResult& out = results[r.index];
        if (!failure.empty()) {
            out.error = failure;
        } else if (WIFEXITED(status) && WEXITSTATUS(status) == 0) {
            out.ok = true;
            out.text = std::move(r.text);
        } else {
            out.error = describeStatus(status) + (r.text.empty() ? "" : ": " + r.text);
        }
        if (r.fd >= 0) ::close(r.fd);
        r.fd = -1;
        ++finished;
        if (progress) progress(finished);
    };

    // Children whose pipe closed, not reaped yet.
    std::vector<Running> exiting;
    auto reap = [&](int flags) {
        for (Running& r : exiting) {
            int status = 0;
            pid_t got;
            while ((got = ::waitpid(r.pid, &status, flags)) < 0 && errno == EINTR) {
            }
            if (got == 0) continue;  // still exiting
            finish(r, status, {});
            r.pid = -1;
        }
        std::erase_if(exiting, [](const Running& r) { return r.pid < 0; });
    };

    while (next < count || !running.empty()) {
        while (running.size() < static_cast<size_t>(jobs_) && next < count) {
            const PipedChild child = forkWithPipe([&](int writeFd) {
                for (const Running& r : running) ::close(r.fd);
                runChild(writeFd, next, work);
            });
            if (child.pid < 0) {
                results[next].error = child.error;
                ++next, ++finished;
                continue;
            }
            running.push_back({next, child.pid, child.readFd, Clock::now(), {}});
            ++next;
        }
        if (running.empty()) continue;

        std::vector<pollfd> polls;
        for (const Running& r : running) polls.push_back({r.fd, POLLIN, 0});
        const int ready = ::poll(polls.data(), polls.size(), 200);
        if (ready < 0 && errno != EINTR) break;

        for (size_t i = 0; i < running.size(); ++i) {
            Running& r = running[i];
            if (polls[i].revents & (POLLIN | POLLHUP | POLLERR)) {
                char buffer[8192];
                const ssize_t n = ::read(r.fd, buffer, sizeof(buffer));
                if (n > 0) {
                    r.text.append(buffer, static_cast<size_t>(n));
                } else if (n == 0 || errno != EINTR) {
                    // The child closed its end: it is exiting. Its place goes to the next job at once;
                    // it is reaped (and its status read) once it is gone.
                    ::close(r.fd);
                    r.fd = -1;
                    exiting.push_back(std::move(r));
                    r.pid = -1;
                }
            }
            if (r.fd >= 0 && std::chrono::duration<double>(Clock::now() - r.started).count() > timeoutSeconds_) {
                ::kill(r.pid, SIGKILL);
                int status = 0;
                while (::waitpid(r.pid, &status, 0) < 0 && errno == EINTR) {
                }
                finish(r, status, "the worker took longer than " + std::to_string(static_cast<int>(timeoutSeconds_)) + " s and was stopped");
            }
        }
        std::erase_if(running, [](const Running& r) { return r.fd < 0; });
        reap(running.size() < static_cast<size_t>(jobs_) && next < count ? WNOHANG : 0);
    }
    reap(0);
    return results;
}

std::vector<ForkResult> ForkPool::runOnWorkers(size_t count, const std::function<std::string(size_t)>& work,
                                               const std::function<void(size_t)>& progress) const {
    WorkerPool pool(
        jobs_,
        [&](const std::string& request) {
            const size_t index = std::strtoull(request.c_str(), nullptr, 10);
            try {
                return work(index);
            } catch (const std::exception& e) {
                throw std::runtime_error("job " + std::to_string(index) + " threw: " + e.what());
            } catch (...) {
                throw std::runtime_error("job " + std::to_string(index) + " threw an unknown exception");
            }
        },
        timeoutSeconds_);
    std::vector<std::string> requests;
    for (size_t i = 0; i < count; ++i) requests.push_back(std::to_string(i));
    return pool.run(requests, progress);
}

struct WorkerPool::Impl {
    int jobs;
    std::function<std::string(const std::string&)> serve;
    double timeoutSeconds;
    std::vector<Worker> workers;
    std::string forkError;
    std::function<int()> others;

    // How many workers may be on a request now.
    size_t allowed() const {
        const int n = others ? others() : 0;
        return static_cast<size_t>(std::max(1, jobs - std::max(0, n)));
    }
    size_t busy() const {
        return static_cast<size_t>(std::count_if(workers.begin(), workers.end(), [](const Worker& w) { return w.pid >= 0 && w.busy; }));
    }

    bool spawn() {
        int jobPipe[2];
        if (::pipe(jobPipe) != 0) {
            forkError = std::string("cannot make a pipe for a worker: ") + std::strerror(errno);
            return false;
        }
        const PipedChild child = forkWithPipe([&](int writeFd) {
            ::close(jobPipe[1]);
            // Only the parent may hold the other workers' pipes, or they would never see their end.
            for (const Worker& w : workers) {
                if (w.fd >= 0) ::close(w.fd);
                if (w.jobFd >= 0) ::close(w.jobFd);
            }
            runWorker(jobPipe[0], writeFd, serve);
        });
        ::close(jobPipe[0]);
        if (child.pid < 0) {
            ::close(jobPipe[1]);
            forkError = child.error;
            return false;
        }
        Worker w;
        w.pid = child.pid;
        w.jobFd = jobPipe[1];
        w.fd = child.readFd;
        // A program this process starts later (a replay) must not hold a worker's pipes open.
        ::fcntl(w.jobFd, F_SETFD, FD_CLOEXEC);
        ::fcntl(w.fd, F_SETFD, FD_CLOEXEC);
        workers.push_back(std::move(w));
        return true;
    }

    // Reaps a worker whose answers ended (or that is to end); the status it ended with.
    static int reap(Worker& w) {
        if (w.fd >= 0) ::close(w.fd);
        if (w.jobFd >= 0) ::close(w.jobFd);
        w.fd = w.jobFd = -1;
        int status = 0;
        while (::waitpid(w.pid, &status, 0) < 0 && errno == EINTR) {
        }
        w.pid = -1;
        return status;
    }
};

WorkerPool::WorkerPool(int jobs, std::function<std::string(const std::string&)> serve, double timeoutSeconds)
    : impl_(std::make_unique<Impl>(Impl{std::max(1, jobs), std::move(serve), timeoutSeconds, {}, {}, {}})) {}

void WorkerPool::shareJobsWith(std::function<int()> othersRunning) { impl_->others = std::move(othersRunning); }

WorkerPool::~WorkerPool() {
    // Closing a worker's requests ends it.
    for (Worker& w : impl_->workers) {
        if (w.jobFd >= 0) ::close(w.jobFd);
        w.jobFd = -1;
    }
    for (Worker& w : impl_->workers)
        if (w.pid >= 0) Impl::reap(w);
}

std::vector<ForkResult> WorkerPool::run(const std::vector<std::string>& requests, const std::function<void(size_t)>& progress) {
    Impl& p = *impl_;
    const size_t count = requests.size();
    std::vector<ForkResult> results(count);
    if (count == 0) return results;
    const IgnoreSigpipe ignoreSigpipe;
    size_t next = 0, finished = 0;

    auto complete = [&](size_t index, bool ok, std::string text) {
        ForkResult& out = results[index];
        out.ok = ok;
        (ok ? out.text : out.error) = std::move(text);
        ++finished;
        if (progress) progress(finished);
    };
    auto assign = [&](Worker& w) {
        if (next >= count || (p.others && p.busy() >= p.allowed())) return;
        w.busy = true;
        w.index = next++;
        w.started = Clock::now();
        writeAll(w.jobFd, std::to_string(requests[w.index].size()) + "\n" + requests[w.index]);
    };
    // A worker whose answers ended: the request it was on (if any) fails with how it ended.
    auto retire = [&](Worker& w, const std::string& failure) {
        const int status = Impl::reap(w);
        if (w.busy) {
            w.busy = false;
            complete(w.index, false, !failure.empty() ? failure : describeStatus(status) + (w.threw.empty() ? "" : ": " + w.threw));
        }
    };
    auto takeAnswers = [&](Worker& w) {
        for (;;) {
            const size_t newline = w.buffer.find('\n');
            if (newline == std::string::npos) return;
            const bool threw = w.buffer[0] == '-';
            const size_t length = std::strtoull(w.buffer.c_str() + (threw ? 1 : 0), nullptr, 10);
            if (w.buffer.size() < newline + 1 + length) return;
            std::string text = w.buffer.substr(newline + 1, length);
            w.buffer.erase(0, newline + 1 + length);
            if (!w.busy) continue;  // an answer to nothing asked: cannot happen
            if (threw) {
                w.threw = std::move(text);  // told when the worker is reaped, with its exit status
                continue;
            }
            w.busy = false;
            complete(w.index, true, std::move(text));
            assign(w);
        }
    };

    std::erase_if(p.workers, [](const Worker& w) { return w.pid < 0; });
    for (Worker& w : p.workers) assign(w);
    while (finished < count) {
        std::erase_if(p.workers, [](const Worker& w) { return w.pid < 0; });
        // Requests left and fewer workers than allowed: one more (a first run, or after a failure).
        if (p.workers.size() < static_cast<size_t>(p.jobs) && next < count) {
            if (p.spawn()) {
                assign(p.workers.back());
                continue;
            }
            if (p.workers.empty()) {
                while (next < count) complete(next++, false, p.forkError);
                break;
            }
        }
        if (p.workers.empty()) break;
        // A worker left idle for another process's job takes a request once that process is done.
        bool waiting = false;
        for (Worker& w : p.workers)
            if (w.pid >= 0 && !w.busy && next < count) {
                assign(w);
                waiting = waiting || !w.busy;
            }
        std::vector<pollfd> polls;
        for (const Worker& w : p.workers) polls.push_back({w.fd, POLLIN, 0});
        const int ready = ::poll(polls.data(), polls.size(), waiting ? 2 : 200);
        if (ready < 0 && errno != EINTR) break;
        for (size_t i = 0; i < p.workers.size(); ++i) {
            Worker& w = p.workers[i];
            if (polls[i].revents & (POLLIN | POLLHUP | POLLERR)) {
                char buffer[16384];
                const ssize_t n = ::read(w.fd, buffer, sizeof(buffer));
                if (n > 0) {
                    w.buffer.append(buffer, static_cast<size_t>(n));
                    takeAnswers(w);
                } else if (n == 0 || errno != EINTR) {
                    retire(w, {});
                    continue;
                }
            }
            if (w.busy && std::chrono::duration<double>(Clock::now() - w.started).count() > p.timeoutSeconds) {
                ::kill(w.pid, SIGKILL);
                retire(w, "the worker took longer than " + std::to_string(static_cast<int>(p.timeoutSeconds)) + " s and was stopped");
            }
        }
    }
    // Workers still on a request (the loop above broke off) cannot be trusted with the next run.
    for (Worker& w : p.workers)
        if (w.pid >= 0 && w.busy) {
            ::kill(w.pid, SIGKILL);
            retire(w, "the worker was stopped");
        }
    for (size_t i = 0; i < count; ++i)
        if (!results[i].ok && results[i].error.empty()) results[i].error = "the job was not run";
    return results;
}

PipedChild forkWithPipe(const std::function<void(int writeFd)>& child) {
    PipedChild made;
    int fds[2];
    if (::pipe(fds) != 0) {
        made.error = std::string("cannot make a pipe for a worker: ") + std::strerror(errno);
        return made;
    }
    std::cout.flush();
    std::fflush(nullptr);
    const pid_t pid = ::fork();
    if (pid < 0) {
        ::close(fds[0]);
        ::close(fds[1]);
        made.error = std::string("cannot fork a worker: ") + std::strerror(errno);
        return made;
    }
    if (pid == 0) {
        ::close(fds[0]);
        child(fds[1]);
        ::_exit(1);  // a child that returned did not hand its answer back
    }
    ::close(fds[1]);
    made.pid = pid;
    made.readFd = fds[0];
    return made;
}

void writeAll(int fd, const std::string& text) {
    size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return;
        done += static_cast<size_t>(n);
    }
}

}  // namespace Quorvik::app

#include "app/ForkPool.hpp"

#include <poll.h>
#include <sched.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <iostream>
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

#pragma once
// What the end-to-end checks share: running the game as a shell command, reading what it wrote, and
// counting failed checks (each program exits non-zero when any failed).
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

namespace e2e {

inline int failures = 0;

// Counts and prints a failed check; returns whether it held, for checks that guard later ones.
inline bool check(bool ok, const std::string& what) {
    if (!ok) {
        std::cerr << "FAILED: " << what << "\n";
        ++failures;
    }
    return ok;
}

inline std::string readFile(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// A shell command's exit code, or -1 when it did not exit (killed by a signal).
inline int run(const std::string& command) {
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// A path as one shell word (test paths hold no single quotes).
inline std::string shellQuoted(const std::filesystem::path& p) { return "'" + p.string() + "'"; }

}  // namespace e2e

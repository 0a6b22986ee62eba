// Where the trace goes: a file or standard output, one JSON object per line.
#pragma once

#include <cstdio>
#include <string>

namespace Quorvik::app {

class TraceFile {
public:
    TraceFile() = default;
    ~TraceFile();
    TraceFile(const TraceFile&) = delete;
    TraceFile& operator=(const TraceFile&) = delete;

    // "-" writes to standard output. Installs itself as the engine's trace sink.
    bool open(const std::string& target);

private:
    std::FILE* file_ = nullptr;
    bool ownsFile_ = false;
};

}  // namespace Quorvik::app

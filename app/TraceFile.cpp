#include "app/TraceFile.hpp"

#include "engine/platform/Trace.hpp"

namespace Quorvik::app {

TraceFile::~TraceFile() {
    engine::setTraceSink(nullptr);
    if (file_ && ownsFile_) std::fclose(file_);
    else if (file_) std::fflush(file_);
}

bool TraceFile::open(const std::string& target) {
    if (target == "-") {
        file_ = stdout;
    } else {
        file_ = std::fopen(target.c_str(), "w");
        ownsFile_ = true;
    }
    if (!file_) return false;
    engine::setTraceSink([this](const nlohmann::json& line) {
        // The engine hands over valid UTF-8; replacing what is not keeps a line from ever cutting the trace off.
        const std::string text = line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
        std::fwrite(text.data(), 1, text.size(), file_);
        std::fputc('\n', file_);
        // Each line reaches the file as it happens: a test watching a live window reads it while the game runs.
        std::fflush(file_);
    });
    return true;
}

}  // namespace Quorvik::app

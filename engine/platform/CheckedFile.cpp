#include "engine/platform/CheckedFile.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace engine {
namespace {

// What a file that is not a regular one is, for the message.
std::string notAFile(mode_t mode) {
    if (S_ISDIR(mode)) return "is a folder, not a file";
    if (S_ISFIFO(mode)) return "is a named pipe, not a file";
    if (S_ISCHR(mode) || S_ISBLK(mode)) return "is a device, not a file";
    if (S_ISSOCK(mode)) return "is a socket, not a file";
    return "is not a regular file";
}

class Descriptor {
public:
    explicit Descriptor(int fd) : fd_(fd) {}
    ~Descriptor() {
        if (fd_ >= 0) ::close(fd_);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return fd_; }

private:
    int fd_;
};

}  // namespace

std::string describeBytes(std::uint64_t bytes) {
    char text[32];
    if (bytes < 1024 * 1024) std::snprintf(text, sizeof text, "%llu bytes", static_cast<unsigned long long>(bytes));
    else std::snprintf(text, sizeof text, "%.1f MB", double(bytes) / double(fileLimits::kMiB));
    return text;
}

std::optional<std::string> readCheckedFile(const std::filesystem::path& path, const FileLimit& limit, std::string* error) {
    auto fail = [&](const std::string& what) -> std::optional<std::string> {
        if (error) *error = path.string() + ": " + what;
        return std::nullopt;
    };
    // Judged before opening, so that opening a device has no effect of its own; judged again on the open
    // descriptor, so that a file swapped in between is caught too. O_NONBLOCK keeps a named pipe with no
    // writer from holding the open.
    struct stat before {};
    if (::stat(path.c_str(), &before) != 0) return fail(std::strerror(errno));
    if (!S_ISREG(before.st_mode)) return fail(notAFile(before.st_mode));
    const Descriptor fd(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
    if (fd.get() < 0) return fail("cannot be opened: " + std::string(std::strerror(errno)));
    struct stat info {};
    if (::fstat(fd.get(), &info) != 0) return fail(std::strerror(errno));
    if (!S_ISREG(info.st_mode)) return fail(notAFile(info.st_mode));
    const auto size = static_cast<std::uint64_t>(info.st_size);
    if (size > limit.maxBytes)
        return fail("is " + describeBytes(size) + ", more than the " + describeBytes(limit.maxBytes) + " " +
                    std::string(limit.kind) + " may be");
    std::string bytes(static_cast<std::size_t>(size), '\0');
    std::size_t got = 0;
    while (got < bytes.size()) {
        const ssize_t n = ::read(fd.get(), bytes.data() + got, bytes.size() - got);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return fail("cannot be read: " + std::string(std::strerror(errno)));
        if (n == 0) break;
        got += static_cast<std::size_t>(n);
    }
    // A file cut short while it was read is read as far as it goes: what it held at that moment.
    bytes.resize(got);
    return bytes;
}

bool writeWholeFile(const std::filesystem::path& path, std::string_view bytes, std::string* error) {
    auto fail = [&](const std::string& what) {
        if (error) *error = path.string() + ": " + what;
        return false;
    };
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOCTTY, 0644);
    if (fd < 0) return fail("cannot be written: " + std::string(std::strerror(errno)));
    std::size_t done = 0;
    int failure = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            failure = n < 0 ? errno : ENOSPC;
            break;
        }
        done += static_cast<std::size_t>(n);
    }
    if (::close(fd) != 0 && failure == 0) failure = errno;
    if (failure == 0) return true;
    // Only a regular file is removed: a path such as /dev/null keeps being what it was.
    struct stat info {};
    const bool regular = ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
    if (regular) ::unlink(path.c_str());
    return fail(std::string("was not written whole (") + std::strerror(failure) + ", " + describeBytes(done) + " of " +
                describeBytes(bytes.size()) + ")" + (regular ? "; the partial file was removed" : ""));
}

}  // namespace engine

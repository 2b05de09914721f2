#include "platform/PendingFile.h"

#include <cerrno>
#include <charconv>
#include <ctime>
#include <string_view>

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

namespace quorliner::platform {

namespace {

constexpr std::string_view kTemporaryInfix = ".new-";
// Enough tries to step past files a crashed earlier run may have left.
constexpr int kTemporaryNameTries = 100;
constexpr std::time_t kStaleSeconds = 60;
constexpr const char* kOwnDescriptors = "/proc/self/fd";

std::string directoryOf(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string baseNameOf(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string temporaryName(const std::string& target, int attempt)
{
    return target + std::string(kTemporaryInfix) + std::to_string(::getpid()) + "-" + std::to_string(attempt);
}

// The rename is durable only once the directory entry itself is on disk; a
// failure here no longer endangers the old file, so it is not reported.
void syncDirectory(const std::string& directory)
{
    const int fd = ::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    ::fsync(fd);
    ::close(fd);
}

// Gives the unnamed file `fd` a free temporary name beside `target`.
int linkUnnamed(int fd, const std::string& target, std::string& name)
{
    const std::string procPath = std::string(kOwnDescriptors) + "/" + std::to_string(fd);
    for (int attempt = 0; attempt < kTemporaryNameTries; ++attempt) {
        name = temporaryName(target, attempt);
        if (::linkat(AT_FDCWD, procPath.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0)
            return 0;
        if (errno != EEXIST) {
            name.clear();
            return errno;
        }
    }
    name.clear();
    return EEXIST;
}

// The process a temporary name was made by, or 0 when the name is no
// temporary of `base`.
pid_t processOfTemporary(std::string_view entry, std::string_view base)
{
    if (entry.size() <= base.size() + kTemporaryInfix.size() || entry.substr(0, base.size()) != base
        || entry.substr(base.size(), kTemporaryInfix.size()) != kTemporaryInfix)
        return 0;
    std::string_view rest = entry.substr(base.size() + kTemporaryInfix.size());
    long process = 0;
    const auto [afterProcess, processError] = std::from_chars(rest.data(), rest.data() + rest.size(), process);
    if (processError != std::errc() || process <= 0 || afterProcess == rest.data() + rest.size()
        || *afterProcess != '-')
        return 0;
    rest.remove_prefix(static_cast<std::size_t>(afterProcess - rest.data()) + 1);
    int attempt = 0;
    const auto [afterAttempt, attemptError] = std::from_chars(rest.data(), rest.data() + rest.size(), attempt);
    if (attemptError != std::errc() || afterAttempt != rest.data() + rest.size())
        return 0;
    return static_cast<pid_t>(process);
}

bool processIsGone(pid_t process)
{
    return ::kill(process, 0) != 0 && errno == ESRCH;
}

} // namespace

PendingFile::PendingFile(std::string target) : m_target(std::move(target))
{
    // The unnamed file is linked in through its entry in /proc, so it is
    // only made where /proc is there.
    if (::access(kOwnDescriptors, X_OK) == 0) {
        m_fd = ::open(directoryOf(m_target).c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
        if (m_fd >= 0) {
            m_unnamed = true;
            return;
        }
    }
    // Not every file system has unnamed files (some network and FUSE file
    // systems): a named file then, which a crash may leave behind.
    for (int attempt = 0; attempt < kTemporaryNameTries; ++attempt) {
        m_name = temporaryName(m_target, attempt);
        m_fd = ::open(m_name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (m_fd >= 0)
            return;
        if (errno != EEXIST)
            break;
    }
    m_openError = errno;
    m_name.clear();
}

PendingFile::~PendingFile()
{
    discard();
}

void PendingFile::discard()
{
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
    if (!m_name.empty())
        ::unlink(m_name.c_str());
    m_name.clear();
}

int PendingFile::commit()
{
    if (m_fd < 0)
        return m_openError != 0 ? m_openError : EBADF;
    if (::fsync(m_fd) != 0) {
        const int error = errno;
        discard();
        return error;
    }
    // The unnamed file gets its temporary name only now, just before the
    // rename: a crash between the two is the only one that leaves a file.
    if (m_unnamed) {
        if (const int error = linkUnnamed(m_fd, m_target, m_name)) {
            discard();
            return error;
        }
    }
    const int fd = m_fd;
    m_fd = -1;
    if (::close(fd) != 0) {
        const int error = errno;
        discard();
        return error;
    }
    if (::rename(m_name.c_str(), m_target.c_str()) != 0) {
        const int error = errno;
        discard();
        return error;
    }
    m_name.clear();
    syncDirectory(directoryOf(m_target));
    return 0;
}

void removeStaleTemporaries(const std::string& target)
{
    const std::string directory = directoryOf(target);
    const std::string base = baseNameOf(target);
    DIR* listing = ::opendir(directory.c_str());
    if (listing == nullptr)
        return;
    const std::time_t now = std::time(nullptr);
    while (const dirent* entry = ::readdir(listing)) {
        const pid_t process = processOfTemporary(entry->d_name, base);
        if (process == 0 || !processIsGone(process))
            continue;
        struct stat status {};
        if (::fstatat(::dirfd(listing), entry->d_name, &status, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(status.st_mode)
            || now - status.st_mtime < kStaleSeconds)
            continue;
        ::unlinkat(::dirfd(listing), entry->d_name, 0);
    }
    ::closedir(listing);
}

} // namespace quorliner::platform

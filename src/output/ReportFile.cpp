#include "output/ReportFile.h"

#include "output/ReportLayout.h"
#include "platform/Paths.h"

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace quorliner {

namespace {

constexpr std::size_t kBufferSize = 64 * 1024;

// The file a report to `fileName` replaces: a symbolic link is followed, so
// the link stays and the file it points to gets the new report.
std::string resolvedTarget(const std::string& fileName)
{
    struct stat linkStatus {};
    if (::lstat(fileName.c_str(), &linkStatus) != 0 || !S_ISLNK(linkStatus.st_mode))
        return fileName;
    char resolved[PATH_MAX];
    if (::realpath(fileName.c_str(), resolved) == nullptr)
        return fileName;  // a dangling link: renaming over it writes a new file
    return resolved;
}

std::string directoryOf(const std::string& path)
{
    const auto slash = path.rfind(platform::kPathSeparator);
    if (slash == std::string::npos)
        return ".";
    if (slash == 0)
        return std::string(platform::kPathSeparatorText);
    return path.substr(0, slash);
}

// Creates a new file with a name of its own in `directory`; its mode is
// 0666 less the umask, like any file the user creates.
int createTemporary(const std::string& directory, std::string& name)
{
    static std::atomic<unsigned> counter{0};
    for (int attempt = 0; attempt < 100; ++attempt) {
        name = platform::joinPath(directory, ".quorlin-report-" + std::to_string(::getpid()) + "-" +
                                                 std::to_string(counter.fetch_add(1)));
        const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    errno = EEXIST;
    return -1;
}

} // namespace

ReportFile::ReportFile(std::string fileName) : m_target(resolvedTarget(fileName))
{
    // Renaming over a file needs no right to write it; a report must not
    // replace a file that the user could not have overwritten.
    if (::access(m_target.c_str(), F_OK) == 0 && ::access(m_target.c_str(), W_OK) != 0) {
        fail(errno);
        return;
    }
    m_fd = createTemporary(directoryOf(m_target), m_temporary);
    if (m_fd < 0) {
        m_temporary.clear();
        fail(errno);
        return;
    }
    struct stat existing {};
    if (::stat(m_target.c_str(), &existing) == 0 && S_ISREG(existing.st_mode))
        ::fchmod(m_fd, existing.st_mode & 07777);
    m_buffer.reserve(kBufferSize);
}

ReportFile::~ReportFile()
{
    if (m_fd >= 0)
        ::close(m_fd);
    if (!m_temporary.empty())
        ::unlink(m_temporary.c_str());
}

void ReportFile::fail(int error)
{
    if (!m_result.ok())
        return;
    m_result.error = platform::fileErrorFromErrno(error);
    if (m_result.ok())
        m_result.error = platform::FileError::Other;  // a failure is never success
    m_result.systemError = error;
}

void ReportFile::addLine(std::string_view line)
{
    if (!m_result.ok())
        return;
    m_buffer.append(line).append("\r\n");
    if (m_buffer.size() >= kBufferSize)
        flushBuffer();
}

void ReportFile::flushBuffer()
{
    std::size_t done = 0;
    while (done < m_buffer.size()) {
        const ssize_t written = ::write(m_fd, m_buffer.data() + done, m_buffer.size() - done);
        if (written < 0) {
            if (errno == EINTR)
                continue;
            fail(errno);
            break;
        }
        done += static_cast<std::size_t>(written);
    }
    m_buffer.clear();
}

ReportWriteResult ReportFile::commit()
{
    if (m_committed)
        return m_result;
    m_committed = true;
    if (m_result.ok())
        flushBuffer();
    if (m_result.ok() && ::fsync(m_fd) != 0)
        fail(errno);
    if (m_fd >= 0) {
        const int closed = ::close(m_fd);
        m_fd = -1;
        if (closed != 0)
            fail(errno);
    }
    if (m_result.ok() && ::rename(m_temporary.c_str(), m_target.c_str()) != 0)
        fail(errno);
    if (m_result.ok())
        m_temporary.clear();  // it is the report now
    return m_result;
}

ReportWriteResult writeFileReport(const ReportHeader& header, std::span<const FoundFile* const> rows,
                                  const ReportOptions& options)
{
    ReportFile file(options.fileName);
    FileReportFormatter formatter(file);
    produceReport(header, rows, options, formatter);
    return file.commit();
}

} // namespace quorliner

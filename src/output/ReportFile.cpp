#include "output/ReportFile.h"

#include "output/ReportLayout.h"
#include "platform/Paths.h"
#include "platform/PendingFile.h"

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

} // namespace

ReportFile::ReportFile(std::string fileName) : m_target(resolvedTarget(fileName))
{
    // Renaming over a file needs no right to write it; a report must not
    // replace a file that the user could not have overwritten.
    if (::access(m_target.c_str(), F_OK) == 0 && ::access(m_target.c_str(), W_OK) != 0) {
        fail(errno);
        return;
    }
    platform::removeStaleTemporaries(m_target);
    m_file = std::make_unique<platform::PendingFile>(m_target);
    m_fd = m_file->fd();
    if (m_fd < 0) {
        fail(m_file->error());
        return;
    }
    struct stat existing {};
    if (::stat(m_target.c_str(), &existing) == 0 && S_ISREG(existing.st_mode))
        ::fchmod(m_fd, existing.st_mode & 07777);
    m_buffer.reserve(kBufferSize);
}

// An uncommitted pending file is discarded with `m_file`.
ReportFile::~ReportFile() = default;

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
    if (m_result.ok()) {
        if (const int error = m_file->commit())
            fail(error);
    }
    m_fd = -1;
    m_file.reset();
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

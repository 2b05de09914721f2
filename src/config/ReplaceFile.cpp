#include "config/ReplaceFile.h"

#include "platform/PendingFile.h"

#include <cerrno>

#include <sys/stat.h>
#include <unistd.h>

namespace quorliner {

namespace {

bool writeAll(int fd, std::string_view bytes)
{
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        if (written == 0) {
            errno = ENOSPC;
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

} // namespace

std::optional<platform::FileError> replaceFile(const std::string& path, std::string_view bytes)
{
    platform::removeStaleTemporaries(path);
    platform::PendingFile file(path);
    if (file.fd() < 0)
        return platform::fileErrorFromErrno(file.error());

    struct stat old {};
    if (::stat(path.c_str(), &old) == 0 && S_ISREG(old.st_mode))
        ::fchmod(file.fd(), old.st_mode & 07777);

    if (!writeAll(file.fd(), bytes))
        return platform::fileErrorFromErrno(errno);
    if (const int error = file.commit())
        return platform::fileErrorFromErrno(error);
    return std::nullopt;
}

} // namespace quorliner

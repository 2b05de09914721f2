#include "platform/FileSystem.h"

#include "platform/FileDescriptor.h"

#include <array>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace quorliner::platform {

namespace {

// How system errors are told to the user. Errors not in the table (EEXIST,
// ENOTEMPTY, EIO, ...) are `Other`.
struct ErrnoKind {
    int error;
    FileError kind;
};

constexpr ErrnoKind kErrnoKinds[] = {
    {ENOENT, FileError::FileNotFound},
    {ENOTDIR, FileError::InvalidPath},        // a path through a file
    {ENAMETOOLONG, FileError::InvalidPath},
    {EINVAL, FileError::InvalidPath},
    {ELOOP, FileError::InvalidPath},          // too many symbolic links on the way
    {EMFILE, FileError::TooManyOpenFiles},
    {ENFILE, FileError::TooManyOpenFiles},
    {EACCES, FileError::AccessDenied},
    {EPERM, FileError::AccessDenied},
    {EROFS, FileError::AccessDenied},
    {EISDIR, FileError::AccessDenied},        // a directory where a file is meant
    {EBADF, FileError::InvalidHandle},
    {ENOSPC, FileError::DiskFull},
    {EDQUOT, FileError::DiskFull},
    {EFBIG, FileError::DiskFull},             // no room for a file this size
    {EMLINK, FileError::DirectoryFull},
    {ETXTBSY, FileError::SharingViolation},
    {EBUSY, FileError::SharingViolation},
    {EAGAIN, FileError::LockViolation},       // a mandatory or lease lock
    {ENOLCK, FileError::LockViolation},
    {EDEADLK, FileError::LockViolation},
};

FileError lastError()
{
    return fileErrorFromErrno(errno);
}

// Copies everything from `source` to `target`; false with errno set when a
// read or a write fails.
bool copyContents(int source, int target)
{
    std::array<char, 1 << 16> buffer;
    for (;;) {
        const ssize_t got = ::read(source, buffer.data(), buffer.size());
        if (got == 0)
            return true;
        if (got < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        std::size_t written = 0;
        while (written < static_cast<std::size_t>(got)) {
            const ssize_t put = ::write(target, buffer.data() + written, static_cast<std::size_t>(got) - written);
            if (put < 0) {
                if (errno == EINTR)
                    continue;
                return false;
            }
            written += static_cast<std::size_t>(put);
        }
    }
}

// Writes the whole source into the open `target` with the source's
// permission bits, then closes it. On failure the caller removes the file.
FileError fillTarget(int source, mode_t permissions, FileDescriptor& target)
{
    // Set explicitly: the umask must not take the executable bit away.
    if (fchmod(target.get(), permissions) != 0 || !copyContents(source, target.get())) {
        const FileError error = lastError();
        target.close();
        return error;
    }
    if (!target.close())
        return lastError();
    return FileError::None;
}

} // namespace

FileError fileErrorFromErrno(int error)
{
    if (error == 0)
        return FileError::None;
    for (const ErrnoKind& entry : kErrnoKinds) {
        if (entry.error == error)
            return entry.kind;
    }
    return FileError::Other;
}

FileError copyFile(const std::string& source, const std::string& target, bool failIfExists)
{
    // O_NONBLOCK: opening a FIFO must not wait for a writer; it is refused
    // below, and reads from a regular file never block anyway.
    FileDescriptor input(::open(source.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    if (!input.isOpen())
        return lastError();
    struct stat info {};
    if (fstat(input.get(), &info) != 0)
        return lastError();
    if (!S_ISREG(info.st_mode))
        return S_ISDIR(info.st_mode) ? FileError::AccessDenied : FileError::InvalidPath;
    // Permission bits only: a copy made by this user does not take over
    // set-user-id or set-group-id.
    const mode_t permissions = info.st_mode & 0777;

    if (failIfExists) {
        // O_EXCL makes "exists" and "create" one step; the file is ours,
        // so a half-written one can be removed.
        FileDescriptor output(::open(target.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600));
        if (!output.isOpen())
            return lastError();
        const FileError error = fillTarget(input.get(), permissions, output);
        if (error != FileError::None)
            ::unlink(target.c_str());
        return error;
    }

    // A target the user may not write is refused, as a read-only file is.
    // (A running program is not refused: it is replaced below.)
    if (faccessat(AT_FDCWD, target.c_str(), W_OK, AT_EACCESS) != 0
        && (errno == EACCES || errno == EPERM || errno == EROFS))
        return lastError();

    // The copy is written beside the target and renamed over it, so a copy
    // that fails half-way leaves the old target as it was, and a program
    // that is running can still be replaced.
    std::string temporary = target + ".XXXXXX";
    FileDescriptor output(mkostemp(temporary.data(), O_CLOEXEC));
    if (!output.isOpen())
        return lastError();
    FileError error = fillTarget(input.get(), permissions, output);
    if (error == FileError::None && ::rename(temporary.c_str(), target.c_str()) != 0)
        error = lastError();
    if (error != FileError::None)
        ::unlink(temporary.c_str());
    return error;
}

FileError createDirectory(const std::string& path)
{
    return ::mkdir(path.c_str(), 0777) == 0 ? FileError::None : lastError();
}

FileError deleteFile(const std::string& path)
{
    return ::unlink(path.c_str()) == 0 ? FileError::None : lastError();
}

FileError removeDirectory(const std::string& path)
{
    return ::rmdir(path.c_str()) == 0 ? FileError::None : lastError();
}

bool fileExists(const std::string& path)
{
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

bool directoryExists(const std::string& path)
{
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

} // namespace quorliner::platform

#pragma once

#include <string>

namespace quorliner::platform {

// The kinds by which file failures are told to the user.
enum class FileError {
    None,
    FileNotFound,
    InvalidPath,
    TooManyOpenFiles,
    AccessDenied,
    InvalidHandle,
    DirectoryFull,
    SharingViolation,
    LockViolation,
    DiskFull,
    EndOfFile,
    Other,
};

FileError fileErrorFromErrno(int error);

// Copies a file, keeping the source's permission bits (programs stay
// executable). With `failIfExists` an existing target is an error.
FileError copyFile(const std::string& source, const std::string& target, bool failIfExists);
FileError createDirectory(const std::string& path);
FileError deleteFile(const std::string& path);
FileError removeDirectory(const std::string& path);  // empty directories only

bool fileExists(const std::string& path);       // a regular file
bool directoryExists(const std::string& path);

} // namespace quorliner::platform

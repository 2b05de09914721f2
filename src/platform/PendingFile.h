#pragma once

// A file being written that takes the place of its target only once it is
// complete, so that the old file survives any failure, and a crash part-way
// leaves no litter. Where the file system allows it the new file has no name
// until it is complete (an unnamed temporary file, linked in at the end);
// elsewhere it is named "<target>.new-<process>-<n>" beside the target, and
// `removeStaleTemporaries` removes what a crashed run left.

#include <string>

namespace quorliner::platform {

class PendingFile {
public:
    // Opens the new file in the target's directory: 0666 less the umask,
    // like any file the user makes. `error()` tells why when it could not.
    explicit PendingFile(std::string target);
    // A file never committed is gone with the object.
    ~PendingFile();
    PendingFile(const PendingFile&) = delete;
    PendingFile& operator=(const PendingFile&) = delete;

    // -1 when the file could not be made.
    int fd() const { return m_fd; }
    // The errno of the failed open, 0 after a successful one.
    int error() const { return m_openError; }
    // False for the named fallback (file systems without unnamed files).
    bool unnamed() const { return m_unnamed; }

    // Flushes the file to the disk, closes it and renames it over the
    // target; 0 on success, else the errno of the step that failed (the
    // target is unchanged then and the new file gone). Called once.
    int commit();

private:
    void discard();

    std::string m_target;
    std::string m_name;  // the temporary name while it has one
    int m_fd = -1;
    int m_openError = 0;
    bool m_unnamed = false;
};

// Removes the temporary files of `target` that an ended run of this program
// left beside it: those whose process is gone and that nobody has written
// for a minute (another computer sharing the directory may be writing one
// right now). Files that cannot be removed are left silently.
void removeStaleTemporaries(const std::string& target);

} // namespace quorliner::platform

#pragma once

// A regular file's bytes mapped read-only into the process, so that a view
// of a large file reads the page cache instead of a private copy. A file
// that shrinks while mapped would raise SIGBUS on the next read past its new
// end; every mapping made here is guarded: such a read finds zero bytes
// instead, from the faulting page to the end of the mapping.

#include <cstdint>
#include <memory>

namespace quorliner::platform {

class MappedFile {
public:
    // Maps the first `length` (> 0) bytes of the open file `fd`, followed by
    // at least two readable zero bytes. Null when the file system cannot map
    // the file or no guard is free; the caller then reads a copy.
    static std::unique_ptr<MappedFile> map(int fd, std::int64_t length);

    ~MappedFile();
    MappedFile(const MappedFile&) = delete;
    MappedFile& operator=(const MappedFile&) = delete;

    const char* data() const { return m_data; }
    std::int64_t length() const { return m_length; }

    // Made by `map` only.
    struct Parts {
        char* data;
        std::int64_t length;
        std::size_t reserved;
        int guard;
    };
    explicit MappedFile(const Parts& parts);

private:

    char* m_data;
    std::int64_t m_length;
    std::size_t m_reserved;
    int m_guard;
};

} // namespace quorliner::platform

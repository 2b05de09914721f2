#pragma once

#include <cstddef>
#include <cstdint>
#include <sys/types.h>
#include <vector>

namespace quorliner {

// Reads an open file at offsets for the matcher.
//
// A file that reports the size 0 and still has content (the kernel's files
// in /proc) makes that content anew whenever it is read anywhere but where
// the last read stopped, from its start; reading it at offsets, a few bytes
// here and there, costs time that grows with the square of its length. Such
// a file is read once, front to back, in large blocks, and a read at an
// offset is served from the bytes read last: the matcher only moves forward
// and never looks further back than `kKeptBehind` bytes before its latest
// read.
class FileReader {
public:
    // `sequential`: the file reported the size 0.
    FileReader(int fd, bool sequential) : m_fd(fd), m_sequential(sequential) {}

    // The bytes at [offset, offset + length) that the file holds, as pread
    // gives them (fewer at its end); -1 on a read error. A read by a signal
    // cut short is repeated.
    ssize_t readAt(unsigned char* data, std::size_t length, std::int64_t offset);

    // How far before its latest read a sequential file can still be read.
    static constexpr std::size_t kKeptBehind = 4096;
    // What one read of a sequential file asks for at least.
    static constexpr std::size_t kBlockSize = std::size_t{1} << 20;

private:
    ssize_t readHeld(unsigned char* data, std::size_t length, std::int64_t offset);

    int m_fd;
    bool m_sequential;
    // Sequential files: the bytes [m_heldStart, m_heldStart + m_held.size())
    // read last, and whether the end of the file has been read.
    std::vector<unsigned char> m_held;
    std::int64_t m_heldStart = 0;
    bool m_atEnd = false;
};

} // namespace quorliner

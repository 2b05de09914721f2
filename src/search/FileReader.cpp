#include "search/FileReader.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <unistd.h>

namespace quorliner {

ssize_t FileReader::readAt(unsigned char* data, std::size_t length, std::int64_t offset)
{
    if (m_sequential)
        return readHeld(data, length, offset);
    for (;;) {
        const ssize_t got = ::pread(m_fd, data, length, static_cast<off_t>(offset));
        if (got >= 0 || errno != EINTR)
            return got;
    }
}

ssize_t FileReader::readHeld(unsigned char* data, std::size_t length, std::int64_t offset)
{
    if (offset < m_heldStart) {
        // Never asked by the matcher; a read that would have to start the
        // file again fails instead.
        errno = ESPIPE;
        return -1;
    }
    const std::int64_t wantedEnd = offset + static_cast<std::int64_t>(length);
    auto heldEnd = [this] { return m_heldStart + static_cast<std::int64_t>(m_held.size()); };
    if (!m_atEnd && heldEnd() < wantedEnd) {
        // What lies well before this read is not asked for again.
        const std::int64_t keepFrom =
            std::min(heldEnd(), std::max(m_heldStart, offset - static_cast<std::int64_t>(kKeptBehind)));
        m_held.erase(m_held.begin(), m_held.begin() + (keepFrom - m_heldStart));
        m_heldStart = keepFrom;
    }
    while (!m_atEnd && heldEnd() < wantedEnd) {
        const std::size_t ask = std::max(kBlockSize, static_cast<std::size_t>(wantedEnd - heldEnd()));
        const std::size_t before = m_held.size();
        m_held.resize(before + ask);
        const ssize_t got = ::read(m_fd, m_held.data() + before, ask);
        m_held.resize(before + static_cast<std::size_t>(std::max<ssize_t>(got, 0)));
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return -1;
        if (got == 0)
            m_atEnd = true;
    }
    if (offset >= heldEnd())
        return 0;
    const auto available = static_cast<std::size_t>(std::min(wantedEnd, heldEnd()) - offset);
    std::memcpy(data, m_held.data() + (offset - m_heldStart), available);
    return static_cast<ssize_t>(available);
}

} // namespace quorliner

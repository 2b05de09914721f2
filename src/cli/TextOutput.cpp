#include "cli/TextOutput.h"

#include <cerrno>
#include <unistd.h>

namespace quorliner {

namespace {

constexpr std::size_t kBufferSize = 64 * 1024;

} // namespace

void FdOutput::write(std::string_view text)
{
    m_buffer += text;
    if (m_buffer.size() >= kBufferSize)
        flush();
}

void FdOutput::flush()
{
    std::size_t done = 0;
    while (m_ok && done < m_buffer.size()) {
        const ssize_t written = ::write(m_fd, m_buffer.data() + done, m_buffer.size() - done);
        if (written < 0 && errno == EINTR)
            continue;
        if (written < 0)
            m_ok = false;
        else
            done += static_cast<std::size_t>(written);
    }
    m_buffer.clear();
}

} // namespace quorliner

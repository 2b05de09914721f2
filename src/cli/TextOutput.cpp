#include "cli/TextOutput.h"

#include <cerrno>
#include <unistd.h>

namespace quorliner {

namespace {

constexpr std::size_t kBufferSize = 64 * 1024;

} // namespace

void FdOutput::write(std::string_view text)
{
    // A piece as large as the buffer goes out as it is, not copied first.
    if (m_buffer.empty() && text.size() >= kBufferSize) {
        writeOut(text);
        return;
    }
    m_buffer += text;
    if (m_buffer.size() >= kBufferSize)
        flush();
}

void FdOutput::flush()
{
    writeOut(m_buffer);
    m_buffer.clear();
}

void FdOutput::writeOut(std::string_view text)
{
    std::size_t done = 0;
    while (m_ok && done < text.size()) {
        const ssize_t written = ::write(m_fd, text.data() + done, text.size() - done);
        if (written < 0 && errno == EINTR)
            continue;
        if (written < 0)
            m_ok = false;
        else
            done += static_cast<std::size_t>(written);
    }
}

} // namespace quorliner

#include "cli/ProgressLine.h"

#include "output/FileReportFormat.h"
#include "platform/Clock.h"

#include <string>

namespace quorliner {

void ProgressLine::show(std::string_view text)
{
    const std::uint64_t now = platform::tickCount();
    if (m_visible && now - m_lastShown < m_intervalMs)
        return;
    m_lastShown = now;
    m_visible = true;
    // One column stays free so that the terminal never wraps the line.
    std::string line = padField(text, static_cast<std::size_t>(m_width - 1));
    for (char& c : line)
        if (static_cast<unsigned char>(c) < 0x20)
            c = '?';  // a control character in a name must not move the cursor
    m_terminal.write("\r");
    m_terminal.write(line);
    m_terminal.flush();
}

void ProgressLine::clear()
{
    if (!m_visible)
        return;
    m_visible = false;
    std::string blank(static_cast<std::size_t>(m_width) + 1, ' ');  // "\r", width - 1 blanks, "\r"
    blank.front() = '\r';
    blank.back() = '\r';
    m_terminal.write(blank);
    m_terminal.flush();
}

} // namespace quorliner

#pragma once

#include "cli/TextOutput.h"

#include <cstdint>
#include <string_view>

namespace quorliner {

// The line on a terminal that shows what is being searched. Texts come far
// faster than anyone can read them, so a new one is shown only when the
// last was shown at least `intervalMs` ago; each overwrites the last (with
// blanks to the width, no terminal control codes), and `clear` leaves an
// empty line to write on.
class ProgressLine {
public:
    ProgressLine(TextOutput& terminal, int width, std::uint64_t intervalMs = 250)
        : m_terminal(terminal), m_width(width < 10 ? 10 : width), m_intervalMs(intervalMs)
    {
    }

    void show(std::string_view text);
    void clear();

private:
    TextOutput& m_terminal;
    int m_width;
    std::uint64_t m_intervalMs;
    std::uint64_t m_lastShown = 0;
    bool m_visible = false;
};

} // namespace quorliner

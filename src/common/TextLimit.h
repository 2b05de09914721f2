#pragma once

// Texts cut to the size of the buffers they were read into, never inside a
// UTF-8 character: a cut character would show as garbage and never match.

#include <cstddef>
#include <string_view>

namespace quorliner {

inline std::string_view utf8Prefix(std::string_view text, std::size_t maxBytes)
{
    if (text.size() <= maxBytes)
        return text;
    std::size_t end = maxBytes;
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80)
        --end;
    return text.substr(0, end);
}

} // namespace quorliner

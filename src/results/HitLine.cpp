#include "results/HitLine.h"

#include "platform/TextCoding.h"

#include <algorithm>

namespace quorliner {

HitLine::HitLine(std::string_view raw, bool dosText) : bytes(raw)
{
    std::replace(bytes.begin(), bytes.end(), '\t', ' ');
    platform::DecodedLine decoded = platform::decodeLine(bytes, dosText);
    text = QString::fromStdU16String(decoded.text);
    charOfByte = std::move(decoded.charOfByte);
    // Both conversions keep one byte per byte, so the columns stay valid.
    if (dosText)
        platform::oemToAnsiInPlace(bytes.data(), bytes.size());
    lowered = bytes;
    platform::lowerInPlace(lowered.data(), lowered.size(), dosText);
}

int HitLine::characterAt(long column) const
{
    if (charOfByte.empty())
        return 0;
    const long last = static_cast<long>(charOfByte.size()) - 1;
    return charOfByte[static_cast<std::size_t>(std::clamp(column, 0L, last))];
}

} // namespace quorliner

#include "common/NumberText.h"

#include <algorithm>
#include <limits>

namespace quorliner {

namespace {

bool isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

} // namespace

std::string formatNumberField(std::int64_t value, int width)
{
    if (width <= 0)
        return {};
    std::string digits = std::to_string(value);
    const auto field = static_cast<std::size_t>(width);
    if (digits.size() > field)
        return std::string(field, '*');
    return std::string(field - digits.size(), ' ') + digits;
}

std::string formatNumberTrimmed(std::int64_t value, int width)
{
    std::string field = formatNumberField(value, width);
    const auto first = field.find_first_not_of(' ');
    if (first == std::string::npos)
        return {};
    const auto last = field.find_last_not_of(' ');
    return field.substr(first, last - first + 1);
}

int parseDecimal(std::string_view text)
{
    std::size_t i = 0;
    while (i < text.size() && isBlank(text[i]))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+'))
        negative = text[i++] == '-';
    constexpr std::int64_t kLimit = std::int64_t{std::numeric_limits<int>::max()} + 1;
    std::int64_t value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        value = value * 10 + (text[i] - '0');
        if (value > kLimit)
            value = kLimit;
    }
    if (negative)
        return static_cast<int>(-value);
    return static_cast<int>(std::min<std::int64_t>(value, std::numeric_limits<int>::max()));
}

} // namespace quorliner

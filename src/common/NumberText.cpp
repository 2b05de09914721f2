#include "common/NumberText.h"

namespace quorliner {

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

} // namespace quorliner

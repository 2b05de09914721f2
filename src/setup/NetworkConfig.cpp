#include "setup/NetworkConfig.h"

#include "config/ReplaceFile.h"
#include "platform/Paths.h"

#include <cstdlib>
#include <fstream>
#include <iterator>

namespace quorliner {

namespace {

constexpr std::string_view kMarker = "network.cfg";
constexpr std::string_view kLanguageKey = "preferredLanguage=";

} // namespace

std::string formatNetworkConfig(int language)
{
    return std::string(kMarker) + "\r\n" + std::string(kLanguageKey) + std::to_string(language) + "\r\n";
}

int networkConfigLanguage(std::string_view bytes)
{
    if (!bytes.starts_with(kMarker))
        return 0;
    std::size_t lineStart = bytes.find('\n');
    while (lineStart != std::string_view::npos) {
        ++lineStart;
        const std::size_t lineEnd = bytes.find('\n', lineStart);
        const std::string_view line = bytes.substr(lineStart, lineEnd - lineStart);
        if (line.starts_with(kLanguageKey)) {
            // A decimal number: digits after an optional sign, the rest
            // ignored; no digits give 0. Beyond the two languages the
            // nearer one counts.
            const long value = std::strtol(std::string(line.substr(kLanguageKey.size())).c_str(), nullptr, 10);
            return value > 1 ? 1 : value < 0 ? 0 : static_cast<int>(value);
        }
        lineStart = lineEnd;
    }
    return 0;
}

bool writeNetworkConfig(const std::string& directory, int language)
{
    return !replaceFile(platform::joinPath(directory, kNetworkConfigName), formatNetworkConfig(language));
}

int readNetworkConfigLanguage(const std::string& directory)
{
    std::ifstream in(platform::joinPath(directory, kNetworkConfigName), std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return networkConfigLanguage(bytes);
}

} // namespace quorliner

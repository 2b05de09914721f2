#pragma once

// "network.cfg": written into a network installation's directory, where its
// presence marks the installation and its "preferredLanguage=" line gives
// the language of a client without settings of its own.

#include <string>
#include <string_view>

namespace quorliner {

inline constexpr const char* kNetworkConfigName = "network.cfg";

// The two CR LF lines of the file.
std::string formatNetworkConfig(int language);

// The language the file gives; 0 (German) for a file that does not begin
// with "network.cfg" or lacks the key.
int networkConfigLanguage(std::string_view bytes);

// Writes the file into `directory` (replacing an old one); false when it
// could not be written.
bool writeNetworkConfig(const std::string& directory, int language);

// The language of the file in `directory`; 0 when it cannot be read.
int readNetworkConfigLanguage(const std::string& directory);

} // namespace quorliner

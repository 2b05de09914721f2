#pragma once

// The settings file "Quorlin.cfg": a magic line and one key=value line per
// setting, CR LF line ends, readable and mendable by hand; and the language
// line of a network installation's "network.cfg".

#include "config/ConfigTypes.h"
#include "platform/FileSystem.h"

#include <span>
#include <string>
#include <string_view>

namespace quorliner {

class CQvConfig;

class ConfigFile {
public:
    static constexpr std::string_view kFileName = "Quorlin.cfg";
    static constexpr std::string_view kNetworkFileName = "network.cfg";
    static constexpr std::string_view kMagic = "QVCONFIG";
    static constexpr std::string_view kNetworkMagic = "network.cfg";

    // Longer keys (with their "=") and values or history entries are cut.
    static constexpr std::size_t kMaxKeyLength = 79;
    static constexpr std::size_t kMaxValueLength = 251;

    // Reads the settings file of the current directory, else the one of the
    // program directory; a missing file leaves the defaults silently. Then,
    // on a network installation without a file of the client's own, takes
    // the language from "network.cfg".
    static void read(CQvConfig& config);

    // Writes the settings into the current directory (with `SaveActDir` or
    // on a network installation) or the program directory. The old file is
    // replaced only by a completely written new one; a failure is reported
    // by its kind and leaves the old file as it was.
    static void write(const CQvConfig& config);

    // The magic check and the parse of settings-file bytes; false (and a
    // message) when the magic line is wrong.
    static bool parse(CQvConfig& config, std::string_view bytes);

    // The language of "network.cfg" bytes; a wrong first line is reported
    // and changes nothing.
    static void parseNetworkFile(CQvConfig& config, std::string_view bytes);

    // The complete file as the writer writes it.
    static std::string format(const CQvConfig& config);

    // The value of a font's line, as the writer writes it. A font whose
    // value is longer than `kMaxValueLength` would be read back cut.
    static std::string fontValue(const FontDescription& font);

    static const char* writeErrorMessage(platform::FileError kind);

private:
    struct KeyInfo;
    class LineCursor;
    static std::span<const KeyInfo> keyTable();
    static void formatKey(const CQvConfig& config, const KeyInfo& key, std::string& out);
    // False when the parse must stop here.
    static bool parseKey(CQvConfig& config, const KeyInfo& key, std::string_view value, LineCursor& lines);
};

} // namespace quorliner

// Any bytes read as a settings file give a configuration that the writer
// writes and the reader reads back to the same file.

#include "config/ConfigFile.h"
#include "config/QvConfig.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

class SilentReporter : public quorliner::ConfigReporter {
public:
    void reportMessage(const std::string&) override {}
};

quorliner::SystemColors fuzzSystemColors()
{
    quorliner::SystemColors colors;
    for (std::size_t k = 0; k < colors.size(); ++k)
        colors[k] = {static_cast<std::uint8_t>(k * 13), static_cast<std::uint8_t>(255 - k), 100};
    return colors;
}

// No "hilight.txt" is found there: the reader must not depend on it.
constexpr const char* kNoProgramDirectory = "/nonexistent-quorliner-fuzz/";

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static SilentReporter reporter;
    static const quorliner::SystemColors colors = fuzzSystemColors();
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const quorliner::ScreenRect desktop{0, 0, 1920, 1080};

    quorliner::CQvConfig config(colors, kNoProgramDirectory, reporter);
    config.readConfigurationBytes(bytes, desktop);
    quorliner::ConfigFile::parseNetworkFile(config, bytes);
    config.keepSearchDialogOnScreen(desktop);
    const std::string written = quorliner::ConfigFile::format(config);

    quorliner::CQvConfig reread(colors, kNoProgramDirectory, reporter);
    reread.readConfigurationBytes(written, desktop);
    if (quorliner::ConfigFile::format(reread) != written)
        std::abort();
    return 0;
}

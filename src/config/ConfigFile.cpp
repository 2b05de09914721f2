#include "config/ConfigFile.h"

#include "common/NumberText.h"
#include "config/QvConfig.h"
#include "config/ReplaceFile.h"
#include "platform/PendingFile.h"
#include "platform/Paths.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdint>
#include <limits>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

namespace quorliner {

namespace {

constexpr std::string_view kLineEnd = "\r\n";
constexpr std::string_view kPreferredLanguageKey = "preferredLanguage=";
constexpr int kCurrentVersion = 2;

// Far above any file the writer produces (histories of a few hundred short
// lines); a larger file is read only this far, so a huge one cannot exhaust
// the memory at start-up.
constexpr std::size_t kMaxFileBytes = std::size_t{64} << 20;

constexpr std::string_view kOpenFailed = "Couldn't open Quorlin.cfg!";
constexpr std::string_view kWrongMagic = "Quorlin.cfgis no Quorliner-Config-File !";
constexpr std::string_view kNetworkCorrupted = "Network.cfg corrupted !";

// The fields of a multi-value line. The "," after the last value of a
// line that ends in one opens no further field, and an empty value has no
// fields at all.
std::vector<std::string_view> splitFields(std::string_view value)
{
    std::vector<std::string_view> fields;
    if (!value.empty() && value.back() == ',')
        value.remove_suffix(1);
    if (value.empty())
        return fields;
    for (;;) {
        const std::size_t comma = value.find(',');
        fields.push_back(value.substr(0, comma));
        if (comma == std::string_view::npos)
            return fields;
        value.remove_prefix(comma + 1);
    }
}

// Fills `targets` from the leading fields; a target without a field keeps
// its previous value.
template <typename T, std::size_t N>
void readIntegers(std::span<const std::string_view> fields, std::array<T*, N> targets)
{
    for (std::size_t k = 0; k < N && k < fields.size(); ++k)
        *targets[k] = static_cast<T>(parseDecimal(fields[k]));
}

// Texts are NUL-terminated: a NUL ends a value where it stands.
std::string_view cutValue(std::string_view text, std::size_t limit)
{
    const std::size_t nul = text.find('\0');
    if (nul != std::string_view::npos)
        text = text.substr(0, nul);
    return text.substr(0, limit);
}

// A line of the file ends at its CR; a text holding a CR or a NUL would be
// read back as several lines or a shorter one, so only the part before
// either is written.
std::string_view storableLine(std::string_view text)
{
    return text.substr(0, text.find_first_of(std::string_view("\r\0", 2)));
}

void appendInt(std::string& out, int value)
{
    out += std::to_string(value);
}

void appendList(std::string& out, std::span<const int> values, bool commaAfterEach)
{
    for (std::size_t k = 0; k < values.size(); ++k) {
        if (k > 0 && !commaAfterEach)
            out += ',';
        appendInt(out, values[k]);
        if (commaAfterEach)
            out += ',';
    }
}

// An entry longer than a line the reader takes would come back cut: a cut
// path or search text would search something else, so such an entry is
// left out of the file instead.
bool fitsOnALine(std::string_view entry)
{
    return storableLine(entry).size() <= ConfigFile::kMaxValueLength;
}

void appendFont(std::string& out, const FontDescription& font)
{
    out += storableLine(font.faceName);
    const std::array<int, 13> fields = {font.height,    font.width,        font.escapement,    font.orientation,
                                        font.weight,    font.italic,       font.underline,     font.strikeOut,
                                        font.charSet,   font.outPrecision, font.clipPrecision, font.quality,
                                        font.pitchAndFamily};
    for (const int field : fields) {
        out += ',';
        appendInt(out, field);
    }
}

FontDescription readFont(FontDescription font, std::span<const std::string_view> fields)
{
    if (fields.empty())
        return font;
    font.faceName = std::string(fields.front());
    fields = fields.subspan(1);
    readIntegers<std::int32_t, 5>(fields, {&font.height, &font.width, &font.escapement, &font.orientation,
                                           &font.weight});
    readIntegers<std::uint8_t, 8>(fields.size() > 5 ? fields.subspan(5) : std::span<const std::string_view>{},
                                  {&font.italic, &font.underline, &font.strikeOut, &font.charSet,
                                   &font.outPrecision, &font.clipPrecision, &font.quality, &font.pitchAndFamily});
    return font;
}

struct OpenedFile {
    bool opened = false;
    std::string bytes;
};

OpenedFile readFilePrefix(const std::string& path)
{
    OpenedFile file;
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return file;
    file.opened = true;
    char buffer[1 << 16];
    while (file.bytes.size() < kMaxFileBytes) {
        const ssize_t count = ::read(fd, buffer, std::min(sizeof buffer, kMaxFileBytes - file.bytes.size()));
        if (count < 0 && errno == EINTR)
            continue;
        if (count <= 0)
            break;
        file.bytes.append(buffer, static_cast<std::size_t>(count));
    }
    ::close(fd);
    return file;
}

} // namespace

// Walks the data line by line as the reader sees it: a line ends at its CR,
// and the byte after the CR (the LF) is skipped unseen.
class ConfigFile::LineCursor {
public:
    explicit LineCursor(std::string_view data, std::size_t start) : m_data(data), m_position(start) {}

    // The next line that holds a "=" before its CR, split into the key (with
    // its "=") and the value; lines without one are skipped. False at the
    // end of the data.
    bool nextKeyLine(std::string_view& key, std::string_view& value)
    {
        while (m_position < m_data.size()) {
            const std::size_t stop = m_data.find_first_of("=\r", m_position);
            if (stop == std::string_view::npos || m_data[stop] == '\r') {
                skipLineEnd(stop);
                continue;
            }
            key = cutValue(m_data.substr(m_position, stop + 1 - m_position), kMaxKeyLength);
            const std::size_t valueStart = stop + 1;
            const std::size_t end = std::min(m_data.find('\r', valueStart), m_data.size());
            value = cutValue(m_data.substr(valueStart, end - valueStart), kMaxValueLength);
            skipLineEnd(end);
            return true;
        }
        return false;
    }

    // The next whole line, as a history entry takes it; false at the end.
    bool nextLine(std::string_view& line)
    {
        if (m_position >= m_data.size())
            return false;
        const std::size_t end = std::min(m_data.find('\r', m_position), m_data.size());
        line = cutValue(m_data.substr(m_position, end - m_position), kMaxValueLength);
        skipLineEnd(end);
        return true;
    }

private:
    void skipLineEnd(std::size_t lineEnd)
    {
        m_position = lineEnd >= m_data.size() ? m_data.size() : std::min(lineEnd + 2, m_data.size());
    }

    std::string_view m_data;
    std::size_t m_position;
};

enum class KeyKind {
    Integer,     // one int member
    DateFormat,  // the atomic date format
    Version,
    Rect,
    ColumnSettings,
    Font,
    NewColor,
    ColorTable,
    History,
    EditorCommand,
};

struct ConfigFile::KeyInfo {
    std::string_view name;
    KeyKind kind;
    bool written = true;
    int CQvConfig::*integer = nullptr;
    ScreenRect CQvConfig::*rect = nullptr;
    FontDescription CQvConfig::*font = nullptr;
    int history = 0;
};

std::span<const ConfigFile::KeyInfo> ConfigFile::keyTable()
{
    // In the order the writer writes them.
    static const KeyInfo kKeys[] = {
        {.name = "Language=", .kind = KeyKind::Integer, .integer = &CQvConfig::m_language},
        {.name = "Version=", .kind = KeyKind::Version},
        {.name = "MainWnd=", .kind = KeyKind::Rect, .rect = &CQvConfig::m_searchDialogRect},
        {.name = "Result=", .kind = KeyKind::Rect, .rect = &CQvConfig::m_resultWindowRect},
        {.name = "Horizontal=", .kind = KeyKind::Integer, .integer = &CQvConfig::m_horizontalSplitter},
        {.name = "Vertical=", .kind = KeyKind::Integer, .integer = &CQvConfig::m_verticalSplitter},
        {.name = "SaveActDir=", .kind = KeyKind::Integer, .integer = &CQvConfig::m_saveActDir},
        {.name = "CaseSensitive=", .kind = KeyKind::Integer, .integer = &CQvConfig::m_caseSensitive},
        {.name = "SearchASCII=", .kind = KeyKind::Integer, .integer = &CQvConfig::m_searchASCII},
        {.name = "ShowASCII=", .kind = KeyKind::Integer, .integer = &CQvConfig::m_showASCII},
        {.name = "SaveCount=", .kind = KeyKind::Integer, .integer = &CQvConfig::m_saveCount},
        {.name = "Priority=", .kind = KeyKind::Integer, .integer = &CQvConfig::m_priority},
        {.name = "UseHilighting=", .kind = KeyKind::Integer, .integer = &CQvConfig::m_useHilighting},
        {.name = "UseFocus=", .kind = KeyKind::Integer, .integer = &CQvConfig::m_useFocus},
        {.name = "DateFormat=", .kind = KeyKind::DateFormat},
        {.name = "ColumnSettings=", .kind = KeyKind::ColumnSettings},
        {.name = "Font=", .kind = KeyKind::Font, .font = &CQvConfig::m_fileViewFont},
        {.name = "DateiFont=", .kind = KeyKind::Font, .font = &CQvConfig::m_fileListFont},
        {.name = "FoundFont=", .kind = KeyKind::Font, .font = &CQvConfig::m_hitListFont},
        {.name = "NewColor=", .kind = KeyKind::NewColor},
        {.name = "ColorTable=", .kind = KeyKind::ColorTable},
        {.name = "FileName=", .kind = KeyKind::History, .history = HistoryFileNames},
        {.name = "SearchText=", .kind = KeyKind::History, .history = HistorySearchTexts},
        {.name = "Dirs=", .kind = KeyKind::History, .history = HistoryDirectories},
        // Newer than the rest: after them, so that a reader that does not
        // know it has read everything else before it meets the key.
        {.name = "EditorCommand=", .kind = KeyKind::EditorCommand},
        // Read when put in by hand, never written: the box starts ticked.
        {.name = "SearchSubs=", .kind = KeyKind::Integer, .written = false,
         .integer = &CQvConfig::m_includeSubdirectories},
    };
    return kKeys;
}

void ConfigFile::formatKey(const CQvConfig& config, const KeyInfo& key, std::string& out)
{
    out += key.name;
    switch (key.kind) {
    case KeyKind::Integer:
        appendInt(out, config.*key.integer);
        break;
    case KeyKind::DateFormat:
        appendInt(out, config.dateFormat());
        break;
    case KeyKind::Version:
        appendInt(out, config.m_version);
        break;
    case KeyKind::Rect: {
        const ScreenRect& rect = config.*key.rect;
        appendList(out, std::array{rect.left, rect.top, rect.right, rect.bottom}, false);
        break;
    }
    case KeyKind::ColumnSettings:
        appendList(out, config.m_columnSettings, false);
        break;
    case KeyKind::Font:
        appendFont(out, config.*key.font);
        break;
    case KeyKind::NewColor: {
        std::array<int, CColorPalette::kFreeSlotCount> colors{};
        for (int k = 0; k < CColorPalette::kFreeSlotCount; ++k)
            colors[static_cast<std::size_t>(k)] =
                static_cast<int>(config.m_palette.color(CColorPalette::kStaticSlotCount + k).colorRef());
        appendList(out, colors, true);
        break;
    }
    case KeyKind::ColorTable: {
        std::array<int, 2 * kColorRoleCount> slots{};
        for (int role = 0; role < kColorRoleCount; ++role) {
            slots[static_cast<std::size_t>(2 * role)] = config.roleSlot(role, RoleForeground);
            slots[static_cast<std::size_t>(2 * role + 1)] = config.roleSlot(role, RoleBackground);
        }
        appendList(out, slots, true);
        break;
    }
    case KeyKind::History: {
        const OwnedPtrList<std::string>& entries = config.m_histories[static_cast<std::size_t>(key.history)];
        appendInt(out, static_cast<int>(std::count_if(entries.begin(), entries.end(),
                                                      [](const auto& entry) { return fitsOnALine(*entry); })));
        for (const auto& entry : entries) {
            if (!fitsOnALine(*entry))
                continue;
            out += kLineEnd;
            out += storableLine(*entry);
        }
        break;
    }
    case KeyKind::EditorCommand:
        out += config.editorCommand();
        break;
    }
    out += kLineEnd;
}

bool ConfigFile::parseKey(CQvConfig& config, const KeyInfo& key, std::string_view value, LineCursor& lines)
{
    switch (key.kind) {
    case KeyKind::Integer:
        config.*key.integer = parseDecimal(value);
        break;
    case KeyKind::DateFormat:
        config.setDateFormat(parseDecimal(value));
        break;
    case KeyKind::Version:
        if (parseDecimal(value) < kCurrentVersion) {
            config.m_settingsFileRead = false;
            return false;
        }
        break;
    case KeyKind::Rect: {
        ScreenRect& rect = config.*key.rect;
        readIntegers<int, 4>(splitFields(value), {&rect.left, &rect.top, &rect.right, &rect.bottom});
        break;
    }
    case KeyKind::ColumnSettings: {
        const std::vector<std::string_view> fields = splitFields(value);
        for (std::size_t k = 0; k < fields.size() && k < config.m_columnSettings.size(); ++k)
            config.m_columnSettings[k] = parseDecimal(fields[k]);
        break;
    }
    case KeyKind::Font: {
        FontDescription& font = config.*key.font;
        CQvConfig::replaceFont(font, readFont(font, splitFields(value)));
        break;
    }
    case KeyKind::NewColor: {
        const std::vector<std::string_view> fields = splitFields(value);
        for (int k = 0; k < CColorPalette::kFreeSlotCount && k < static_cast<int>(fields.size()); ++k) {
            const auto stored = static_cast<std::uint32_t>(parseDecimal(fields[static_cast<std::size_t>(k)]));
            config.m_palette.setFreeColor(CColorPalette::kStaticSlotCount + k, RgbColor::fromColorRef(stored));
        }
        break;
    }
    case KeyKind::ColorTable: {
        // A slot outside 0 … 31 would name no colour; such a value keeps the
        // role's previous slot.
        const std::vector<std::string_view> fields = splitFields(value);
        for (int k = 0; k < 2 * kColorRoleCount && k < static_cast<int>(fields.size()); ++k)
            config.setRoleSlot(k / 2, k % 2, parseDecimal(fields[static_cast<std::size_t>(k)]));
        break;
    }
    case KeyKind::History: {
        config.clearHistory(key.history);
        const int count = parseDecimal(value);
        std::string_view entry;
        for (int k = 0; k < count && lines.nextLine(entry); ++k)
            config.appendHistory(key.history, entry);
        break;
    }
    case KeyKind::EditorCommand:
        // A file mended by hand may end its lines in LF alone.
        config.setEditorCommand(value.substr(0, value.find('\n')));
        break;
    }
    return true;
}

bool ConfigFile::parse(CQvConfig& config, std::string_view bytes)
{
    if (bytes.substr(0, kMagic.size()) != kMagic) {
        config.reporter().reportMessage(std::string(kWrongMagic));
        return false;
    }
    config.m_settingsFileRead = true;

    // The magic line holds no "=", so starting in it skips it like any
    // other such line.
    LineCursor lines(bytes, 1);
    std::string_view key;
    std::string_view value;
    while (lines.nextKeyLine(key, value)) {
        for (const KeyInfo& known : keyTable()) {
            if (known.name != key)
                continue;
            if (!parseKey(config, known, value, lines))
                return true;
            break;
        }
    }
    return true;
}

void ConfigFile::parseNetworkFile(CQvConfig& config, std::string_view bytes)
{
    if (bytes.substr(0, kNetworkMagic.size()) != kNetworkMagic) {
        config.reporter().reportMessage(std::string(kNetworkCorrupted));
        return;
    }
    // Starting inside the first line makes its key, if it has one, start
    // with the rest of the marker, so only later lines can give the language.
    LineCursor lines(bytes, 1);
    std::string_view key;
    std::string_view value;
    while (lines.nextKeyLine(key, value)) {
        if (key == kPreferredLanguageKey)
            config.setLanguage(parseDecimal(value));
    }
}

std::string ConfigFile::fontValue(const FontDescription& font)
{
    std::string value;
    appendFont(value, font);
    return value;
}

std::string ConfigFile::format(const CQvConfig& config)
{
    std::string out(kMagic);
    out += kLineEnd;
    for (const KeyInfo& key : keyTable()) {
        if (key.written)
            formatKey(config, key, out);
    }
    return out;
}

void ConfigFile::read(CQvConfig& config)
{
    const std::string inCurrent = platform::joinPath(platform::currentDirectory(), kFileName);
    const std::string inProgram = platform::joinPath(config.programDirectory(), kFileName);
    bool clientFileRead = false;
    // A crash while the settings were written may have left a temporary
    // file beside either; nothing else ever removes it.
    platform::removeStaleTemporaries(inCurrent);
    platform::removeStaleTemporaries(inProgram);

    const bool currentExists = platform::fileExists(inCurrent);
    if (currentExists || platform::fileExists(inProgram)) {
        const OpenedFile file = readFilePrefix(currentExists ? inCurrent : inProgram);
        if (!file.opened)
            config.reporter().reportMessage(std::string(kOpenFailed));
        else
            clientFileRead = parse(config, file.bytes) && currentExists;
    }

    if (!config.networkInstallation() || clientFileRead)
        return;
    const OpenedFile network = readFilePrefix(platform::joinPath(config.programDirectory(), kNetworkFileName));
    if (network.opened)
        parseNetworkFile(config, network.bytes);
}

void ConfigFile::write(const CQvConfig& config)
{
    const bool intoCurrent = config.saveActDir() != 0 || config.networkInstallation();
    const std::string path =
        platform::joinPath(intoCurrent ? platform::currentDirectory() : config.programDirectory(), kFileName);
    if (const std::optional<platform::FileError> failure = replaceFile(path, format(config)))
        config.reporter().reportMessage(writeErrorMessage(*failure));
}

const char* ConfigFile::writeErrorMessage(platform::FileError kind)
{
    using platform::FileError;
    switch (kind) {
    case FileError::Other:
        return "Unspecified error during writing qv.config ! ";
    case FileError::FileNotFound:
        return "File not found  during writing qv.config ! ";
    case FileError::InvalidPath:
        return "Path Invalid for qv.config !";
    case FileError::TooManyOpenFiles:
        return "Too many open files during writing qv.config ! ";
    case FileError::AccessDenied:
        return "Access denied during writing qv.config ! ";
    case FileError::InvalidHandle:
        return "Invalid File handle used !";
    case FileError::DirectoryFull:
        return "Directory full !";
    case FileError::SharingViolation:
        return "Share-Error !";
    case FileError::LockViolation:
        return "Lock-Error !";
    case FileError::DiskFull:
        return "Disk Full !";
    case FileError::EndOfFile:
        return "End of File !";
    case FileError::None:
        break;
    }
    return "Error during writing quorlin.cfg !";
}

} // namespace quorliner

#include "search/SearchRequest.h"

#include "platform/DirectoryListing.h"
#include "platform/Drives.h"
#include "platform/Paths.h"
#include "platform/TextCoding.h"
#include "search/EngineTexts.h"
#include "search/TextMatcher.h"
#include "search/WildcardMatch.h"

namespace quorliner {
namespace {

using namespace enginetext;

// The texts come from C strings in the dialog; a NUL ends them there too.
std::string_view untilNul(std::string_view text)
{
    return text.substr(0, text.find('\0'));
}

// The non-empty parts between ","; blanks belong to the parts.
std::vector<std::string_view> splitList(std::string_view text)
{
    std::vector<std::string_view> parts;
    std::size_t begin = 0;
    while (begin <= text.size()) {
        std::size_t end = text.find(',', begin);
        if (end == std::string_view::npos)
            end = text.size();
        if (end > begin)
            parts.push_back(text.substr(begin, end - begin));
        begin = end + 1;
    }
    return parts;
}

// Windows-1252 bytes 0x80-0x9F and the characters they stand for; 0xA0-0xFF
// are U+00A0-U+00FF.
constexpr char32_t kWin1252High[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178,
};

int win1252ByteOf(char32_t character)
{
    if (character < 0x80 || (character >= 0xA0 && character <= 0xFF))
        return static_cast<int>(character);
    for (int i = 0; i < 32; ++i) {
        if (kWin1252High[i] != 0 && kWin1252High[i] == character)
            return 0x80 + i;
    }
    return -1;
}

// Length of the well-formed UTF-8 sequence at `text[i]` and its character,
// or 0 when the bytes there are not one.
std::size_t decodeUtf8(std::string_view text, std::size_t i, char32_t& character)
{
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned char lead = byte(i);
    std::size_t length = 0;
    char32_t value = 0;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        value = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        value = lead & 0x0F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        value = lead & 0x07;
    } else {
        return 0;
    }
    if (i + length > text.size())
        return 0;
    for (std::size_t k = 1; k < length; ++k) {
        if ((byte(i + k) & 0xC0) != 0x80)
            return 0;
        value = (value << 6) | (byte(i + k) & 0x3F);
    }
    static constexpr char32_t kSmallest[5] = {0, 0, 0x80, 0x800, 0x10000};
    if (value < kSmallest[length] || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF))
        return 0;
    character = value;
    return length;
}

// The typed text as the Windows-1252 bytes that converted DOS text holds.
// A character that 1252 lacks cannot occur in converted text; its UTF-8
// bytes are kept (they then match only the same bytes), and so are bytes
// that are not UTF-8 at all, which are taken as 1252 already.
std::string nativeToWin1252(std::string_view text)
{
    std::string converted;
    converted.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        char32_t character = 0;
        const std::size_t length = decodeUtf8(text, i, character);
        const int mapped = length != 0 ? win1252ByteOf(character) : -1;
        if (length == 0) {
            converted.push_back(text[i]);
            ++i;
        } else if (mapped < 0) {
            converted.append(text.substr(i, length));
            i += length;
        } else {
            converted.push_back(static_cast<char>(mapped));
            i += length;
        }
    }
    return converted;
}

} // namespace

SearchRequest::SearchRequest(std::string_view patternText, std::string_view searchText, std::string_view pathText,
                             bool includeSubdirectories, bool caseSensitive, bool oemText, bool wholeComputer)
    : m_patternText(untilNul(patternText))
    , m_searchText(untilNul(searchText))
    , m_pathText(untilNul(pathText))
    , m_includeSubdirectories(includeSubdirectories || wholeComputer)
    , m_caseSensitive(caseSensitive)
    , m_oemText(oemText)
    , m_wholeComputer(wholeComputer)
{
    if (m_searchText.find_first_of("*?") != std::string::npos) {
        m_searchText.push_back('*');
        m_wildcards = true;
    }

    m_matchText = m_oemText ? nativeToWin1252(m_searchText) : m_searchText;
    if (!m_caseSensitive) {
        platform::lowerNativeInPlace(m_searchText.data(), m_searchText.size());
        platform::lowerInPlace(m_matchText.data(), m_matchText.size(), m_oemText);
    }

    m_summaryText = lookup(kSummaryStart) + m_pathText + lookup(kSummaryPatterns) + m_patternText;
    if (m_searchText.empty())
        m_summaryText += "'.";
    else
        m_summaryText += lookup(kSummaryContains) + m_searchText + lookup(kSummaryEnd);

    m_matcher = std::make_unique<TextMatcher>(m_matchText, m_wildcards, m_caseSensitive, m_oemText);
}

SearchRequest::~SearchRequest() = default;

int SearchRequest::prepare()
{
    // A text of nothing but commas names no pattern or directory at all; it
    // is refused like an empty one rather than searching nothing and
    // reporting success.
    const std::vector<std::string_view> patternParts = splitList(m_patternText);
    if (patternParts.empty()) {
        m_errorText = LookupText(kGroup, kNoPattern);
        return 0;
    }
    const std::vector<std::string_view> pathParts = splitList(m_pathText);
    if (pathParts.empty()) {
        m_errorText = LookupText(kGroup, kBadPath);
        return 0;
    }

    for (std::string_view part : pathParts) {
        if (!platform::canListDirectory(std::string(part))) {
            m_errorText = LookupText(kGroup, kBadPath);
            return 0;
        }
        std::string directory(part);
        if (!platform::endsWithSeparator(directory))
            directory += platform::kPathSeparatorText;
        m_directories.push_back(std::move(directory));
    }

    for (std::string_view part : patternParts)
        m_patterns.push_back(platform::lowerNative(part));
    return 1;
}

int SearchRequest::matchesFileName(std::string_view name) const
{
    const std::string lowered = platform::lowerNative(untilNul(name));
    for (const std::string& pattern : m_patterns) {
        if (wildcardMatch(lowered.c_str(), pattern.c_str()))
            return 1;
    }
    return 0;
}

const std::string* SearchRequest::nextDirectory()
{
    if (m_nextDirectoryIndex >= static_cast<int>(m_directories.size()))
        return nullptr;
    m_currentDirectory = platform::fullPath(m_directories[static_cast<std::size_t>(m_nextDirectoryIndex)]);
    ++m_nextDirectoryIndex;
    return &m_currentDirectory;
}

std::string wholeComputerPathText()
{
    std::string text;
    for (const platform::DriveRoot& root : platform::wholeComputerRoots()) {
        if (root.path.find(',') != std::string::npos || !platform::canListDirectory(root.path))
            continue;
        if (!text.empty())
            text += ',';
        text += root.path;
    }
    return text;
}

int SearchRequest::searchFile(FoundFile& file, const std::atomic<int>* abortFlag) const
{
    return m_matcher->searchFile(file, abortFlag);
}

int SearchRequest::searchOpenedFile(FoundFile& file, int fd, std::int64_t size, bool sparse,
                                    const std::atomic<int>* abortFlag) const
{
    return m_matcher->searchOpenedFile(file, fd, size, sparse, abortFlag);
}

} // namespace quorliner

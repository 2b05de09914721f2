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

    m_matchText = m_oemText ? platform::nativeToWin1252(m_searchText) : m_searchText;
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

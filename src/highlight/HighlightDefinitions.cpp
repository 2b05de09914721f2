#include "highlight/HighlightSet.h"

#include "platform/TextCoding.h"
#include "search/WildcardMatch.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>

#include <sys/stat.h>

namespace quorliner {

namespace {

constexpr std::size_t kMaxLineLength = 256;

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};

// Reads at most the length the file reports, so a file that grows while it
// is read, or a device that never ends, cannot keep the reader busy.
bool readWholeFile(const std::string& path, std::string& bytes)
{
    const std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path.c_str(), "rbe"));
    if (!file)
        return false;
    struct stat status {};
    if (::fstat(::fileno(file.get()), &status) != 0 || S_ISDIR(status.st_mode))
        return false;
    bytes.assign(status.st_size > 0 ? static_cast<std::size_t>(status.st_size) : 0, '\0');
    const std::size_t got = std::fread(bytes.data(), 1, bytes.size(), file.get());
    if (std::ferror(file.get()))
        return false;
    bytes.resize(got);
    return true;
}

void addListValues(OwnedPtrList<std::string>& list, std::string_view rest)
{
    while (!rest.empty()) {
        const std::size_t comma = rest.find(',');
        const std::string_view part = rest.substr(0, comma);
        if (!part.empty())
            list.addTail(std::make_unique<std::string>(part));
        if (comma == std::string_view::npos)
            break;
        rest.remove_prefix(comma + 1);
    }
}

// The keys whose values are lists, and the list each one fills.
constexpr struct {
    std::string_view key;
    OwnedPtrList<std::string> HighlightSet::*list;
} kListKeys[] = {
    {"muster", &HighlightSet::patterns},
    {"woerter", &HighlightSet::wordsList},
    {"string", &HighlightSet::stringList},
    {"startkom", &HighlightSet::blockStartList},
    {"endekom", &HighlightSet::blockEndList},
    {"zeilenkom", &HighlightSet::lineCommentList},
    {"zeichenkom", &HighlightSet::lineStartCommentList},
};

OwnedPtrList<std::string>* listOfKey(HighlightSet& set, std::string_view key)
{
    for (const auto& entry : kListKeys) {
        if (entry.key == key)
            return &(set.*entry.list);
    }
    return nullptr;
}

void applyKeyLine(HighlightSet& set, std::string_view line)
{
    const std::size_t equals = line.find('=');
    if (equals == std::string_view::npos)
        return;
    const std::string_view key = line.substr(0, equals);
    const std::string_view rest = line.substr(equals + 1);
    if (OwnedPtrList<std::string>* list = listOfKey(set, key)) {
        addListValues(*list, rest);
        return;
    }
    if (rest.empty())
        return;
    if (key == "operator") {
        const std::size_t kept = std::min(rest.size(), static_cast<std::size_t>(HighlightSet::kMaxOperators));
        set.operators.fill('\0');
        std::memcpy(set.operators.data(), rest.data(), kept);
        set.operatorCount = static_cast<std::int32_t>(kept);
    } else if (key == "casesensitive") {
        set.caseSensitive = rest.front() == '1' ? 1 : 0;
    }
}

// A results window looks up every file it lists, against the hundred or
// so patterns of the shipped sets. Nearly all of them are "*" and a name's
// end ("*.cpp") or a whole name ("makefile"), which need no matcher: a
// name's end is what "*" and a literal match, the whole name what a
// literal does. Every other pattern goes through the matcher.
bool matchesFileName(const std::string& name, const std::string& pattern)
{
    if (pattern.find('?') == std::string::npos) {
        const std::size_t star = pattern.rfind('*');
        if (star == std::string::npos)
            return name == pattern;
        if (star == 0)
            return std::string_view(name).ends_with(std::string_view(pattern).substr(1));
    }
    return wildcardMatch(name.c_str(), pattern.c_str()) != 0;
}

} // namespace

bool HighlightDefinitions::loadFile(const std::string& path)
{
    std::string bytes;
    if (!readWholeFile(path, bytes)) {
        m_sets.clear();
        return false;
    }
    loadFromBytes(bytes);
    return true;
}

void HighlightDefinitions::loadFromBytes(std::string_view bytes)
{
    m_sets.clear();
    HighlightSet* current = nullptr;
    // Lines end with CR LF: a line is taken up to the first NUL, CR or LF
    // (at most 256 characters), and the next line starts two characters
    // after it, whatever those two characters are.
    std::size_t position = 0;
    while (position < bytes.size()) {
        const std::string_view rest = bytes.substr(position, kMaxLineLength);
        const std::size_t end = rest.find_first_of(std::string_view("\0\r\n", 3));
        const std::string_view line = rest.substr(0, end);
        position += line.size() + 2;

        if (!line.empty() && line.front() == '{') {
            m_sets.addTail(std::make_unique<HighlightSet>());
            current = m_sets.last();
        } else if (current != nullptr) {
            applyKeyLine(*current, line);
        }
    }
    for (const auto& set : m_sets)
        set->PrepareLookup();
}

const HighlightSet* HighlightDefinitions::FindHighlightSet(std::string_view fileName) const
{
    const std::string name = platform::lowerNative(fileName);
    for (const auto& set : m_sets) {
        for (const std::string& pattern : set->lowerPatterns) {
            if (matchesFileName(name, pattern))
                return set.get();
        }
    }
    return nullptr;
}

} // namespace quorliner

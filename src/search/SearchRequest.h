#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace quorliner {

class FoundFile;
class HitBudget;
class TextMatcher;

// What the user asked for in the search dialog, prepared for the worker.
//
// Texts are native (UTF-8). With `oemText` the searched files are DOS text
// (code page 850) that is converted to Windows-1252 before comparing, so the
// request also keeps the search text as Windows-1252 bytes for the matcher
// (`matchText`); `searchText` stays native for the summary and reports.
//
// After `prepare` the request is only read (by the worker thread), apart
// from `nextDirectory`, which the worker alone calls.
class SearchRequest {
public:
    // `wholeComputer`: the path text is the list of roots of a whole-computer
    // search; the walk then never crosses into another mounted file system,
    // so every file is searched once (each mount is a root of its own).
    // Subdirectories are always included then.
    SearchRequest(std::string_view patternText, std::string_view searchText, std::string_view pathText,
                  bool includeSubdirectories, bool caseSensitive, bool oemText, bool wholeComputer = false);

    virtual ~SearchRequest();
    SearchRequest(const SearchRequest&) = delete;
    SearchRequest& operator=(const SearchRequest&) = delete;

    // Checks the pattern and path texts and splits them at ",". Returns 1
    // when the request is ready, 0 when it is rejected; then `errorText`
    // says why. Runs before the worker starts.
    int prepare();

    // 1 when the name (as listed) matches any pattern; names and patterns
    // are compared lower-cased. The caller's name is not changed.
    int matchesFileName(std::string_view name) const;

    // The full path of the next start directory (ending in the separator),
    // or null when all have been handed out. The text lives in the request
    // until the next call.
    const std::string* nextDirectory();

    // Searches one file (a file row whose full path names it). Returns 1 when
    // the file is to be listed (hits, a read-error marker, or an empty search
    // text), 0 when it is to be dropped. The abort flag (may be null) is
    // polled before every chunk.
    int searchFile(FoundFile& file, const std::atomic<int>* abortFlag) const;
    // The same for a regular file that the caller has opened for reading
    // (-1 when it could not be opened or is no regular file) and closes
    // afterwards, with its size and whether it has holes as the caller found
    // them before reading; an empty search text never reads it. Virtual, so
    // that a window's search can be held before a file until it is stopped.
    virtual int searchOpenedFile(FoundFile& file, int fd, std::int64_t size, bool sparse,
                                 const std::atomic<int>* abortFlag) const;

    const std::string& patternText() const { return m_patternText; }
    // The search text as the matcher sees it: with "*" appended when it holds
    // wildcards, lower-cased when case is ignored.
    const std::string& searchText() const { return m_searchText; }
    const std::string& pathText() const { return m_pathText; }
    const std::string& summaryText() const { return m_summaryText; }
    // Null unless `prepare` rejected the request.
    const char* errorText() const { return m_errorText; }

    bool includeSubdirectories() const { return m_includeSubdirectories; }
    bool caseSensitive() const { return m_caseSensitive; }
    bool oemText() const { return m_oemText; }
    bool wholeComputer() const { return m_wholeComputer; }
    bool hasWildcards() const { return m_wildcards; }
    std::int64_t searchTextLength() const { return static_cast<std::int64_t>(m_searchText.size()); }

    // The bytes compared against the (converted, lower-cased) file bytes:
    // `searchText` itself, or its Windows-1252 form with `oemText`.
    const std::string& matchText() const { return m_matchText; }
    const TextMatcher& matcher() const { return *m_matcher; }

    // Filled by `prepare`: the lower-cased patterns and the start
    // directories, each ending in the separator.
    const std::vector<std::string>& patterns() const { return m_patterns; }
    const std::vector<std::string>& directories() const { return m_directories; }
    const std::string& currentDirectory() const { return m_currentDirectory; }
    int nextDirectoryIndex() const { return m_nextDirectoryIndex; }

    // What the hits of the running search count against (null: nothing);
    // the worker sets it before the walk, and the walk gives it to every
    // file record it makes.
    void setHitBudget(std::shared_ptr<HitBudget> budget) { m_hitBudget = std::move(budget); }
    const std::shared_ptr<HitBudget>& hitBudget() const { return m_hitBudget; }

private:
    std::string m_patternText;
    std::string m_searchText;
    std::string m_pathText;
    std::string m_summaryText;
    bool m_includeSubdirectories;
    std::string m_currentDirectory;
    std::vector<std::string> m_patterns;
    std::vector<std::string> m_directories;
    int m_nextDirectoryIndex = 0;
    const char* m_errorText = nullptr;
    bool m_wildcards = false;
    bool m_caseSensitive;
    bool m_oemText;
    bool m_wholeComputer;
    std::string m_matchText;
    std::unique_ptr<const TextMatcher> m_matcher;
    std::shared_ptr<HitBudget> m_hitBudget;
};

// The path text of a whole-computer search: the roots that can be listed,
// separated by ",". A root whose path holds a "," cannot stand in that list
// and is left out.
std::string wholeComputerPathText();

} // namespace quorliner

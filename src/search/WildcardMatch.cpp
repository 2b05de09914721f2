#include "search/WildcardMatch.h"

#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace quorliner {
namespace {

// Each "*" followed by a literal tries every later position of that literal
// and matches the rest from there. Done naively that is exponential in the
// number of stars ("a*a*a*a*b" against a line of "a"s never ends), so every
// (pattern index, subject index) outcome is remembered. A step that starts
// at a literal has seen no "*" yet, so its outcome depends on the two
// indices alone and the remembered results are the ones the naive walk gives.
class Matcher {
public:
    Matcher(const char* subject, const char* pattern)
        : m_subject(subject)
        , m_pattern(pattern)
        , m_subjectLength(std::strlen(subject))
        , m_patternLength(std::strlen(pattern))
    {
    }

    // Returns the consumed count of a match from (i, j), or -1.
    int matchFrom(std::size_t i, std::size_t j)
    {
        bool starSeen = false;
        for (;;) {
            const char p = m_pattern[i];
            if (p == '\0')
                return (m_subject[j] == '\0' || starSeen) ? static_cast<int>(j) : -1;
            if (p == '*') {
                starSeen = true;
                ++i;
                continue;
            }
            if (p == '?') {
                if (m_subject[j] == '\0')
                    return -1;
                ++i;
                ++j;
                continue;
            }
            if (!starSeen) {
                if (m_subject[j] != p)
                    return -1;
                ++i;
                ++j;
                continue;
            }
            for (std::size_t k = j; m_subject[k] != '\0'; ++k) {
                if (m_subject[k] != p)
                    continue;
                const int inner = remembered(i, k);
                if (inner >= 0)
                    return inner;
            }
            return -1;
        }
    }

private:
    // Outcome of a fresh step at literal i against subject position k, as an
    // absolute consumed count (k + the inner count) or -1.
    int remembered(std::size_t i, std::size_t k)
    {
        if (m_memo.empty())
            m_memo.assign((m_patternLength + 1) * (m_subjectLength + 1), kUnknown);
        int& slot = m_memo[i * (m_subjectLength + 1) + k];
        if (slot == kUnknown)
            slot = matchFrom(i, k);
        return slot;
    }

    static constexpr int kUnknown = -2;

    const char* m_subject;
    const char* m_pattern;
    std::size_t m_subjectLength;
    std::size_t m_patternLength;
    std::vector<int> m_memo;
};

} // namespace

int wildcardMatch(const char* subject, const char* pattern, int* consumed)
{
    const std::string_view whole(pattern);
    if (whole == "*" || whole == "*.*")
        return 1;

    return wildcardMatchText(subject, pattern, consumed);
}

int wildcardMatchText(const char* subject, const char* pattern, int* consumed)
{
    // A run of stars does what one does; collapsed, the remembered outcomes
    // grow with the pattern's other characters only, not with the run (a
    // search text of thousands of stars would otherwise cost megabytes for
    // every candidate).
    std::string collapsed;
    if (std::strstr(pattern, "**") != nullptr) {
        for (const char* p = pattern; *p != '\0'; ++p) {
            if (*p != '*' || collapsed.empty() || collapsed.back() != '*')
                collapsed.push_back(*p);
        }
        pattern = collapsed.c_str();
    }
    Matcher matcher(subject, pattern);
    const int result = matcher.matchFrom(0, 0);
    if (result < 0)
        return 0;
    if (consumed != nullptr)
        *consumed = result;
    return 1;
}

} // namespace quorliner

#include "highlight/Tokenizer.h"

#include <algorithm>
#include <cassert>

namespace quorliner {

namespace {

const std::string* firstMarkerAt(std::string_view text, const std::vector<std::string>& markers)
{
    for (const std::string& marker : markers) {
        if (text.starts_with(marker))
            return &marker;
    }
    return nullptr;
}

bool endsWord(const HighlightSet& set, std::string_view text, std::size_t at)
{
    return at >= text.size() || text[at] == ' ' || set.isOperator(text[at]);
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// Ranges are ascending and do not overlap, so their last offsets ascend too
// and the first range that still reaches `position` is found by bisection.
const CommentRange* rangeReaching(std::span<const CommentRange> ranges, std::int64_t position)
{
    const auto it = std::partition_point(ranges.begin(), ranges.end(),
                                         [position](const CommentRange& range) { return range.last < position; });
    return it == ranges.end() ? nullptr : &*it;
}

std::size_t keywordLength(const HighlightSet& set, std::string_view subject)
{
    const auto head = static_cast<unsigned char>(subject.front());
    if (head >= set.firstCharIndex.size() || set.firstCharIndex[head] < 0)
        return 0;
    for (auto i = static_cast<std::size_t>(set.firstCharIndex[head]); i < set.words.size(); ++i) {
        const std::string& word = set.words[i];
        if (static_cast<unsigned char>(word.front()) != head)
            break;
        if (subject.starts_with(word) && endsWord(set, subject, word.size()))
            return word.size();
    }
    return 0;
}

} // namespace

Token NextToken(const HighlightSet& set, std::string_view text, std::string_view lowered,
                std::int64_t position, std::span<const CommentRange> ranges, bool& firstToken)
{
    const std::size_t left = text.size();
    if (left == 0)
        return {};

    if (const CommentRange* range = rangeReaching(ranges, position); range != nullptr && range->first <= position) {
        const auto inRange = static_cast<std::uint64_t>(range->last - position) + 1;
        return {static_cast<std::size_t>(std::min<std::uint64_t>(left, inRange)), TokenClass::Comment};
    }

    if (text.front() == ' ')
        return {std::min(left, text.find_first_not_of(' ')), TokenClass::Text};

    if (firstToken) {
        firstToken = false;
        if (firstMarkerAt(text, set.lineStartComments) != nullptr)
            return {left, TokenClass::Comment};
    }

    if (firstMarkerAt(text, set.lineComments) != nullptr)
        return {left, TokenClass::Comment};

    if (const std::string* delimiter = firstMarkerAt(text, set.stringDelimiters)) {
        const std::size_t close = text.find(*delimiter, delimiter->size());
        return {close == std::string_view::npos ? left : close + delimiter->size(), TokenClass::String};
    }

    // A lowered text of the wrong length (a caller's slip) only limits how
    // far keywords may reach; it can never carry a token past the line.
    const std::string_view subject = set.caseSensitive != 0 ? text : lowered.substr(0, left);
    if (!subject.empty()) {
        if (const std::size_t length = keywordLength(set, subject); length > 0)
            return {length, TokenClass::Keyword};
    }

    if (isDigit(text.front())) {
        std::size_t length = 1;
        while (length < left && isDigit(text[length]))
            ++length;
        return {length, TokenClass::Number};
    }

    if (set.isOperator(text.front()))
        return {1, TokenClass::Operator};

    std::size_t length = 1;
    while (!endsWord(set, text, length))
        ++length;
    return {length, TokenClass::Text};
}

LineTokenizer::LineTokenizer(const HighlightSet& set, std::string_view line, std::string_view lowered,
                             std::int64_t lineOffset, std::span<const CommentRange> ranges)
    : m_set(set), m_line(line), m_lowered(lowered), m_lineOffset(lineOffset), m_ranges(ranges)
{
}

Token LineTokenizer::next()
{
    if (atEnd())
        return {};
    const std::string_view loweredRest = m_at < m_lowered.size() ? m_lowered.substr(m_at) : std::string_view();
    const Token token = NextToken(m_set, m_line.substr(m_at), loweredRest,
                                  m_lineOffset + static_cast<std::int64_t>(m_at), m_ranges, m_firstToken);
    assert(token.length > 0 && "a token of a non-empty rest is never empty");
    m_at += token.length;
    return token;
}

std::vector<Token> tokenizeLine(const HighlightSet& set, std::string_view line, std::string_view lowered,
                                std::int64_t lineOffset, std::span<const CommentRange> ranges)
{
    std::vector<Token> tokens;
    LineTokenizer tokenizer(set, line, lowered, lineOffset, ranges);
    while (!tokenizer.atEnd())
        tokens.push_back(tokenizer.next());
    return tokens;
}

} // namespace quorliner

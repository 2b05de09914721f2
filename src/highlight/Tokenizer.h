#pragma once

// Splits one display line into tokens by a rule set. The tokenizer never
// paints: it gives each token's length and the colour role that colours it,
// and the hit list and the file view draw.

#include "common/CommentRange.h"
#include "highlight/HighlightSet.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace quorliner {

// A token's class is the number of the colour role that paints it.
enum class TokenClass : int {
    Text = 5,
    Keyword = 8,
    Operator = 9,
    Number = 10,
    String = 11,
    Comment = 12,
};

struct Token {
    std::size_t length = 0;
    TokenClass tokenClass = TokenClass::Text;

    friend bool operator==(const Token&, const Token&) = default;
};

// Classifies the token at the start of `text`, the rest of one display line
// (tabs already turned into blanks, no line break in it). `lowered` is the
// same rest in lower case, byte for byte as long as `text`. `position` is
// the file offset of text[0], looked up in the file's block-comment ranges
// (ascending, as `ComputeCommentRanges` gives them). `firstToken` is true at
// the start of each line; the first token that is not a run of blanks
// clears it. The length is at least 1 for a non-empty text and never more
// than text.size(); an empty text gives length 0.
Token NextToken(const HighlightSet& set, std::string_view text, std::string_view lowered,
                std::int64_t position, std::span<const CommentRange> ranges, bool& firstToken);

// The tokens of a whole display line that starts at file offset
// `lineOffset`, one at a time, for a caller that may stop early (a painter
// past the window's right edge). `lowered` is the line in lower case; the
// rule set and the texts must outlive the tokenizer.
class LineTokenizer {
public:
    LineTokenizer(const HighlightSet& set, std::string_view line, std::string_view lowered, std::int64_t lineOffset,
                  std::span<const CommentRange> ranges);

    bool atEnd() const { return m_at >= m_line.size(); }
    // The column where the next token starts.
    std::size_t column() const { return m_at; }
    // The next token; at the end one of length 0.
    Token next();

private:
    const HighlightSet& m_set;
    std::string_view m_line;
    std::string_view m_lowered;
    std::int64_t m_lineOffset;
    std::span<const CommentRange> m_ranges;
    std::size_t m_at = 0;
    bool m_firstToken = true;
};

// All tokens of a display line, in order; their lengths add up to
// line.size().
std::vector<Token> tokenizeLine(const HighlightSet& set, std::string_view line, std::string_view lowered,
                                std::int64_t lineOffset, std::span<const CommentRange> ranges);

} // namespace quorliner

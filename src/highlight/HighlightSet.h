#pragma once

// Syntax-highlighting rule sets as read from the user-editable file
// "hilight.txt": which file names a set applies to, and the keywords,
// operator characters, string delimiters and comment markers of its
// language. No window code: the tokenizer (Tokenizer.h) hands out token
// lengths and colour roles and the caller paints.

#include "common/PtrList.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace quorliner {

// One rule set. The lists hold the values as read, in file order, until
// `PrepareLookup` moves them into the sorted arrays; the patterns stay in
// their list for the whole run.
struct HighlightSet {
    static constexpr int kMaxOperators = 99;

    OwnedPtrList<std::string> patterns;
    OwnedPtrList<std::string> wordsList;
    OwnedPtrList<std::string> stringList;
    OwnedPtrList<std::string> blockStartList;
    OwnedPtrList<std::string> blockEndList;
    OwnedPtrList<std::string> lineCommentList;
    OwnedPtrList<std::string> lineStartCommentList;

    // Sorted ascending by byte value, a prefix before the longer string;
    // lower-cased when the set is not case sensitive.
    std::vector<std::string> words;
    std::vector<std::string> stringDelimiters;
    std::vector<std::string> blockStarts;
    std::vector<std::string> blockEnds;
    std::vector<std::string> lineComments;
    std::vector<std::string> lineStartComments;

    std::int32_t wordCount = 0;
    std::int32_t stringDelimiterCount = 0;
    std::int32_t blockStartCount = 0;
    std::int32_t blockEndCount = 0;
    std::int32_t lineCommentCount = 0;
    std::int32_t operatorCount = 0;
    std::int32_t lineStartCommentCount = 0;

    // For each character code 0-127, the index in `words` of the first word
    // that begins with it, or -1.
    std::array<std::int32_t, 128> firstCharIndex{};

    // The operator characters, NUL-terminated.
    std::array<char, kMaxOperators + 1> operators{};

    std::int32_t caseSensitive = 0;

    // The patterns lower-cased for matching against file names, which are
    // compared without regard to case on this platform; built by
    // `PrepareLookup` in pattern order.
    std::vector<std::string> lowerPatterns;

    HighlightSet();

    // Builds the sorted arrays, their counts, the first-character index and
    // the lower-cased patterns, and empties the six value lists.
    void PrepareLookup();

    bool isOperator(char c) const;
};

// All rule sets of one "hilight.txt", in file order, owned for the whole run.
class HighlightDefinitions {
public:
    // Reads the file and replaces the current sets with its sets; false
    // (and no sets) when the file cannot be opened.
    bool loadFile(const std::string& path);

    // The same reader on bytes in memory; any bytes give a valid (possibly
    // empty) list of sets.
    void loadFromBytes(std::string_view bytes);

    // The first set in file order with a pattern that matches the file name
    // (without its directory); names and patterns are compared in lower
    // case. Null when none matches.
    const HighlightSet* FindHighlightSet(std::string_view fileName) const;

    int count() const { return m_sets.count(); }

    // 1-based; null outside 1 … count().
    const HighlightSet* at(int position) const { return m_sets.at(position); }

    const OwnedPtrList<HighlightSet>& sets() const { return m_sets; }

private:
    OwnedPtrList<HighlightSet> m_sets;
};

} // namespace quorliner

#include "highlight/HighlightSet.h"

#include "platform/TextCoding.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <utility>

namespace quorliner {

namespace {

// Moves the values of `list` into a sorted array; `std::string` compares
// bytes as unsigned values, so a prefix sorts before the longer string.
std::vector<std::string> takeSorted(OwnedPtrList<std::string>& list, bool lowerCase)
{
    std::vector<std::string> sorted;
    sorted.reserve(static_cast<std::size_t>(list.count()));
    while (std::unique_ptr<std::string> value = list.removeHead()) {
        if (lowerCase)
            platform::lowerNativeInPlace(value->data(), value->size());
        sorted.push_back(std::move(*value));
    }
    std::sort(sorted.begin(), sorted.end());
    return sorted;
}

// Each value list with the sorted array that takes its values over and the
// count of that array.
constexpr struct {
    OwnedPtrList<std::string> HighlightSet::*list;
    std::vector<std::string> HighlightSet::*array;
    std::int32_t HighlightSet::*count;
} kLookups[] = {
    {&HighlightSet::wordsList, &HighlightSet::words, &HighlightSet::wordCount},
    {&HighlightSet::stringList, &HighlightSet::stringDelimiters, &HighlightSet::stringDelimiterCount},
    {&HighlightSet::blockStartList, &HighlightSet::blockStarts, &HighlightSet::blockStartCount},
    {&HighlightSet::blockEndList, &HighlightSet::blockEnds, &HighlightSet::blockEndCount},
    {&HighlightSet::lineCommentList, &HighlightSet::lineComments, &HighlightSet::lineCommentCount},
    {&HighlightSet::lineStartCommentList, &HighlightSet::lineStartComments, &HighlightSet::lineStartCommentCount},
};

} // namespace

HighlightSet::HighlightSet()
{
    firstCharIndex.fill(-1);
}

void HighlightSet::PrepareLookup()
{
    const bool lowerCase = caseSensitive == 0;
    for (const auto& lookup : kLookups) {
        // Lists are only emptied, so a second call keeps what the first built.
        if (!(this->*lookup.list).isEmpty())
            this->*lookup.array = takeSorted(this->*lookup.list, lowerCase);
        this->*lookup.count = static_cast<std::int32_t>((this->*lookup.array).size());
    }
    operatorCount = static_cast<std::int32_t>(std::strlen(operators.data()));

    // Words are sorted, so the first one with a given first byte is the
    // first of its run; codes of 128 and above get no entry.
    firstCharIndex.fill(-1);
    for (std::size_t i = words.size(); i-- > 0;) {
        const auto first = static_cast<unsigned char>(words[i][0]);
        if (first < firstCharIndex.size())
            firstCharIndex[first] = static_cast<std::int32_t>(i);
    }

    lowerPatterns.clear();
    for (const auto& pattern : patterns)
        lowerPatterns.push_back(platform::lowerNative(*pattern));
}

bool HighlightSet::isOperator(char c) const
{
    return std::memchr(operators.data(), c, static_cast<std::size_t>(operatorCount)) != nullptr;
}

} // namespace quorliner

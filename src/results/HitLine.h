#pragma once

// A hit's line text as the hit list shows it: tabs as blanks, DOS text
// converted, decoded for display, with the map from byte columns to
// characters so that tokens and the hit mark land on the right characters.

#include <QString>

#include <string>
#include <string_view>
#include <vector>

namespace quorliner {

struct HitLine {
    HitLine(std::string_view raw, bool dosText);

    // What the tokenizer reads: the display bytes and their lower case.
    std::string bytes;
    std::string lowered;
    QString text;
    // For every byte column 0 … bytes.size() the character it falls in.
    std::vector<int> charOfByte;

    // The character position of a byte column, clamped to the line.
    int characterAt(long column) const;
};

} // namespace quorliner

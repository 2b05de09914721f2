#pragma once

// One line of the loaded text as the view shows it. Columns count bytes of
// the raw line, as hits do; the characters shown come from
// `platform::decodeLine`, so a column inside a UTF-8 line still lands on
// the character it belongs to. The window code measures and draws the
// characters (fileview/ShownLine.h).

#include <string>
#include <string_view>
#include <vector>

namespace quorliner {

class DisplayLine {
public:
    // `dosText`: the bytes are code page 850 and are shown as Windows-1252.
    DisplayLine(std::string_view raw, bool dosText);

    // What the tokenizer reads: the line converted to the display code page
    // (DOS text only) with every tab a blank, and its lower-case twin; both
    // as long as the raw line.
    const std::string& bytes() const { return m_bytes; }
    const std::string& lowered() const { return m_lowered; }
    // The characters shown, UTF-16.
    const std::u16string& text() const { return m_text; }
    int length() const { return static_cast<int>(m_bytes.size()); }
    int charCount() const { return static_cast<int>(m_text.size()); }

    // The character a column belongs to; columns past the end give the
    // character count.
    int charAt(int column) const;
    // The character index where each byte column starts, 0 … length(); the
    // last entry is the character count. Ascending.
    const std::vector<int>& charOfByte() const { return m_charOfByte; }

    // The caret steps over whole characters inside the line and one column
    // at a time beyond its end.
    int nextColumn(int column) const;
    int previousColumn(int column) const;

private:
    std::string m_bytes;
    std::string m_lowered;
    std::u16string m_text;
    std::vector<int> m_charOfByte;
};

} // namespace quorliner

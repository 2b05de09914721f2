#include "output/FileReportFormat.h"

#include "common/NumberText.h"
#include "language/LanguageTable.h"

namespace quorliner {

namespace {

constexpr int kCodeTexts = 1136;
constexpr int kOutputDialog = 1162;

std::string_view text(int group, int item)
{
    const char* found = LookupText(group, item);
    return found != nullptr ? std::string_view(found) : std::string_view();
}

// Length of the UTF-8 sequence that starts at `at`, or 1 when the bytes there
// are not a valid sequence (overlong forms, surrogates and code points above
// U+10FFFF included).
std::size_t characterLength(std::string_view text, std::size_t at)
{
    const auto lead = static_cast<unsigned char>(text[at]);
    std::size_t length = 0;
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        if (lead == 0xE0)
            low = 0xA0;
        if (lead == 0xED)
            high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0)
            low = 0x90;
        if (lead == 0xF4)
            high = 0x8F;
    } else {
        return 1;
    }
    if (at + length > text.size())
        return 1;
    for (std::size_t i = 1; i < length; ++i) {
        const auto byte = static_cast<unsigned char>(text[at + i]);
        if (byte < (i == 1 ? low : 0x80) || byte > (i == 1 ? high : 0xBF))
            return 1;
    }
    return length;
}

// A number text in a field too narrow for it becomes a run of "*": cut, it
// would read as another number.
std::string numberTextField(std::string_view number, std::size_t width)
{
    if (number.size() > width)
        return std::string(width, '*');
    return padField(number, width);
}

void appendNumber(std::string& line, std::int64_t value)
{
    line += formatNumberField(value, FileReportFormatter::kNumberWidth);
}

} // namespace

std::string padField(std::string_view text, std::size_t width)
{
    std::size_t bytes = 0;
    std::size_t characters = 0;
    while (bytes < text.size() && characters < width) {
        bytes += characterLength(text, bytes);
        ++characters;
    }
    std::string field(text.substr(0, bytes));
    field.append(width - characters, ' ');
    return field;
}

void FileReportFormatter::header(const ReportHeader& header)
{
    m_lines.addLine(text(kCodeTexts, 1233));
    m_line.assign(text(kOutputDialog, 113)).append(header.pathText);
    m_lines.addLine(m_line);
    m_line.assign(text(kOutputDialog, 211)).append(header.patternText);
    m_lines.addLine(m_line);
    m_line.assign(text(kOutputDialog, 212)).append(header.searchText);
    m_lines.addLine(m_line);
    m_lines.addLine({});
}

void FileReportFormatter::fileRow(const ReportFileCells& cells)
{
    m_line = padField(cells.name, kNameWidth);
    if (cells.hitCount)
        m_line += numberTextField(*cells.hitCount, kHitCountWidth);
    if (cells.size)
        m_line += numberTextField(*cells.size, kSizeWidth);
    if (cells.lastWrite)
        m_line += padField(*cells.lastWrite, kDateWidth);
    if (cells.creation)
        m_line += padField(*cells.creation, kDateWidth);
    m_lines.addLine(m_line);
}

void FileReportFormatter::directoryRow(std::string_view directory)
{
    m_lines.addLine(directory);
}

void FileReportFormatter::hitRow(const ReportHitCells& cells)
{
    m_line.clear();
    if (cells.line)
        appendNumber(m_line, *cells.line);
    if (cells.column)
        appendNumber(m_line, *cells.column);
    if (cells.text)
        m_line += *cells.text;
    m_lines.addLine(m_line);
}

} // namespace quorliner

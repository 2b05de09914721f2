#pragma once

// The text form of a report: fixed-width columns, one line per row. The
// lines go to a line sink, so the same text can be written to a file,
// collected by a test or shown elsewhere.

#include "output/ReportSink.h"

#include <cstddef>
#include <string>
#include <string_view>

namespace quorliner {

class ReportLineSink {
public:
    virtual ~ReportLineSink() = default;
    // One report line, without its line break.
    virtual void addLine(std::string_view line) = 0;
};

// `text` cut to its first `width` characters or filled with blanks up to
// `width` characters. A character is one UTF-8 sequence, or one byte where
// the text is not valid UTF-8 (such a byte shows as one character), so a
// cut never splits a character and the columns line up in a viewer.
std::string padField(std::string_view text, std::size_t width);

class FileReportFormatter final : public ReportSink {
public:
    explicit FileReportFormatter(ReportLineSink& lines) : m_lines(lines) {}

    void header(const ReportHeader& header) override;
    void fileRow(const ReportFileCells& cells) override;
    void directoryRow(std::string_view directory) override;
    void hitRow(const ReportHitCells& cells) override;

    // Column widths of the file report.
    static constexpr std::size_t kNameWidth = 30;
    static constexpr std::size_t kHitCountWidth = 6;
    static constexpr std::size_t kSizeWidth = 8;
    static constexpr std::size_t kDateWidth = 20;
    static constexpr int kNumberWidth = 6;

private:
    ReportLineSink& m_lines;
    std::string m_line;  // reused for every line
};

} // namespace quorliner

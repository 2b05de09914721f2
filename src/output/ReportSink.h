#pragma once

// The report as a sequence of rows with the texts of the chosen columns.
// Which rows and which columns appear is decided once (ReportLayout.h);
// where they go — a text file now, a printed page later — is a sink. A
// column that was not chosen is absent (an empty optional), so a sink never
// has to consult the options again to know what to show.

#include <cstdint>
#include <optional>
#include <string_view>

namespace quorliner {

// The request's texts that head a report.
struct ReportHeader {
    std::string_view pathText;
    std::string_view patternText;
    std::string_view searchText;
};

struct ReportFileCells {
    std::string_view name;  // full path or file name
    std::optional<std::string_view> hitCount;
    std::optional<std::string_view> size;
    std::optional<std::string_view> lastWrite;
    std::optional<std::string_view> creation;
};

struct ReportHitCells {
    std::optional<std::int64_t> line;    // 1-based; -1 on the read-error marker
    std::optional<std::int64_t> column;  // column in the whole line + 1
    std::optional<std::string_view> text;
    // Where the hit lies in `text` (0-based byte columns), for a sink that
    // marks it; present whatever columns were chosen.
    std::int64_t startColumn = 0;
    std::int64_t endColumn = 0;
};

class ReportSink {
public:
    virtual ~ReportSink() = default;

    // Called first, and only when the header was chosen.
    virtual void header(const ReportHeader& header) = 0;
    virtual void fileRow(const ReportFileCells& cells) = 0;
    // `directory` is empty when the report shows full paths: the row then
    // only separates the groups of files.
    virtual void directoryRow(std::string_view directory) = 0;
    virtual void hitRow(const ReportHitCells& cells) = 0;

    // Asked before every row and every hit: true ends the report there (the
    // user cancelled it, or the device it goes to failed).
    virtual bool stopped() const { return false; }
};

} // namespace quorliner

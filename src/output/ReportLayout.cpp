#include "output/ReportLayout.h"

#include "search/FoundFile.h"

#include <optional>
#include <string_view>

namespace quorliner {

namespace {

std::optional<std::string_view> chosen(bool wanted, std::string_view text)
{
    return wanted ? std::optional<std::string_view>(text) : std::nullopt;
}

void produceFileRow(const FoundFile& file, const ReportOptions& options, ReportSink& sink)
{
    const std::string hitCount = options.hitCount ? file.hitCountText() : std::string();
    sink.fileRow(ReportFileCells{
        .name = options.includePath ? file.fullPath() : file.fileName(),
        .hitCount = chosen(options.hitCount, hitCount),
        .size = chosen(options.size, file.sizeText()),
        .lastWrite = chosen(options.lastWriteDate, file.lastWriteText()),
        .creation = chosen(options.creationDate, file.creationText()),
    });
}

void produceHitRows(const FoundFile& row, const ReportOptions& options, ReportSink& sink)
{
    for (const SearchHit hit : row.hits()) {
        if (sink.stopped())
            return;
        const bool marker = hit.isReadError();
        sink.hitRow(ReportHitCells{
            .line = options.row ? std::optional<std::int64_t>(hit.line) : std::nullopt,
            .column = options.column ? std::optional<std::int64_t>(hit.lineColumn + 1) : std::nullopt,
            .text = chosen(options.textLine, hit.lineText),
            .startColumn = marker ? 0 : hit.startColumn,
            .endColumn = marker ? 0 : hit.endColumn,
        });
    }
}

} // namespace

void produceReport(const ReportHeader& header, std::span<const FoundFile* const> rows,
                   const ReportOptions& options, ReportSink& sink)
{
    if (options.withHeader)
        sink.header(header);
    for (const FoundFile* row : rows) {
        if (sink.stopped())
            return;
        if (row->isFile())
            produceFileRow(*row, options, sink);
        else
            sink.directoryRow(options.includePath ? std::string_view() : std::string_view(row->directory()));
        if (!options.fileNamesOnly)
            produceHitRows(*row, options, sink);
    }
}

} // namespace quorliner

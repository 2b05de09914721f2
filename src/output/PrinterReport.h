#pragma once

// The printed report: the rows in the order given, one line each, on pages
// of the printer's own resolution. Units are the device's pixels; the line
// pitch is the print font's height plus 2, the left margin 50 pixels, and
// the columns are as wide as their widest text plus a gap of two average
// characters, measured over every row before the first page is printed.

#include "config/ConfigTypes.h"
#include "output/ReportOptions.h"
#include "output/ReportSink.h"
#include "platform/FileSystem.h"

#include <functional>
#include <span>

class QPagedPaintDevice;
class QPrinter;

namespace quorliner {

class FoundFile;
class ReportProgress;

struct PrintJob {
    ReportHeader header;
    std::span<const FoundFile* const> rows;
    ReportOptions options;
    FontDescription font;  // face and style; the size is always 10 points
    bool dosText = false;  // hit lines are shown as DOS text
};

enum class PrintOutcome {
    Printed,
    Cancelled,
    NotStarted,      // the document could not be started
    PageFailed,      // a page could not be ended; the document was aborted
    FileNotWritten,  // PDF output: the file could not take the document
};

struct PrintResult {
    PrintOutcome outcome = PrintOutcome::Printed;
    platform::FileError fileError = platform::FileError::None;
    int pages = 0;
};

inline constexpr const char* kPrintDocumentName = "Quorliner Results ";

// The report measures in device pixels: a 50-pixel margin, 5-pixel bars,
// 2 pixels between lines, sized for paper printers of a few hundred dots
// per inch. PDF output has no resolution of its own (Qt gives it 1200, where
// those measures all but vanish), so a PDF is printed at a laser printer's.
inline constexpr int kPdfDotsPerInch = 300;

// Prints the report on `printer` as a document named "Quorliner Results ".
// PDF output, at `kPdfDotsPerInch`, is made in memory and written over the
// output file only when the document is complete, so a cancelled or failed
// report leaves the previous file as it was.
PrintResult printReport(QPrinter& printer, const PrintJob& job, ReportProgress& progress);

// The pages on any paged device: begun here, then ended, or aborted through
// `abortDocument` (may be empty) when the report is cancelled or a page
// fails.
PrintResult paintReport(QPagedPaintDevice& device, const PrintJob& job, ReportProgress& progress,
                        const std::function<void()>& abortDocument);

} // namespace quorliner

#pragma once

#include "output/ReportOptions.h"
#include "output/ReportSink.h"

#include <span>

namespace quorliner {

class FoundFile;

// Runs through the rows in the order given (the file list's display order,
// or the order found) and hands the sink the header, when chosen, and every
// row with the chosen columns: a file row, then its hits unless only file
// names are wanted; a directory row with its directory, or empty when the
// report shows full paths. A sink that says it has stopped gets nothing
// more.
void produceReport(const ReportHeader& header, std::span<const FoundFile* const> rows,
                   const ReportOptions& options, ReportSink& sink);

} // namespace quorliner

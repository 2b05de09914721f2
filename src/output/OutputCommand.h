#pragma once

// Save and Print of a results window: the output dialog, then the report
// it chose, with its progress shown and its failures told to the user.

#include "config/ConfigTypes.h"
#include "output/ReportOptions.h"
#include "output/ReportSink.h"
#include "platform/FileSystem.h"

#include <span>
#include <string>

class QPrinter;
class QWidget;

namespace quorliner {

class FoundFile;
class ReportProgress;
struct PrintJob;

// What a results window hands over: the request's texts for the header,
// its file list rows in the order shown, the file list font (the print
// font starts from it) and whether hit lines are shown as DOS text.
struct ResultsForOutput {
    ReportHeader header;
    std::span<const FoundFile* const> rows;
    FontDescription listFont;
    bool dosText = false;
};

enum class ReportOutcome { Done, Cancelled, Failed };

// Opens the output dialog over `parent` with the printer (Print) or the
// file (Save) preselected; on OK writes or prints the report.
ReportOutcome runOutputDialog(QWidget* parent, const ResultsForOutput& results, bool toPrinter);

// The file report to `options.fileName`. A failure is told in a message
// box; the previous file then stays as it was, as it does on Cancel.
ReportOutcome saveReport(QWidget* parent, const ReportHeader& header, std::span<const FoundFile* const> rows,
                         const ReportOptions& options, ReportProgress& progress);

// The printed report; a failure is told in a message box.
ReportOutcome printResults(QWidget* parent, QPrinter& printer, const PrintJob& job, ReportProgress& progress);

// The message for a report that could not be written to `fileName`.
std::string reportFileErrorText(const std::string& fileName, platform::FileError error, int systemError);

} // namespace quorliner

#include "output/OutputCommand.h"

#include "framework/Controls.h"
#include "framework/Dialogs.h"
#include "language/LanguageTable.h"
#include "output/DlgPrint.h"
#include "output/FileReportFormat.h"
#include "output/PrinterReport.h"
#include "output/ReportFile.h"
#include "output/ReportLayout.h"
#include "output/ReportProgressWindow.h"

#include <QPrinter>

#include <cstring>

namespace quorliner {

namespace {

constexpr int kCodeTexts = 1136;
constexpr int kFileFirstText = 1221;      // "The file "
// The report's own messages stand with the output dialog's texts.
constexpr int kOutputTexts = 1162;
constexpr int kNotWrittenText = 1311;     // " could not be written !"
constexpr int kDiskFullText = 1312;
constexpr int kAccessDeniedText = 1313;
constexpr int kNoSuchPathText = 1314;
constexpr int kPrintNotStartedText = 1315;
constexpr int kPrintAbortedText = 1316;
constexpr int kWritingText = 1317;
constexpr int kPrintingText = 1318;

std::string languageText(int group, int item)
{
    const char* text = LookupText(group, item);
    return text != nullptr ? text : "";
}

std::string outputText(int item)
{
    return languageText(kOutputTexts, item);
}

QString outputQText(int item)
{
    return QString::fromStdString(outputText(item));
}

// Why a write failed, in the user's words where the program has them.
std::string failureReason(platform::FileError error, int systemError)
{
    switch (error) {
    case platform::FileError::DiskFull:
        return outputText(kDiskFullText);
    case platform::FileError::AccessDenied:
        return outputText(kAccessDeniedText);
    case platform::FileError::FileNotFound:
    case platform::FileError::InvalidPath:
        return outputText(kNoSuchPathText);
    default:
        return systemError != 0 ? std::strerror(systemError) : std::string();
    }
}

} // namespace

std::string reportFileErrorText(const std::string& fileName, platform::FileError error, int systemError)
{
    std::string text = languageText(kCodeTexts, kFileFirstText) + fileName + outputText(kNotWrittenText);
    const std::string reason = failureReason(error, systemError);
    if (!reason.empty())
        text += "\n" + reason;
    return text;
}

ReportOutcome saveReport(QWidget* parent, const ReportHeader& header, std::span<const FoundFile* const> rows,
                         const ReportOptions& options, ReportProgress& progress)
{
    ReportFile file(options.fileName);
    FileReportFormatter formatter(file);
    ProgressingSink sink(formatter, progress, 0, reportSteps(rows, options));
    produceReport(header, rows, options, sink);
    // Not committed, the new text is removed with `file` and the old file stays.
    if (!sink.finish())
        return ReportOutcome::Cancelled;
    const ReportWriteResult result = file.commit();
    if (result.ok())
        return ReportOutcome::Done;
    dialogs().messageBox(parent, reportFileErrorText(options.fileName, result.error, result.systemError));
    return ReportOutcome::Failed;
}

ReportOutcome printResults(QWidget* parent, QPrinter& printer, const PrintJob& job, ReportProgress& progress)
{
    const PrintResult result = printReport(printer, job, progress);
    const std::string device = CDlgPrint::printerDescription(printer);
    switch (result.outcome) {
    case PrintOutcome::Printed:
        return ReportOutcome::Done;
    case PrintOutcome::Cancelled:
        return ReportOutcome::Cancelled;
    case PrintOutcome::NotStarted:
        dialogs().messageBox(parent, outputText(kPrintNotStartedText) + device);
        break;
    case PrintOutcome::PageFailed:
        dialogs().messageBox(parent, outputText(kPrintAbortedText) + device);
        break;
    case PrintOutcome::FileNotWritten:
        dialogs().messageBox(parent, reportFileErrorText(device, result.fileError, 0));
        break;
    }
    return ReportOutcome::Failed;
}

ReportOutcome runOutputDialog(QWidget* parent, const ResultsForOutput& results, bool toPrinter)
{
    CDlgPrint dialog(parent, results.listFont, toPrinter);
    if (dialog.runModal() != kIdOk)
        return ReportOutcome::Cancelled;
    const ReportOptions& options = dialog.options();
    if (!options.toPrinter) {
        ReportProgressWindow progress(parent, outputQText(kWritingText));
        return saveReport(parent, results.header, results.rows, options, progress);
    }
    const PrintJob job{results.header, results.rows, options, dialog.printFont(), results.dosText};
    ReportProgressWindow progress(parent, outputQText(kPrintingText));
    return printResults(parent, dialog.printer(), job, progress);
}

} // namespace quorliner

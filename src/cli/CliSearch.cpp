#include "cli/CliSearch.h"

#include "cli/HitFormat.h"
#include "language/LanguageTable.h"
#include "output/ReportFile.h"
#include "search/FoundFile.h"
#include "search/SearchRequest.h"

#include <algorithm>
#include <chrono>
#include <cstring>

namespace quorliner {

namespace {

constexpr int kCodeTexts = 1136;
constexpr int kNormalPriority = 2;
constexpr const char* kProgram = "quorlin-search: ";
constexpr std::size_t kPieceSize = 64 * 1024;

std::string codeText(int item)
{
    const char* text = LookupText(kCodeTexts, item);
    return text != nullptr ? text : "";
}

std::string joinedPaths(const std::vector<std::string>& paths)
{
    std::string text;
    for (const std::string& path : paths) {
        if (!text.empty())
            text += ',';
        text += path;
    }
    return text;
}

} // namespace

std::unique_ptr<SearchRequest> makeRequest(const CliOptions& options)
{
    if (options.wholeComputer) {
        return std::make_unique<SearchRequest>(options.patternText, options.searchText, wholeComputerPathText(),
                                               true, options.caseSensitive, options.dosText, true);
    }
    return std::make_unique<SearchRequest>(options.patternText, options.searchText, joinedPaths(options.paths),
                                           options.includeSubdirectories, options.caseSensitive,
                                           options.dosText);
}

CliSearch::CliSearch(const CliOptions& options, CliStreams streams)
    : m_options(options), m_streams(streams), m_dateFormat(options.dateFormat)
{
}

CliSearch::~CliSearch() = default;

void CliSearch::writeError(const std::string& text)
{
    if (m_streams.progress != nullptr)
        m_streams.progress->clear();
    m_streams.err.write(kProgram + text + "\n");
    m_streams.err.flush();
}

int CliSearch::run()
{
    m_request = makeRequest(m_options);
    if (m_request->prepare() == 0) {
        const char* error = m_request->errorText();
        writeError(error != nullptr ? error : "the request was rejected");
        return ExitFailed;
    }
    m_worker.start(*m_request, *this, kNormalPriority, &m_dateFormat);
    while (!m_worker.waitForEnd(std::chrono::hours(1))) {
    }
    // Only a complete walk reports its end from the worker; an abort comes
    // through the flag, and then `stopSearch` delivers the end here.
    const bool completed = m_done;
    m_worker.stopSearch();
    return finish(!completed);
}

int CliSearch::finish(bool aborted)
{
    if (m_streams.progress != nullptr)
        m_streams.progress->clear();
    int status = m_found ? ExitFound : ExitNothingFound;

    if (m_options.form == OutputForm::Report) {
        std::vector<const FoundFile*> rows;
        rows.reserve(m_rows.size());
        for (const auto& row : m_rows)
            rows.push_back(row.get());
        const ReportHeader header{m_request->pathText(), m_request->patternText(), m_request->searchText()};
        const ReportWriteResult result = writeFileReport(header, rows, m_options.report);
        if (!result.ok()) {
            writeError("cannot write the report " + m_options.report.fileName + ": " +
                       std::strerror(result.systemError));
            status = ExitFailed;
        }
    }
    m_streams.out.flush();
    if (!m_streams.out.ok()) {
        writeError("cannot write the output");
        status = ExitFailed;
    }
    if (aborted) {
        m_streams.err.write(codeText(1244) + "\n");
        m_streams.err.flush();
    }
    return status;
}

void CliSearch::searchStatus(std::unique_ptr<std::string> text)
{
    if (text != nullptr && m_streams.progress != nullptr)
        m_streams.progress->show(*text);
}

void CliSearch::writeHits(const FoundFile& file)
{
    m_line.clear();
    const bool json = m_options.form == OutputForm::Json;
    if (file.hitCount() == 0) {
        if (json)
            appendJsonFile(m_line, file);
        else
            appendPlainFile(m_line, file);
    }
    for (const auto& hit : file.hits()) {
        if (hit->isReadError()) {
            writeError(file.fullPath() + ": " + hit->lineText);
            continue;
        }
        if (json)
            appendJsonHit(m_line, file, *hit, m_options.dosText);
        else
            appendPlainHit(m_line, file, *hit, m_options.dosText);
        // A file with millions of hits is passed on in pieces, not as one
        // more copy of all its lines.
        if (m_line.size() >= kPieceSize)
            writeLines();
    }
    writeLines();
    if (m_streams.outIsTerminal)
        m_streams.out.flush();
}

void CliSearch::writeLines()
{
    if (m_line.empty())
        return;
    if (m_streams.outIsTerminal && m_streams.progress != nullptr)
        m_streams.progress->clear();
    m_streams.out.write(m_line);
    m_line.clear();
}

void CliSearch::searchFile(std::unique_ptr<FoundFile> record)
{
    if (record == nullptr)
        return;
    if (record->isFile()) {
        // A file listed only because it could not be read found nothing.
        const bool readErrorOnly = record->hitCount() > 0 &&
                                   std::all_of(record->hits().begin(), record->hits().end(),
                                               [](const auto& hit) { return hit->isReadError(); });
        m_found = m_found || !readErrorOnly;
        if (m_options.form != OutputForm::Report) {
            writeHits(*record);
            return;
        }
        for (const auto& hit : record->hits()) {
            if (hit->isReadError())
                writeError(record->fullPath() + ": " + hit->lineText);
        }
    }
    if (m_options.form == OutputForm::Report)
        m_rows.push_back(std::move(record));
}

void CliSearch::searchDone()
{
    m_done = true;
}

} // namespace quorliner

#pragma once

#include "cli/CommandLine.h"
#include "cli/ProgressLine.h"
#include "cli/TextOutput.h"
#include "search/SearchWorker.h"

#include <atomic>
#include <memory>
#include <string>
#include <vector>

namespace quorliner {

class SearchRequest;

enum ExitStatus : int {
    ExitFound = 0,
    ExitNothingFound = 1,
    ExitFailed = 2,  // rejected request, bad options, report or output not written
};

struct CliStreams {
    TextOutput& out;
    TextOutput& err;
    ProgressLine* progress = nullptr;  // null unless standard error is a terminal
    bool outIsTerminal = false;        // then every file's lines are flushed at once
};

// The request of the options, not yet prepared.
std::unique_ptr<SearchRequest> makeRequest(const CliOptions& options);

// One command-line search: the second receiver of the engine's
// notifications beside the results window. Hits are written as they arrive
// (on the worker thread); for a report the rows are kept in the order found
// and written at the end.
class CliSearch final : public SearchNotificationSink {
public:
    CliSearch(const CliOptions& options, CliStreams streams);
    ~CliSearch() override;

    // Prepares the request, runs the search to its end or its abort, and
    // writes what is left to write. Returns the exit status.
    int run();

    // Setting it to 1 stops the search as the abort button does; being a
    // lock-free atomic, a signal handler may set it.
    std::atomic<int>& abortFlag() { return m_worker.context().abortFlag; }

    void searchStatus(std::unique_ptr<std::string> text) override;
    void searchFile(std::unique_ptr<FoundFile> record) override;
    void searchDone() override;

private:
    void writeError(const std::string& text);
    void writeHits(const FoundFile& file);
    void writeLines();
    int finish(bool aborted);

    const CliOptions& m_options;
    CliStreams m_streams;
    std::unique_ptr<SearchRequest> m_request;
    std::atomic<int> m_dateFormat;
    // Written by the worker thread only while it runs; read after its end.
    std::vector<std::unique_ptr<FoundFile>> m_rows;
    std::string m_line;
    bool m_found = false;
    bool m_done = false;
    SearchWorker m_worker;  // last: it stops before the members it uses go
};

} // namespace quorliner

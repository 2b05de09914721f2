#pragma once

#include "cli/CommandLine.h"
#include "cli/HitFormat.h"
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
    ExitFailed = 2,  // rejected request, bad options, report or output not written, search stopped on its own
};

struct CliStreams {
    TextOutput& out;
    TextOutput& err;
    ProgressLine* progress = nullptr;  // null unless standard error is a terminal
    bool outIsTerminal = false;        // then every file's lines are flushed at once
    bool color = false;                // colours on the plain lines
    int input = 0;                     // what the path "-" reads
    ColorScheme colors = {};
};

// The request of the options, not yet prepared.
std::unique_ptr<SearchRequest> makeRequest(const CliOptions& options);

// One command-line search: the second receiver of the engine's
// notifications beside the results window. Its PATHs are taken in order:
// directories next to each other are walked by one request, on the engine's
// worker; a file named on its own, or a stream ("-", a pipe), is searched
// as it stands, whatever the patterns say. Hits are written as they arrive;
// for a report the rows are kept in the order found and written at the end.
class CliSearch final : public SearchNotificationSink {
public:
    CliSearch(const CliOptions& options, CliStreams streams);
    ~CliSearch() override;

    // Prepares the requests, runs the search to its end or its abort, and
    // writes what is left to write. Returns the exit status.
    int run();

    // Setting it to 1 stops the search as the abort button does; being a
    // lock-free atomic, a signal handler may set it.
    std::atomic<int>& abortFlag() { return m_abort; }

    void searchStatus(std::unique_ptr<std::string> text) override;
    void searchFile(std::unique_ptr<FoundFile> record) override;
    void searchDone() override;
    void searchUnlisted(const std::string& directory, int error) override;
    // What was found so far stays written; the exit status says it failed.
    void searchFailed(const std::string& text) override;
    // Hits are written as they are found, except for a report, which is
    // written at the end.
    bool takesHitsAsFound() const override;
    void searchHits(const FoundFile& file) override;

private:
    struct Operand;
    class WriteAsFound;

    std::vector<Operand> operands() const;
    bool prepare(std::vector<Operand>& operands);
    // False when the search was aborted.
    bool walk(SearchRequest& request);
    void searchNamedFile(const std::string& path);
    void searchStream(int fd, const std::string& shownPath);
    // A file named on its own or a stream's copy: a large one on every
    // thread, in parts.
    int searchOpened(FoundFile& record, int fd, std::int64_t size, bool sparse);
    void takeRecord(std::unique_ptr<FoundFile> record, const std::string& shownPath);
    void acceptFile(std::unique_ptr<FoundFile> record, const std::string& shownPath);
    void passAbortOn();
    bool aborted() const { return m_abort.load() != 0; }

    void writeError(const std::string& text);
    // The hit lines of a file's hits, handed on or in its record.
    void writeHitLines(const FoundFile& file, const std::string& shownPath);
    // Its last hit lines, and its line of -l, -c or an empty search text.
    void writeHits(const FoundFile& file, const std::string& shownPath);
    void writeLines();
    int finish(bool aborted);

    const CliOptions& m_options;
    CliStreams m_streams;
    PlainStyle m_style;
    // The request of the first directories, or of the files when no
    // directory is given: the report's header names it.
    SearchRequest* m_headerRequest = nullptr;
    std::vector<std::unique_ptr<SearchRequest>> m_requests;
    // How files named on their own are searched: any name, the same text.
    std::unique_ptr<SearchRequest> m_fileRequest;
    std::atomic<int> m_dateFormat;
    std::atomic<int> m_abort{0};
    // Written by the worker thread only while it runs; read after its end.
    std::vector<std::unique_ptr<FoundFile>> m_rows;
    std::string m_line;
    std::string m_lastDirectory;
    // The file whose hits are being written, which may come in pieces.
    struct CurrentFile {
        bool anyRecord = false;  // any hit at all, a read-error marker too
        bool anyHit = false;     // any hit that is not a read-error marker
        std::int64_t linesWithHits = 0;
        std::int64_t lastLine = -1;
    };
    CurrentFile m_current;
    bool m_found = false;
    bool m_done = false;
    bool m_failed = false;  // a walk stopped on its own
    // The worker of the directories being walked: last, so that it stops
    // before the members it uses go.
    std::unique_ptr<SearchWorker> m_worker;
};

} // namespace quorliner

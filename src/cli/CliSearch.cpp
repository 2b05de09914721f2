#include "cli/CliSearch.h"

#include "cli/HitFormat.h"
#include "language/LanguageTable.h"
#include "output/ReportFile.h"
#include "search/FileOnThreads.h"
#include "search/FileParts.h"
#include "search/FoundFile.h"
#include "search/SearchRequest.h"
#include "platform/DirectoryListing.h"
#include "platform/FileDescriptor.h"
#include "platform/Paths.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <optional>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace quorliner {

namespace {

constexpr int kCodeTexts = 1136;
constexpr int kNormalPriority = 2;
constexpr const char* kProgram = "quorlin-search: ";
constexpr std::size_t kPieceSize = 64 * 1024;
// How soon an abort from outside reaches a walk that reports nothing.
constexpr std::chrono::milliseconds kAbortPoll(50);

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

// An unnamed file in the temporary directory: gone when it is closed,
// whatever happens to the program.
platform::FileDescriptor temporaryFile()
{
    const char* directory = std::getenv("TMPDIR");
    const std::string where = directory != nullptr && *directory == '/' ? directory : "/tmp";
    platform::FileDescriptor file(::open(where.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600));
    if (file.get() >= 0)
        return file;
    // File systems without unnamed files: a named one, removed at once.
    std::string pattern = platform::joinPath(where, "quorlin-search-XXXXXX");
    platform::FileDescriptor named(::mkostemp(pattern.data(), O_CLOEXEC));
    if (named.get() >= 0)
        ::unlink(pattern.c_str());
    return named;
}

// The rest of `fd` in a temporary file; none when it cannot be read or
// kept. Stops early when `abort` is set.
std::optional<platform::FileDescriptor> copyToTemporaryFile(int fd, const std::atomic<int>& abort)
{
    platform::FileDescriptor copy = temporaryFile();
    if (copy.get() < 0)
        return std::nullopt;
    char buffer[1 << 16];
    while (abort.load() == 0) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return std::nullopt;
        if (got == 0)
            return ::lseek(copy.get(), 0, SEEK_SET) == 0 ? std::optional(std::move(copy)) : std::nullopt;
        for (ssize_t done = 0; done < got;) {
            const ssize_t put = ::write(copy.get(), buffer + done, static_cast<std::size_t>(got - done));
            if (put < 0 && errno == EINTR)
                continue;
            if (put <= 0)
                return std::nullopt;
            done += put;
        }
    }
    return std::nullopt;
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

struct CliSearch::Operand {
    enum Kind { Directories, NamedFile, Stream, StandardInput };
    Kind kind;
    std::vector<std::string> paths;  // one, or the directories walked together
    SearchRequest* request = nullptr;
};

CliSearch::CliSearch(const CliOptions& options, CliStreams streams)
    : m_options(options), m_streams(streams), m_style{streams.color, options.nullAfterPath, streams.colors},
      m_dateFormat(options.dateFormat)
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

// Directories and what does not exist go to the request, which walks the
// one and rejects the other.
std::vector<CliSearch::Operand> CliSearch::operands() const
{
    std::vector<Operand> operands;
    if (m_options.wholeComputer || m_options.paths.empty()) {
        operands.push_back({Operand::Directories, m_options.paths});
        return operands;
    }
    for (const std::string& path : m_options.paths) {
        Operand::Kind kind = Operand::Directories;
        struct stat status {};
        if (path == kStandardInputPath)
            kind = Operand::StandardInput;
        else if (::stat(path.c_str(), &status) == 0 && !S_ISDIR(status.st_mode))
            kind = S_ISREG(status.st_mode) ? Operand::NamedFile : Operand::Stream;
        if (kind == Operand::Directories && !operands.empty() && operands.back().kind == Operand::Directories)
            operands.back().paths.push_back(path);
        else
            operands.push_back({kind, {path}});
    }
    return operands;
}

bool CliSearch::prepare(std::vector<Operand>& operands)
{
    for (Operand& operand : operands) {
        if (operand.kind != Operand::Directories)
            continue;
        CliOptions these = m_options;
        these.paths = operand.paths;
        m_requests.push_back(makeRequest(these));
        operand.request = m_requests.back().get();
        if (operand.request->prepare() == 0) {
            const char* error = operand.request->errorText();
            writeError(error != nullptr ? error : "the request was rejected");
            return false;
        }
    }
    const bool filesGiven = std::any_of(operands.begin(), operands.end(),
                                        [](const Operand& operand) { return operand.kind != Operand::Directories; });
    if (filesGiven) {
        m_fileRequest = std::make_unique<SearchRequest>("*", m_options.searchText, platform::kPathSeparatorText,
                                                        false, m_options.caseSensitive, m_options.dosText);
        m_fileRequest->prepare();
    }
    m_headerRequest = m_requests.empty() ? m_fileRequest.get() : m_requests.front().get();
    return true;
}

int CliSearch::run()
{
    std::vector<Operand> given = operands();
    if (!prepare(given))
        return ExitFailed;
    for (const Operand& operand : given) {
        if (aborted() || m_failed)
            break;
        switch (operand.kind) {
        case Operand::Directories:
            if (!walk(*operand.request))
                return finish(true);
            break;
        case Operand::NamedFile:
            searchNamedFile(operand.paths.front());
            break;
        case Operand::Stream: {
            const platform::FileDescriptor stream(::open(operand.paths.front().c_str(), O_RDONLY | O_CLOEXEC));
            searchStream(stream.get(), platform::fullPath(operand.paths.front()));
            break;
        }
        case Operand::StandardInput:
            searchStream(m_streams.input, kStandardInputName);
            break;
        }
    }
    return finish(aborted());
}

bool CliSearch::walk(SearchRequest& request)
{
    m_done = false;
    m_lastDirectory.clear();
    m_worker = std::make_unique<SearchWorker>();
    m_worker->start(request, *this, kNormalPriority, &m_dateFormat, m_options.threads);
    while (!m_worker->waitForEnd(kAbortPoll))
        passAbortOn();
    // Only a complete walk reports its end from the worker; an abort comes
    // through the flag, and then `stopSearch` delivers the end here.
    const bool completed = m_done;
    m_worker->stopSearch();
    m_worker.reset();
    if (!completed)
        m_abort.store(1);
    return completed;
}

// An abort asked for from outside (a signal, a test) reaches the worker
// that runs now.
void CliSearch::passAbortOn()
{
    if (aborted() && m_worker != nullptr)
        m_worker->context().abortFlag.store(1);
}

// Writes the hits of a file named on its own as they are found, as the
// walk hands them on.
class CliSearch::WriteAsFound final : public HitSpill {
public:
    WriteAsFound(CliSearch& search, const std::string& shownPath) : m_search(search), m_shownPath(shownPath) {}

    void spill(FoundFile& file) override
    {
        m_search.writeHitLines(file, m_shownPath);
        m_search.m_found = m_search.m_found || m_search.m_current.anyHit;
        file.clearHits();
    }

private:
    CliSearch& m_search;
    const std::string& m_shownPath;
};

void CliSearch::searchNamedFile(const std::string& path)
{
    const std::string full = platform::fullPath(path);
    const std::size_t slash = full.rfind(platform::kPathSeparator);
    auto record = FoundFile::createFileRow(full.substr(0, slash + 1), full.substr(slash + 1));
    const platform::FileDescriptor file(::open(full.c_str(), O_RDONLY | O_CLOEXEC));
    platform::DirEntry entry;
    platform::OpenedFileStatus status;
    // What is no regular file (any more) cannot be read as one.
    const bool regular = file.get() >= 0 && platform::openedFileDetails(file.get(), entry, status);
    WriteAsFound writer(*this, full);
    if (takesHitsAsFound())
        record->setHitSpill(&writer);
    const int listed =
        searchOpened(*record, regular ? file.get() : -1, static_cast<std::int64_t>(status.size), status.sparse);
    record->setHitSpill(nullptr);
    if (listed == 0)
        return;
    if (regular) {
        record->setDates(entry.lastWrite, entry.lastAccess, entry.creation, m_options.dateFormat);
        record->setSize(static_cast<std::int64_t>(status.size));
    }
    takeRecord(std::move(record), full);
}

// A pipe has no size and cannot be read twice: its bytes go into an
// unnamed temporary file first, which is then searched as any file is.
void CliSearch::searchStream(int fd, const std::string& shownPath)
{
    auto record = FoundFile::createFileRow(platform::kPathSeparatorText, shownPath);
    const std::optional<platform::FileDescriptor> copy =
        fd >= 0 ? copyToTemporaryFile(fd, m_abort) : std::nullopt;
    if (aborted())
        return;
    std::int64_t size = 0;
    if (copy && copy->get() >= 0) {
        struct stat status {};
        size = ::fstat(copy->get(), &status) == 0 ? static_cast<std::int64_t>(status.st_size) : 0;
    }
    const int readable = copy && copy->get() >= 0 ? copy->get() : -1;
    WriteAsFound writer(*this, shownPath);
    if (takesHitsAsFound())
        record->setHitSpill(&writer);
    const int listed = searchOpened(*record, readable, size, false);
    record->setHitSpill(nullptr);
    if (listed == 0)
        return;
    record->setSize(size);
    takeRecord(std::move(record), shownPath);
}

int CliSearch::searchOpened(FoundFile& record, int fd, std::int64_t size, bool sparse)
{
    const int threads = m_options.threads > 0 ? m_options.threads : SearchWorker::defaultThreadCount();
    if (fd >= 0 && threads > 1 && size >= FileParts::kSplitFrom && m_fileRequest->searchTextLength() != 0) {
        platform::FileDescriptor own(::fcntl(fd, F_DUPFD_CLOEXEC, 0));
        if (own.get() >= 0) {
            return searchFileOnThreads(m_fileRequest->matcher(), std::move(own), size, sparse, record, &m_abort,
                                       threads, takesHitsAsFound(), FileParts::kPartSize);
        }
    }
    return m_fileRequest->searchOpenedFile(record, fd, size, sparse, &m_abort);
}

void CliSearch::takeRecord(std::unique_ptr<FoundFile> record, const std::string& shownPath)
{
    if (m_options.form == OutputForm::Report) {
        // The report groups files under the row of their directory.
        if (record->directory() != m_lastDirectory) {
            m_lastDirectory = record->directory();
            m_rows.push_back(FoundFile::createDirectoryRow(m_lastDirectory));
        }
    }
    acceptFile(std::move(record), shownPath);
}

int CliSearch::finish(bool aborted)
{
    if (m_streams.progress != nullptr)
        m_streams.progress->clear();
    int status = m_failed ? ExitFailed : m_found ? ExitFound : ExitNothingFound;

    if (m_options.form == OutputForm::Report && m_headerRequest != nullptr) {
        std::vector<const FoundFile*> rows;
        rows.reserve(m_rows.size());
        for (const auto& row : m_rows)
            rows.push_back(row.get());
        const std::string pathText =
            m_options.wholeComputer ? m_headerRequest->pathText() : joinedPaths(m_options.paths);
        const ReportHeader header{pathText, m_headerRequest->patternText(), m_headerRequest->searchText()};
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
    // Before the file named by the status is read.
    passAbortOn();
}

void CliSearch::writeHitLines(const FoundFile& file, const std::string& shownPath)
{
    m_line.clear();
    for (const SearchHit hit : file.hits()) {
        if (hit.isReadError()) {
            writeError(shownPath + ": " + std::string(hit.lineText));
            continue;
        }
        m_current.anyHit = true;
        if (hit.line != m_current.lastLine)
            ++m_current.linesWithHits;
        m_current.lastLine = hit.line;
        if (m_options.form == OutputForm::Json)
            appendJsonHit(m_line, shownPath, hit, m_options.dosText);
        else if (m_options.form == OutputForm::Plain)
            appendPlainHit(m_line, shownPath, hit, m_options.dosText, m_style);
        // A file with millions of hits is passed on in pieces, not as one
        // more copy of all its lines.
        if (m_line.size() >= kPieceSize)
            writeLines();
    }
    if (file.hitCount() > 0)
        m_current.anyRecord = true;
    writeLines();
}

void CliSearch::writeHits(const FoundFile& file, const std::string& shownPath)
{
    writeHitLines(file, shownPath);
    const bool json = m_options.form == OutputForm::Json;
    // A file is listed without hit lines when the search text is empty;
    // one that could only not be read is no match.
    const bool noHits = !m_current.anyRecord;
    const bool listed = noHits || m_current.linesWithHits > 0;
    if (m_options.form == OutputForm::Counts && listed)
        appendCount(m_line, shownPath, m_current.linesWithHits, m_style);
    else if (listed && json && noHits)
        appendJsonFile(m_line, shownPath);
    else if (listed && (m_options.form == OutputForm::FilesWithMatches || noHits))
        appendPlainFile(m_line, shownPath, m_style);
    writeLines();
    m_current = {};
    if (m_streams.outIsTerminal)
        m_streams.out.flush();
}

bool CliSearch::takesHitsAsFound() const
{
    return m_options.form != OutputForm::Report;
}

void CliSearch::searchHits(const FoundFile& file)
{
    passAbortOn();
    writeHitLines(file, file.fullPath());
    m_found = m_found || m_current.anyHit;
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
    passAbortOn();
    if (record == nullptr)
        return;
    const std::string path = record->fullPath();
    acceptFile(std::move(record), path);
}

void CliSearch::acceptFile(std::unique_ptr<FoundFile> record, const std::string& shownPath)
{
    if (record->isFile()) {
        // A file listed only because it could not be read found nothing.
        const bool readErrorOnly = (record->hitCount() > 0 || m_current.anyRecord) && !m_current.anyHit &&
                                   std::all_of(record->hits().begin(), record->hits().end(),
                                               [](const auto& hit) { return hit.isReadError(); });
        m_found = m_found || !readErrorOnly;
        if (m_options.form != OutputForm::Report) {
            writeHits(*record, shownPath);
            return;
        }
        for (const SearchHit hit : record->hits()) {
            if (hit.isReadError())
                writeError(shownPath + ": " + std::string(hit.lineText));
        }
    }
    if (m_options.form == OutputForm::Report)
        m_rows.push_back(std::move(record));
}

void CliSearch::searchDone()
{
    m_done = true;
}

void CliSearch::searchFailed(const std::string& text)
{
    m_failed = true;
    writeError(text);
}

void CliSearch::searchUnlisted(const std::string& directory, int error)
{
    writeError("cannot list " + directory + ": " + std::strerror(error));
}

} // namespace quorliner

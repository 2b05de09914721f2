// How a results window keeps up with a search, against the command-line
// search on the same search in the same run.
//
//     bench_results_window [--corpus DIR] [--texts T1,T2,...] [--reps N]
//                          [--many-files DIR] [--cli PATH] [--case-sensitive 0|1]
//
// The searches: every text of `--texts` (default: a sparse, a common and a
// very common one) over DIR/tree of the tool comparison's corpus
// (bench/compare-tools.sh makes it in build/bench-corpus), and "needle" over
// a tree of many small files that posts about a million status texts
// (made once in `--many-files`, default build/bench-results-corpus; "-"
// leaves it out). Each search runs `--reps` times (default 5), the command
// line and the window in turn, after one untimed run of each. Per search it
// prints the medians of
//   - quorlin-search's wall time, its output written to /dev/null (it
//     formats and writes every hit all the same; a very common text gives
//     more than a gigabyte of it),
//   - the window's: from Start Search until the search is over and every
//     record and the last status text are shown,
//   - their ratio,
// and, over all repetitions, the longest time the window's event loop was
// held up: the longest handling of one event (with what it went to), and
// the longest gap between the ticks of a 2 ms timer, less 2 ms; and the
// ratio of the processor time both took (every thread), which a load on
// the machine changes less than the wall time. Then the time Apply of
// the options sheet and closing a window take with everything it holds, what a batch of rows costs a file list
// that is long already, and the peak memory.
//
// The window is a real one on the offscreen platform, so every row and
// status text is painted as on a screen.

#include "app/QvDialog.h"
#include "config/ConfigReporter.h"
#include "config/QvConfig.h"
#include "framework/SystemColors.h"
#include "language/LanguageTable.h"
#include "results/FileListModel.h"
#include "results/ListFiles.h"
#include "results/ResultDialog.h"
#include "results/ResultIds.h"
#include "results/ResultWindow.h"
#include "results/StatusPanes.h"
#include "search/FoundFile.h"
#include "search/FreeInBackground.h"
#include "widgets/IconButton.h"

#include <QAbstractButton>
#include <QApplication>
#include <QEventLoop>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iomanip>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;

constexpr auto kProbeInterval = std::chrono::milliseconds(2);

double seconds(Clock::duration d)
{
    return std::chrono::duration<double>(d).count();
}

double median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const std::size_t middle = values.size() / 2;
    return values.size() % 2 == 1 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

// The longest single event handling on the event loop (outside handlers
// nested in another's), and what it went to.
class TimingApplication final : public QApplication {
public:
    using QApplication::QApplication;

    bool notify(QObject* receiver, QEvent* event) override
    {
        if (m_depth > 0 || !m_timing)
            return QApplication::notify(receiver, event);
        ++m_depth;
        const auto start = Clock::now();
        const double startCpu = threadCpuSeconds();
        const int type = event->type();
        const bool result = QApplication::notify(receiver, event);
        const auto taken = Clock::now() - start;
        m_longestCpu = std::max(m_longestCpu, threadCpuSeconds() - startCpu);
        --m_depth;
        if (taken > m_longest) {
            m_longest = taken;
            m_longestWhat = std::string(receiver->metaObject()->className()) + " event " + std::to_string(type);
        }
        return result;
    }

    void startTiming()
    {
        m_timing = true;
        m_longest = {};
        m_longestCpu = 0;
        m_longestWhat.clear();
    }
    void stopTiming() { m_timing = false; }
    Clock::duration longest() const { return m_longest; }
    // The same in processor time of the window's thread: what the handling
    // itself cost, without the time the thread waited for a processor.
    double longestCpu() const { return m_longestCpu; }
    const std::string& longestWhat() const { return m_longestWhat; }

private:
    static double threadCpuSeconds()
    {
        timespec now{};
        ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
        return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
    }

    int m_depth = 0;
    bool m_timing = false;
    Clock::duration m_longest{};
    double m_longestCpu = 0;
    std::string m_longestWhat;
};

struct Search {
    std::string label;
    std::string tree;
    std::string pattern;
    std::string text;
};

struct Options {
    std::string corpus;
    std::vector<std::string> texts{"FindMeMutex", "return", "e"};
    int reps = 5;
    std::string manyFiles;
    bool caseSensitive = true;
    std::string cli = QUORLINER_BIN_DIR "/quorlin-search";
};

// The tree of many small files: 1,000 directories of 100 files with one
// hit and 900 empty files each.
constexpr int kManyDirectories = 1000;
constexpr int kManyHitFiles = 100;
constexpr int kManyEmptyFiles = 900;

void writeFile(const std::string& path, const char* contents, std::size_t length)
{
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0) {
        std::perror(path.c_str());
        std::exit(1);
    }
    if (length > 0 && ::write(fd, contents, length) != static_cast<ssize_t>(length)) {
        std::perror(path.c_str());
        std::exit(1);
    }
    ::close(fd);
}

void makeManyFiles(const std::string& directory)
{
    std::ostringstream parameters;
    parameters << "dirs=" << kManyDirectories << " hits=" << kManyHitFiles << " empty=" << kManyEmptyFiles << "\n";
    const std::string marker = directory + "/corpus.done";
    std::ifstream existing(marker);
    const std::string stored((std::istreambuf_iterator<char>(existing)), std::istreambuf_iterator<char>());
    if (stored == parameters.str())
        return;
    std::filesystem::remove_all(directory);
    const auto start = Clock::now();
    static const char kHitLine[] = "    value = compute(needle, 42); /* one hit */\n";
    for (int d = 0; d < kManyDirectories; ++d) {
        const std::string dir = directory + "/tree/d" + std::to_string(d / 100) + "/d" + std::to_string(d);
        std::filesystem::create_directories(dir);
        for (int f = 0; f < kManyHitFiles; ++f)
            writeFile(dir + "/hit" + std::to_string(f) + ".txt", kHitLine, sizeof kHitLine - 1);
        for (int f = 0; f < kManyEmptyFiles; ++f)
            writeFile(dir + "/empty" + std::to_string(f) + ".txt", "", 0);
    }
    std::ofstream(marker) << parameters.str();
    std::cout << "many files: made " << directory << " in " << seconds(Clock::now() - start) << " s\n";
}

double cpuSeconds(const rusage& usage)
{
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec)
           + static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

double processCpuSeconds()
{
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    return cpuSeconds(usage);
}

struct Times {
    double wall = 0;
    double cpu = 0;
};

// Runs the command-line search, its output to /dev/null.
Times timeCommandLine(const Options& o, const Search& search)
{
    const auto start = Clock::now();
    const pid_t child = ::fork();
    if (child == 0) {
        const int fd = ::open("/dev/null", O_WRONLY);
        ::dup2(fd, 1);
        ::execl(o.cli.c_str(), o.cli.c_str(), "-p", search.pattern.c_str(), o.caseSensitive ? "-s" : "-i", "--",
                search.text.c_str(), search.tree.c_str(), static_cast<char*>(nullptr));
        std::perror(o.cli.c_str());
        std::_Exit(127);
    }
    int status = 0;
    rusage usage{};
    ::wait4(child, &status, 0, &usage);
    const double elapsed = seconds(Clock::now() - start);
    if (!WIFEXITED(status) || WEXITSTATUS(status) > 1) {
        std::cerr << "quorlin-search failed (status " << status << ")\n";
        std::exit(1);
    }
    return {elapsed, cpuSeconds(usage)};
}

class QuietReporter final : public quorliner::ConfigReporter {
public:
    void reportMessage(const std::string& text) override { std::cerr << text << "\n"; }
};

struct WindowRun {
    int rows = 0;
    double total = 0;
    double cpu = 0;
    double longestHandling = 0;
    double longestHandlingCpu = 0;
    std::string longestWhat;
    double longestGap = 0;
    double apply = 0;
    double close = 0;
};

class WindowBench {
public:
    WindowBench(TimingApplication& application, bool caseSensitive)
        : m_application(application),
          m_config(quorliner::systemColors(), QUORLINER_BIN_DIR "/", m_reporter),
          m_dialog((prepareConfig(m_config), m_config))
    {
        using namespace quorliner;
        m_dialog.setResultWindowFactory(CResultDialog::factory());
        m_dialog.createWindow();
        m_dialog.show();
        if (auto* box = m_dialog.control<QAbstractButton>(CQvDialog::kCaseSensitiveBox))
            box->setChecked(caseSensitive);
        QCoreApplication::processEvents();
    }
    ~WindowBench() { m_dialog.OnClose(); }

    WindowRun run(const Search& search)
    {
        using namespace quorliner;
        WindowRun result;
        Clock::time_point lastTick;
        Clock::duration longestGap{};
        QEventLoop loop;
        CResultDialog* window = nullptr;
        QTimer probe;
        probe.setTimerType(Qt::PreciseTimer);
        probe.setInterval(kProbeInterval);
        QObject::connect(&probe, &QTimer::timeout, [&] {
            const auto now = Clock::now();
            longestGap = std::max(longestGap, now - lastTick);
            lastTick = now;
            // Save is enabled at the end of the search, the last status
            // text shown once every record is.
            if (window != nullptr && window->button(kSaveButton)->isEnabled()
                && window->statusBar().paneText(0).startsWith(QStringLiteral("Search finished")))
                loop.quit();
        });

        m_dialog.setSearchBoxes(search.pattern, search.text, search.tree);
        m_application.startTiming();
        const double cpuBefore = processCpuSeconds();
        const auto start = Clock::now();
        m_dialog.OnStartSearch();
        window = dynamic_cast<CResultDialog*>(m_dialog.registry().windowAt(1)->resultWidget());
        lastTick = Clock::now();
        probe.start();
        loop.exec();
        const auto end = Clock::now();
        result.cpu = processCpuSeconds() - cpuBefore;
        probe.stop();
        m_application.stopTiming();

        result.rows = window->fileList().rowCount();
        result.total = seconds(end - start);
        result.longestHandling = seconds(m_application.longest());
        result.longestHandlingCpu = m_application.longestCpu();
        result.longestWhat = m_application.longestWhat();
        result.longestGap = std::max(0.0, seconds(longestGap - kProbeInterval));
        // Apply of the options sheet: new dates, fonts, colours.
        const auto applying = Clock::now();
        m_dialog.applySettings();
        result.apply = seconds(Clock::now() - applying);
        const auto closing = Clock::now();
        window->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
        result.close = seconds(Clock::now() - closing);
        // The records go on a thread of their own; the next search must
        // not share the machine with that.
        quorliner::waitUntilFreed();
        return result;
    }

private:
    static void prepareConfig(quorliner::CQvConfig& config)
    {
        using namespace quorliner;
        InitLanguage(1, kMainLanguageRowCount, kMainLanguageTable, LanguageEnglish);
        config.setLanguage(LanguageEnglish);
        config.setResultWindowRect({0, 0, 780, 580});
    }

    TimingApplication& m_application;
    QuietReporter m_reporter;
    quorliner::CQvConfig m_config;
    quorliner::CQvDialog m_dialog;
};

// What one batch costs the file list when it is long already: the list
// lays out all its rows anew for every batch. The longest handling of the
// event loop while a batch of 1,000 rows is added to a list of `rows`
// rows and the list is shown.
double batchAtLength(TimingApplication& application, int rows)
{
    using namespace quorliner;
    QuietReporter reporter;
    CQvConfig config(systemColors(), QUORLINER_BIN_DIR "/", reporter);
    CListFiles list(config);
    list.resize(400, 500);
    list.show();
    std::vector<std::unique_ptr<FoundFile>> records;
    records.reserve(static_cast<std::size_t>(rows) + 1000);
    std::vector<FoundFile*> batch;
    const auto add = [&](int count) {
        batch.clear();
        for (int i = 0; i < count; ++i) {
            const int n = static_cast<int>(records.size());
            records.push_back(n % 100 == 0 ? FoundFile::createDirectoryRow("/d" + std::to_string(n))
                                           : FoundFile::createFileRow("/d", "f" + std::to_string(n) + ".c"));
            batch.push_back(records.back().get());
        }
        list.AddRecords(batch);
    };
    add(rows);
    QCoreApplication::processEvents();
    double longest = 0;
    for (int round = 0; round < 5; ++round) {
        application.startTiming();
        add(1000);
        // Layout and paint come in the turns after the insertion.
        for (int turn = 0; turn < 3; ++turn)
            QCoreApplication::processEvents();
        application.stopTiming();
        longest = std::max(longest, seconds(application.longest()));
    }
    list.hide();
    list.clearRows();
    return longest;
}

std::vector<std::string> splitTexts(const std::string& list)
{
    std::vector<std::string> texts;
    std::stringstream stream(list);
    for (std::string text; std::getline(stream, text, ',');) {
        if (!text.empty())
            texts.push_back(text);
    }
    return texts;
}

} // namespace

int main(int argc, char** argv)
{
    Options options;
    const std::filesystem::path build = std::filesystem::path(QUORLINER_BIN_DIR) / "..";
    options.corpus = (build / ".." / "bench-corpus").lexically_normal().string();
    options.manyFiles = (build / "bench-results-corpus").lexically_normal().string();
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string name = argv[i];
        const std::string value = argv[i + 1];
        if (name == "--corpus")
            options.corpus = value;
        else if (name == "--texts")
            options.texts = splitTexts(value);
        else if (name == "--reps")
            options.reps = std::max(1, std::stoi(value));
        else if (name == "--many-files")
            options.manyFiles = value;
        else if (name == "--case-sensitive")
            options.caseSensitive = value != "0";
        else if (name == "--cli")
            options.cli = value;
        else {
            std::cerr << "unknown option " << name << "\n";
            return 2;
        }
    }
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    TimingApplication application(argc, argv);

    std::vector<Search> searches;
    const std::string tree = options.corpus + "/tree";
    if (std::filesystem::is_directory(tree)) {
        for (const std::string& text : options.texts)
            searches.push_back({"corpus \"" + text + "\"", tree, "*", text});
    } else {
        std::cerr << "no corpus at " << tree << " (bench/compare-tools.sh makes it); its searches are left out\n";
    }
    if (options.manyFiles != "-") {
        makeManyFiles(options.manyFiles);
        searches.push_back({"many files \"needle\"", options.manyFiles + "/tree", "*.txt", "needle"});
    }

    std::cout << "quorlin-search: " << options.cli << "\ncpus: " << ::sysconf(_SC_NPROCESSORS_ONLN)
              << "\nrepetitions: " << options.reps << " (after one untimed run of each)\n\n";
    std::cout << std::left << std::setw(24) << "search" << std::right << std::setw(8) << "rows" << std::setw(8)
              << "cli s" << std::setw(9) << "window s" << std::setw(7) << "ratio" << std::setw(7) << "max r"
              << std::setw(8) << "cpu r" << std::setw(9) << "handler" << std::setw(7) << "h cpu" << std::setw(7) << "gap" << std::setw(7)
              << "apply" << std::setw(8) << "close s"
              << "  longest handling\n";

    WindowBench bench(application, options.caseSensitive);
    for (const Search& search : searches) {
        timeCommandLine(options, search);
        bench.run(search);
        std::vector<double> cli;
        std::vector<double> window;
        std::vector<double> ratios;
        std::vector<double> cpuRatios;
        WindowRun worst;
        double close = 0;
        int rows = 0;
        for (int rep = 0; rep < options.reps; ++rep) {
            // In turn, so that a load on the machine falls on both alike.
            const bool cliFirst = rep % 2 == 0;
            Times cliTimes = cliFirst ? timeCommandLine(options, search) : Times{};
            const WindowRun run = bench.run(search);
            if (!cliFirst)
                cliTimes = timeCommandLine(options, search);
            cli.push_back(cliTimes.wall);
            window.push_back(run.total);
            ratios.push_back(run.total / cliTimes.wall);
            cpuRatios.push_back(run.cpu / cliTimes.cpu);
            if (run.longestHandling > worst.longestHandling) {
                worst.longestHandling = run.longestHandling;
                worst.longestWhat = run.longestWhat;
            }
            worst.longestGap = std::max(worst.longestGap, run.longestGap);
            worst.longestHandlingCpu = std::max(worst.longestHandlingCpu, run.longestHandlingCpu);
            worst.apply = std::max(worst.apply, run.apply);
            close = std::max(close, run.close);
            rows = run.rows;
        }
        const double cliMedian = median(cli);
        const double windowMedian = median(window);
        std::cout << std::left << std::setw(24) << search.label << std::right << std::fixed << std::setw(8) << rows
                  << std::setprecision(3) << std::setw(8) << cliMedian << std::setw(9) << windowMedian
                  << std::setprecision(2) << std::setw(7) << windowMedian / cliMedian << std::setw(7)
                  << *std::max_element(ratios.begin(), ratios.end()) << std::setw(8) << median(cpuRatios)
                  << std::setprecision(1) << std::setw(9) << worst.longestHandling * 1000 << std::setw(7)
                  << worst.longestHandlingCpu * 1000 << std::setw(7) << worst.longestGap * 1000 << std::setw(7) << worst.apply * 1000 << std::setprecision(3)
                  << std::setw(8) << close << "  "
                  << worst.longestWhat << "\n"
                  << std::flush;
    }

    std::cout << "\na batch of 1,000 rows added to a file list of" << std::fixed;
    for (const int rows : {100000, 1000000, 3000000})
        std::cout << " " << rows << " rows: " << std::setprecision(1) << batchAtLength(application, rows) * 1000
                  << " ms" << (rows < 3000000 ? "," : "\n");

    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    std::cout << "\nratio: median window / median quorlin-search (wall time); max r: the largest ratio of one\n"
              << "repetition; cpu r: the median ratio of processor time (user and system, every thread), which a\n"
              << "load on the machine changes less; handler: the longest handling of one event, ms, in wall time\n"
              << "and (h cpu) in processor time of the window's thread, which leaves out waiting for a processor;\n"
              << "gap: the longest gap between timer ticks less " << std::chrono::milliseconds(kProbeInterval).count()
              << " ms; apply: the longest Apply of the options sheet with the window\nholding the result, ms; "
              << "close: the longest close of a window holding the result, s; peak memory "
              << usage.ru_maxrss / 1024 << " MiB\n";
    return 0;
}

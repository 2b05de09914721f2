// How a results window keeps up with a large search.
//
//     bench_results_window [--tree DIR] [--dirs N] [--hits N] [--empty N] [--cli PATH]
//
// Builds (once, marked by DIR/corpus.done) a tree of N directories, each with
// `--hits` files that hold one hit and `--empty` empty files that match the
// pattern but hold none, so a search posts one status text per directory and
// per file and one record per file with a hit. The defaults give 100,000
// reported files and about a million status texts. Then it times the
// command-line search on the tree, and the same search in a real results
// window on the offscreen platform, and prints:
//   - the time from the first to the last row appended to the file list,
//   - the window's total (start to end of search) against the command line,
//   - the longest time the event loop was blocked (the largest gap between
//     two turns of the loop, seen by a zero-interval timer),
//   - the time it takes to close the window with everything it holds.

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
#include "widgets/IconButton.h"

#include <QApplication>
#include <QTimer>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;

struct Options {
    std::string tree;
    int dirs = 1000;
    int hits = 100;
    int empty = 900;
    std::string cli = QUORLINER_BIN_DIR "/quorlin-search";
};

double seconds(Clock::duration d)
{
    return std::chrono::duration<double>(d).count();
}

std::string parameters(const Options& o)
{
    std::ostringstream text;
    text << "dirs=" << o.dirs << " hits=" << o.hits << " empty=" << o.empty << "\n";
    return text.str();
}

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

void makeCorpus(const Options& o)
{
    const std::string marker = o.tree + "/corpus.done";
    std::ifstream existing(marker);
    std::string stored((std::istreambuf_iterator<char>(existing)), std::istreambuf_iterator<char>());
    if (stored == parameters(o)) {
        std::cout << "corpus: reusing " << o.tree << "\n";
        return;
    }
    std::filesystem::remove_all(o.tree);
    const auto start = Clock::now();
    static const char kHitLine[] = "    value = compute(needle, 42); /* one hit */\n";
    for (int d = 0; d < o.dirs; ++d) {
        const std::string dir = o.tree + "/tree/d" + std::to_string(d / 100) + "/d" + std::to_string(d);
        std::filesystem::create_directories(dir);
        for (int f = 0; f < o.hits; ++f)
            writeFile(dir + "/hit" + std::to_string(f) + ".txt", kHitLine, sizeof kHitLine - 1);
        for (int f = 0; f < o.empty; ++f)
            writeFile(dir + "/empty" + std::to_string(f) + ".txt", "", 0);
    }
    std::ofstream(marker) << parameters(o);
    std::cout << "corpus: made " << o.tree << " in " << seconds(Clock::now() - start) << " s\n";
}

// Runs the command-line search with its output into a file; wall time.
double timeCommandLine(const Options& o)
{
    const std::string output = o.tree + "/cli-output.txt";
    const auto start = Clock::now();
    const pid_t child = ::fork();
    if (child == 0) {
        const int fd = ::open(output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        ::dup2(fd, 1);
        const std::string tree = o.tree + "/tree";
        ::execl(o.cli.c_str(), o.cli.c_str(), "-p", "*.txt", "needle", tree.c_str(), static_cast<char*>(nullptr));
        std::perror(o.cli.c_str());
        std::_Exit(127);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    const double elapsed = seconds(Clock::now() - start);
    if (!WIFEXITED(status) || WEXITSTATUS(status) > 1) {
        std::cerr << "quorlin-search failed (status " << status << ")\n";
        std::exit(1);
    }
    return elapsed;
}

class QuietReporter final : public quorliner::ConfigReporter {
public:
    void reportMessage(const std::string& text) override { std::cerr << text << "\n"; }
};

struct WindowTimes {
    int rows = 0;
    double firstToLastRow = 0;
    double total = 0;
    double longestBlocked = 0;
    int loopTurns = 0;
    double close = 0;
};

WindowTimes timeWindow(const Options& o)
{
    using namespace quorliner;
    InitLanguage(1, kMainLanguageRowCount, kMainLanguageTable, LanguageEnglish);
    QuietReporter reporter;
    CQvConfig config(systemColors(), QUORLINER_BIN_DIR "/", reporter);
    config.setLanguage(LanguageEnglish);
    config.setResultWindowRect({0, 0, 780, 580});
    CQvDialog dialog(config);
    dialog.setResultWindowFactory(CResultDialog::factory());
    dialog.createWindow();
    dialog.show();
    QCoreApplication::processEvents();

    WindowTimes times;
    Clock::time_point firstRow{};
    Clock::time_point lastRow{};
    Clock::time_point lastTurn = Clock::now();
    Clock::duration longest{};
    QTimer probe;
    probe.setInterval(0);
    QObject::connect(&probe, &QTimer::timeout, [&] {
        const auto now = Clock::now();
        longest = std::max(longest, now - lastTurn);
        lastTurn = now;
        ++times.loopTurns;
    });

    const auto start = Clock::now();
    dialog.setSearchBoxes("*.txt", "needle", o.tree + "/tree");
    dialog.OnStartSearch();
    auto* window = dynamic_cast<CResultDialog*>(dialog.registry().windowAt(1)->resultWidget());
    QObject::connect(&window->fileList().listModel(), &QAbstractItemModel::rowsInserted, [&] {
        const auto now = Clock::now();
        if (firstRow == Clock::time_point{})
            firstRow = now;
        lastRow = now;
    });
    lastTurn = Clock::now();
    probe.start();
    while (!(window->button(kSaveButton)->isEnabled() && !window->searchRunning()))
        QCoreApplication::processEvents(QEventLoop::AllEvents);
    window->flushNotifications();
    const auto end = Clock::now();
    probe.stop();

    times.rows = window->fileList().rowCount();
    times.firstToLastRow = seconds(lastRow - firstRow);
    times.total = seconds(end - start);
    times.longestBlocked = seconds(longest);
    const auto closing = Clock::now();
    window->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
    times.close = seconds(Clock::now() - closing);
    dialog.OnClose();
    return times;
}

} // namespace

int main(int argc, char** argv)
{
    Options options;
    options.tree = (std::filesystem::path(QUORLINER_BIN_DIR) / ".." / "bench-results-corpus").lexically_normal().string();
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string name = argv[i];
        const std::string value = argv[i + 1];
        if (name == "--tree")
            options.tree = value;
        else if (name == "--dirs")
            options.dirs = std::stoi(value);
        else if (name == "--hits")
            options.hits = std::stoi(value);
        else if (name == "--empty")
            options.empty = std::stoi(value);
        else if (name == "--cli")
            options.cli = value;
        else {
            std::cerr << "unknown option " << name << "\n";
            return 2;
        }
    }
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);

    makeCorpus(options);
    const long statusTexts = static_cast<long>(options.dirs) * (1 + options.hits + options.empty);
    std::cout << "search: " << options.dirs * options.hits << " files with hits, about " << statusTexts
              << " status texts\n";

    timeCommandLine(options); // warms the page cache
    const double cli = timeCommandLine(options);
    const WindowTimes window = timeWindow(options);

    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    std::cout << "rows in the file list:         " << window.rows << "\n"
              << "first to last row:             " << window.firstToLastRow << " s\n"
              << "results window, whole search:  " << window.total << " s\n"
              << "quorlin-search, same tree:     " << cli << " s\n"
              << "window / command line:         " << (cli > 0 ? window.total / cli : 0) << "\n"
              << "longest event-loop block:      " << window.longestBlocked * 1000 << " ms (" << window.loopTurns
              << " turns)\n"
              << "closing the window:            " << window.close << " s\n"
              << "peak memory:                   " << usage.ru_maxrss / 1024 << " MiB\n";
    return 0;
}

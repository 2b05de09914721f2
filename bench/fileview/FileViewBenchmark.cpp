// The file view on three large files: one of 2,000-byte lines (1 GiB by
// default), one of ten million 20-byte lines and one single line of 200 MB.
// First a table for each: the time from selecting the file to its first
// painted screen, to the complete line index and comment pass, one paint
// of a full view, one Page Down, and the peak private memory while it is
// shown (and what is left of it after closing), next to the time
// `cat FILE >/dev/null` takes in the same run. Then the Google Benchmark
// rows (`--benchmark_filter=NONE` skips them).
//
// QUORLINER_BENCH_FILEVIEW_MB sets the size of the long-line file in MiB,
// QUORLINER_BENCH_FILEVIEW_LINE_MB the size of the single line.

#include "config/ConfigReporter.h"
#include "config/QvConfig.h"
#include "filetext/FileText.h"
#include "fileview/ShowText.h"
#include "framework/SystemColors.h"
#include "search/FoundFile.h"

#include <QApplication>
#include <QCoreApplication>
#include <QKeyEvent>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace quorliner {
namespace {

using Clock = std::chrono::steady_clock;

class NoReporter final : public ConfigReporter {
public:
    void reportMessage(const std::string&) override {}
};

struct Corpus {
    std::string name;
    std::string path;
    std::int64_t bytes = 0;
    std::int64_t lines = 0;
    // The hit shown: its 1-based line and file offset.
    std::int64_t hitLine = 1;
    std::int64_t hitOffset = 0;
};

std::int64_t megabytesFrom(const char* variable, long fallback)
{
    const char* megabytes = std::getenv(variable);
    const long value = megabytes != nullptr ? std::strtol(megabytes, nullptr, 10) : fallback;
    return static_cast<std::int64_t>(value > 0 ? value : fallback) << 20;
}

std::string sourceLike(std::size_t length)
{
    std::string line;
    for (int i = 0; line.size() < length; ++i)
        line += "int value" + std::to_string(i % 97) + " = count * " + std::to_string(i) + "; ";
    line.resize(length);
    return line;
}

// Writes `count` copies of `line` once; a file of the right size is reused.
void writeOnce(const std::string& path, const std::string& line, std::int64_t count)
{
    const auto size = static_cast<std::uintmax_t>(count) * line.size();
    std::error_code error;
    if (std::filesystem::file_size(path, error) == size)
        return;
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    std::string block;
    for (int i = 0; i < 1024; ++i)
        block += line;
    std::int64_t written = 0;
    for (; written + 1024 <= count; written += 1024)
        out.write(block.data(), static_cast<std::streamsize>(block.size()));
    for (; written < count; ++written)
        out.write(line.data(), static_cast<std::streamsize>(line.size()));
}

// Lines of `lineLength` bytes (CR LF included), the hit in the middle one.
Corpus linesCorpus(const std::string& name, const std::string& file, std::int64_t bytes, int lineLength)
{
    std::filesystem::create_directories(QUORLINER_BENCH_DATA_DIR);
    Corpus corpus{name, std::string(QUORLINER_BENCH_DATA_DIR) + "/" + file};
    const std::string line = sourceLike(static_cast<std::size_t>(lineLength - 2)) + "\r\n";
    corpus.lines = bytes / lineLength;
    corpus.bytes = corpus.lines * lineLength;
    writeOnce(corpus.path, line, corpus.lines);
    corpus.hitLine = corpus.lines / 2 + 1;
    corpus.hitOffset = (corpus.hitLine - 1) * lineLength + 4;
    return corpus;
}

// One line of about `bytes` bytes, the hit near its end.
Corpus oneLineCorpus(std::int64_t bytes)
{
    std::filesystem::create_directories(QUORLINER_BENCH_DATA_DIR);
    Corpus corpus{"one " + std::to_string(bytes >> 20) + " MiB line",
                  std::string(QUORLINER_BENCH_DATA_DIR) + "/one-line.c"};
    const std::string piece = sourceLike(4096);
    const std::int64_t pieces = bytes / static_cast<std::int64_t>(piece.size());
    writeOnce(corpus.path, piece, pieces);
    corpus.bytes = pieces * static_cast<std::int64_t>(piece.size());
    corpus.lines = 0;
    corpus.hitLine = 1;
    corpus.hitOffset = corpus.bytes - 1000;
    return corpus;
}

const Corpus& longLines()
{
    static const Corpus corpus =
        linesCorpus("2,000-byte lines", "long-lines.c", megabytesFrom("QUORLINER_BENCH_FILEVIEW_MB", 1024), 2000);
    return corpus;
}

const Corpus& shortLines()
{
    static const Corpus corpus = linesCorpus("10 M short lines", "short-lines.c", 10'000'000LL * 20, 20);
    return corpus;
}

const Corpus& oneLine()
{
    static const Corpus corpus = oneLineCorpus(megabytesFrom("QUORLINER_BENCH_FILEVIEW_LINE_MB", 200));
    return corpus;
}

const Corpus& corpusOf(const benchmark::State& state)
{
    switch (state.range(0)) {
    case 0:
        return longLines();
    case 1:
        return shortLines();
    default:
        return oneLine();
    }
}

// The process's private resident memory (anonymous pages), in MiB: the
// page cache that a mapped file is read from is not in it.
double privateMiB()
{
    std::ifstream status("/proc/self/status");
    std::string key;
    while (status >> key) {
        if (key == "RssAnon:") {
            double kib = 0;
            status >> kib;
            return kib / 1024.0;
        }
        status.ignore(1 << 10, '\n');
    }
    return 0;
}

double millisecondsSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// A view holding the corpus, its hit shown.
class LoadedView {
public:
    explicit LoadedView(const Corpus& corpus)
        : m_config(systemColors(), std::string(QUORLINER_DATA_DIR) + "/", m_reporter)
        , m_view(std::make_unique<CShowText>(m_config))
    {
        m_file = FoundFile::createFileRow(std::filesystem::path(corpus.path).parent_path().string(),
                                          std::filesystem::path(corpus.path).filename().string());
        m_file->setHighlightSet(m_config.FindHighlightSet(m_file->fileName()));
        m_file->setLineCount(corpus.lines);
        m_file->addHit(corpus.hitOffset, 4, 9, "", corpus.hitLine);
        m_view->resize(1000, 800);
        m_view->show();
        QCoreApplication::processEvents();
    }

    void startLoad() { m_view->loadFile(m_file.get()); }
    void load()
    {
        startLoad();
        while (m_view->isLoading())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QCoreApplication::processEvents();
    }
    void close()
    {
        m_view.reset();
        m_file.reset();
    }

    CShowText& view() { return *m_view; }

private:
    NoReporter m_reporter;
    CQvConfig m_config;
    std::unique_ptr<FoundFile> m_file;
    std::unique_ptr<CShowText> m_view;
};

void pageDown(CShowText& view)
{
    QKeyEvent press(QEvent::KeyPress, Qt::Key_PageDown, Qt::NoModifier);
    QCoreApplication::sendEvent(&view, &press);
    view.viewport()->repaint();
}

double medianMilliseconds(int rounds, const std::function<void()>& work)
{
    std::vector<double> times;
    for (int round = 0; round < rounds; ++round) {
        const Clock::time_point start = Clock::now();
        work();
        times.push_back(millisecondsSince(start));
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

double catMilliseconds(const std::string& path)
{
    const std::string command = "cat '" + path + "' >/dev/null";
    double best = 1e300;
    for (int round = 0; round < 3; ++round) {
        const Clock::time_point start = Clock::now();
        if (std::system(command.c_str()) != 0)
            return -1;
        best = std::min(best, millisecondsSince(start));
    }
    return best;
}

struct Row {
    std::string name;
    double fileMiB = 0;
    double cat = 0;
    double firstPaint = 0;
    double complete = 0;
    double paint = 0;
    double pageDownTime = 0;
    double peakPrivate = 0;
    double afterClose = 0;
};

Row measure(const Corpus& corpus)
{
    Row row;
    row.name = corpus.name;
    row.fileMiB = static_cast<double>(corpus.bytes) / (1024.0 * 1024.0);
    row.cat = catMilliseconds(corpus.path);
    const double before = privateMiB();
    double peak = before;
    {
        LoadedView loaded(corpus);
        CShowText& view = loaded.view();
        const Clock::time_point start = Clock::now();
        loaded.startLoad();
        while (!view.textLoaded() && view.isLoading())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
        view.viewport()->repaint();
        row.firstPaint = millisecondsSince(start);
        while (view.isLoading()) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
            peak = std::max(peak, privateMiB());
        }
        row.complete = millisecondsSince(start);
        QCoreApplication::processEvents();
        row.paint = medianMilliseconds(15, [&] { view.viewport()->repaint(); });
        peak = std::max(peak, privateMiB());
        row.pageDownTime = medianMilliseconds(15, [&] { pageDown(view); });
        peak = std::max(peak, privateMiB());
        loaded.close();
    }
    QCoreApplication::processEvents();
    row.peakPrivate = peak - before;
    row.afterClose = privateMiB() - before;
    return row;
}

void printTable()
{
    std::vector<Row> rows;
    for (const Corpus* corpus : {&longLines(), &shortLines(), &oneLine()})
        rows.push_back(measure(*corpus));
    std::printf("| file | size MiB | cat ms | first paint ms | complete index ms | one paint ms | Page Down ms "
                "| peak private MiB | private after close MiB |\n");
    std::printf("|---|---|---|---|---|---|---|---|---|\n");
    for (const Row& row : rows) {
        std::printf("| %s | %.0f | %.0f | %.1f | %.0f | %.2f | %.2f | %.0f | %.0f |\n", row.name.c_str(), row.fileMiB,
                    row.cat, row.firstPaint, row.complete, row.paint, row.pageDownTime, row.peakPrivate,
                    row.afterClose);
    }
    std::fflush(stdout);
}

void BM_ReadFileText(benchmark::State& state)
{
    const Corpus& corpus = corpusOf(state);
    FileTextRequest request;
    request.path = corpus.path;
    const std::atomic<bool> abort{false};
    for (auto _ : state) {
        const FileTextResult result = readFileText(request, {}, abort);
        benchmark::DoNotOptimize(result.last.lineCount);
    }
    state.SetBytesProcessed(state.iterations() * corpus.bytes);
}

void BM_Paint(benchmark::State& state)
{
    LoadedView loaded(corpusOf(state));
    loaded.load();
    for (auto _ : state)
        loaded.view().viewport()->repaint();
    state.counters["top_line"] = loaded.view().topLine();
}

void BM_PageDown(benchmark::State& state)
{
    LoadedView loaded(corpusOf(state));
    loaded.load();
    loaded.view().setFocus();
    for (auto _ : state)
        pageDown(loaded.view());
    state.counters["top_line"] = loaded.view().topLine();
}

// Argument 0: the long-line file; 1: ten million short lines; 2: one line.
BENCHMARK(BM_ReadFileText)->Arg(0)->Arg(1)->Arg(2)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Paint)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PageDown)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace quorliner

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    quorliner::printTable();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

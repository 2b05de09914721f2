// The file view on two large files: one of long lines (1 GiB by default)
// and one of ten million short lines. Prints the load time (the reading
// thread alone and through the view), the cost of one paint of a screen
// and of a page down, and the peak memory of the process.
//
// QUORLINER_BENCH_FILEVIEW_MB sets the size of the long-line file in MiB.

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

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include <sys/resource.h>

namespace quorliner {
namespace {

class NoReporter final : public ConfigReporter {
public:
    void reportMessage(const std::string&) override {}
};

struct Corpus {
    std::string path;
    std::int64_t lines = 0;
};

std::int64_t longFileBytes()
{
    const char* megabytes = std::getenv("QUORLINER_BENCH_FILEVIEW_MB");
    const long value = megabytes != nullptr ? std::strtol(megabytes, nullptr, 10) : 1024;
    return static_cast<std::int64_t>(value > 0 ? value : 1024) << 20;
}

// Writes the file once; a file of the right size is reused.
Corpus makeCorpus(const std::string& name, std::int64_t bytes, int lineLength)
{
    std::filesystem::create_directories(QUORLINER_BENCH_DATA_DIR);
    Corpus corpus{std::string(QUORLINER_BENCH_DATA_DIR) + "/" + name, 0};
    std::string line;
    for (int i = 0; static_cast<int>(line.size()) < lineLength - 2; ++i)
        line += "int value" + std::to_string(i % 97) + " = count * " + std::to_string(i) + "; ";
    line.resize(static_cast<std::size_t>(lineLength - 2));
    line += "\r\n";
    corpus.lines = bytes / static_cast<std::int64_t>(line.size());
    const std::int64_t size = corpus.lines * static_cast<std::int64_t>(line.size());
    std::error_code error;
    if (std::filesystem::file_size(corpus.path, error) == static_cast<std::uintmax_t>(size))
        return corpus;
    std::ofstream out(corpus.path, std::ios::binary | std::ios::trunc);
    std::string block;
    for (int i = 0; i < 1024; ++i)
        block += line;
    std::int64_t written = 0;
    for (; written + 1024 <= corpus.lines; written += 1024)
        out.write(block.data(), static_cast<std::streamsize>(block.size()));
    for (; written < corpus.lines; ++written)
        out.write(line.data(), static_cast<std::streamsize>(line.size()));
    return corpus;
}

const Corpus& longLines()
{
    static const Corpus corpus = makeCorpus("long-lines.c", longFileBytes(), 2000);
    return corpus;
}

const Corpus& shortLines()
{
    static const Corpus corpus = makeCorpus("short-lines.c", 10'000'000LL * 20, 20);
    return corpus;
}

const Corpus& corpusOf(const benchmark::State& state)
{
    return state.range(0) == 0 ? longLines() : shortLines();
}

void reportMemory(benchmark::State& state, std::int64_t fileBytes)
{
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    state.counters["peak_rss_MiB"] = static_cast<double>(usage.ru_maxrss) / 1024.0;
    state.counters["file_MiB"] = static_cast<double>(fileBytes) / (1024.0 * 1024.0);
}

void BM_ReadFileText(benchmark::State& state)
{
    const Corpus& corpus = corpusOf(state);
    FileTextRequest request;
    request.path = corpus.path;
    const std::atomic<bool> abort{false};
    std::int64_t length = 0;
    for (auto _ : state) {
        const FileTextResult result = readFileText(request, {}, abort);
        length = result.length;
        benchmark::DoNotOptimize(result.index);
    }
    state.SetBytesProcessed(state.iterations() * length);
    reportMemory(state, length);
}

// A view holding the corpus, scrolled to its middle.
class LoadedView {
public:
    explicit LoadedView(const Corpus& corpus)
        : m_config(systemColors(), std::string(QUORLINER_DATA_DIR) + "/", m_reporter), m_view(m_config)
    {
        m_file = FoundFile::createFileRow(std::filesystem::path(corpus.path).parent_path().string(),
                                          std::filesystem::path(corpus.path).filename().string());
        m_file->setHighlightSet(m_config.FindHighlightSet(m_file->fileName()));
        const std::int64_t middle = corpus.lines / 2;
        m_file->addHit(0, 4, 9, "", middle);
        m_view.resize(1000, 800);
        m_view.show();
    }

    void load()
    {
        m_view.loadFile(m_file.get());
        while (m_view.isLoading())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QCoreApplication::processEvents();
    }

    CShowText& view() { return m_view; }

private:
    NoReporter m_reporter;
    CQvConfig m_config;
    std::unique_ptr<FoundFile> m_file;
    CShowText m_view;
};

void BM_ViewLoad(benchmark::State& state)
{
    const Corpus& corpus = corpusOf(state);
    std::int64_t length = 0;
    for (auto _ : state) {
        LoadedView loaded(corpus);
        loaded.load();
        length = loaded.view().textLength();
        state.PauseTiming();
        reportMemory(state, length);
        state.ResumeTiming();
    }
    state.SetBytesProcessed(state.iterations() * length);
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
    for (auto _ : state) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_PageDown, Qt::NoModifier);
        QCoreApplication::sendEvent(&loaded.view(), &press);
        loaded.view().viewport()->repaint();
    }
    state.counters["top_line"] = loaded.view().topLine();
}

// Argument 0: the long-line file; 1: ten million short lines.
BENCHMARK(BM_ReadFileText)->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ViewLoad)->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Paint)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PageDown)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace quorliner

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

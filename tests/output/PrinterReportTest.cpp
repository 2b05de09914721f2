// The printed report, printed to PDF and read back: where every text lands
// on which page, how hits are marked, and what a cancelled or failed print
// leaves behind.

#include "output/PrinterReport.h"

#include "framework/Fonts.h"
#include "framework/ScriptedDialogs.h"
#include "language/LanguageTable.h"
#include "output/OutputCommand.h"
#include "output/PdfText.h"
#include "output/ReportFixture.h"
#include "output/ReportProgress.h"
#include "search/FoundFile.h"

#include <QBuffer>
#include <QFontMetrics>
#include <QPdfWriter>
#include <QPrinter>

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace quorliner::testing {
namespace {

// PDF output is printed at this resolution, whatever the printer says.
constexpr int kDpi = kPdfDotsPerInch;
constexpr double kLeftMargin = 50;
const ReportHeader kHeader{"/data/src/", "*.c", "needle"};

class CountingProgress final : public ReportProgress {
public:
    explicit CountingProgress(int allowedCalls = -1) : m_allowed(allowedCalls) {}
    bool advance(std::size_t done, std::size_t total) override
    {
        lastDone = done;
        lastTotal = total;
        ++calls;
        return m_allowed < 0 || calls <= m_allowed;
    }
    int calls = 0;
    std::size_t lastDone = 0;
    std::size_t lastTotal = 0;

private:
    int m_allowed;
};

// A PDF "printer" whose device pixels start at the paper's corner, so the
// PDF's coordinates are the report's. Its own resolution (Qt's 1200) is not
// the one the report is printed at.
std::unique_ptr<QPrinter> pdfPrinter(const std::string& file)
{
    auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    printer->setOutputFormat(QPrinter::PdfFormat);
    printer->setOutputFileName(QString::fromStdString(file));
    printer->setPageSize(QPageSize(QPageSize::A4));
    printer->setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
    return printer;
}

// One directory, then a file with `hits` hits, line i holding "needle i".
SampleRows manyHits(int hits)
{
    SampleRows sample;
    sample.add(FoundFile::createDirectoryRow("/data/src/"));
    FoundFile& file = sample.add(FoundFile::createFileRow("/data/src/", "long.c"));
    for (int line = 1; line <= hits; ++line)
        file.addHit(line * 16, 0, 6, "needle " + std::to_string(line), line);
    file.setSize(4711);
    file.setDates(946684800, 946684800, 946684800, 0);
    return sample;
}

class PrinterReportTest : public ::testing::Test {
protected:
    void SetUp() override { InitLanguage(1, kMainLanguageRowCount, kMainLanguageTable, LanguageEnglish); }

    std::vector<PdfPage> print(const SampleRows& sample, const ReportOptions& options, PrintResult* result = nullptr)
    {
        const std::string pdf = m_dir.file("report.pdf");
        auto printer = pdfPrinter(pdf);
        CountingProgress progress;
        const PrintResult printed = printReport(*printer, job(sample, options), progress);
        EXPECT_EQ(printed.outcome, PrintOutcome::Printed);
        if (result != nullptr)
            *result = printed;
        return readPdfPages(pdf, kDpi);
    }

    PrintJob job(const SampleRows& sample, const ReportOptions& options) const
    {
        return PrintJob{kHeader, sample.rows, options, FontDescription{.faceName = "DejaVu Sans", .height = 14}, false};
    }

    TempDir m_dir;
};

// The hit numbers of a page's body, in the order printed.
std::vector<int> hitNumbersOn(const PdfPage& page)
{
    std::vector<int> numbers;
    for (const PdfLine& line : page.lines) {
        if (line.words.size() == 3 && line.words[1].text == "needle")
            numbers.push_back(std::stoi(line.words[2].text));
    }
    return numbers;
}

TEST_F(PrinterReportTest, EveryPageHasItsHeaderAndThePagesContinueInsideAFilesHits)
{
    UtcZone utc;
    const SampleRows sample = manyHits(150);
    ReportOptions options;  // every file column, with header
    options.includePath = false;  // the directory row shows
    options.column = false;
    PrintResult result;
    const std::vector<PdfPage> pages = print(sample, options, &result);
    ASSERT_GE(pages.size(), 3u);
    EXPECT_EQ(result.pages, static_cast<int>(pages.size()));

    std::vector<int> numbers;
    for (std::size_t index = 0; index < pages.size(); ++index) {
        const PdfPage& page = pages[index];
        SCOPED_TRACE("page " + std::to_string(index + 1));
        ASSERT_GE(page.lines.size(), 4u);
        const PdfLine& title = page.lines[0];
        EXPECT_EQ(title.words.front().text, "Quorliner");
        EXPECT_NEAR(title.words.front().left, kLeftMargin, 1.0);
        // "Page N" ends 5 pixels left of the page's right edge.
        ASSERT_EQ(title.words.size(), 4u);
        EXPECT_EQ(title.words[2].text, "Page");
        EXPECT_EQ(title.words[3].text, std::to_string(index + 1));
        EXPECT_NEAR(title.words[3].right, page.width - 5, 1.5);
        EXPECT_EQ(page.lines[1].text(),
                  "Searchpath : '/data/src/' , Filepattern : '*.c' , Searchpattern : 'needle'");
        EXPECT_EQ(page.lines[2].text(), "File # Size Last Change Date Creation Date");

        // The body starts on the same line of every page.
        const double pitch = page.lines[1].top() - page.lines[0].top();
        const double bodyTop = page.lines[3].top() - page.lines[0].top();
        EXPECT_NEAR(bodyTop, 3 * pitch + 12, 1.0);
        const std::vector<int> onPage = hitNumbersOn(page);
        numbers.insert(numbers.end(), onPage.begin(), onPage.end());
    }
    // The file row on page 1 only; its hits run on across the pages, each
    // once and in order.
    EXPECT_EQ(pages[0].lines[3].text(), "/data/src/");
    EXPECT_EQ(pages[0].lines[4].words[0].text, "long.c");
    EXPECT_EQ(pages[0].lines[5].text(), "1 needle 1");
    ASSERT_EQ(numbers.size(), 150u);
    for (int i = 0; i < 150; ++i)
        ASSERT_EQ(numbers[static_cast<std::size_t>(i)], i + 1);
    EXPECT_EQ(hitNumbersOn(pages[1]).front(), hitNumbersOn(pages[0]).back() + 1);
}

TEST_F(PrinterReportTest, WithoutTheHeaderNoPageCarriesOne)
{
    const SampleRows sample = manyHits(150);
    ReportOptions options;
    options.withHeader = false;
    options.column = false;
    const std::vector<PdfPage> pages = print(sample, options);
    ASSERT_GE(pages.size(), 3u);
    for (const PdfPage& page : pages) {
        EXPECT_EQ(page.find("Quorliner"), nullptr);
        EXPECT_EQ(page.find("Page"), nullptr);
    }
    // The first line of a later page is at the page's top.
    const double pitch = pages[1].lines[1].top() - pages[1].lines[0].top();
    EXPECT_LT(pages[1].lines[0].top(), pitch);
    EXPECT_EQ(hitNumbersOn(pages[1]).front(), hitNumbersOn(pages[0]).back() + 1);
    EXPECT_EQ(pages[1].lines[0].words[1].text, "needle") << "the next hit, no header";
}

TEST_F(PrinterReportTest, ColumnsAreAsWideAsTheirWidestCell)
{
    UtcZone utc;
    // Names of different lengths, a directory path longer than all of them
    // (directory rows do not widen the columns), numbers of different widths.
    auto rows = [](const std::string& longName) {
        SampleRows sample;
        sample.add(FoundFile::createDirectoryRow("/a/directory/whose/path/is/longer/than/every/file/name/"));
        FoundFile& small = sample.add(FoundFile::createFileRow("/a/", "a.c"));
        small.addHit(0, 0, 1, "x", 7);
        small.setSize(5);
        small.setDates(946684800, 946684800, 946684800, 0);
        FoundFile& large = sample.add(FoundFile::createFileRow("/a/", longName));
        large.addHit(0, 0, 1, "x", 123456);
        large.addHit(0, 0, 1, "x", 12);
        large.addHit(0, 0, 1, "x", 3);
        large.setSize(123456789);
        large.setDates(914519100, 914519100, 914519100, 0);
        return sample;
    };
    ReportOptions options;
    options.withHeader = false;
    options.includePath = false;

    struct Columns {
        double nameEnd, hitCountEnd, sizeEnd, lastWriteStart, creationStart, rowEnd;
    };
    auto measure = [&](const std::string& longName) {
        const std::vector<PdfPage> pages = print(rows(longName), options);
        const std::vector<PdfLine>& lines = pages.at(0).lines;
        // directory, a.c, its hit, the long name, its three hits
        EXPECT_EQ(lines.size(), 7u);
        const PdfLine& smallRow = lines[1];
        const PdfLine& largeRow = lines[3];
        // Right-aligned columns end at one x in every row, left-aligned
        // ones start at one x.
        EXPECT_NEAR(smallRow.words[1].right, largeRow.words[1].right, 0.5) << "hit count";
        EXPECT_NEAR(smallRow.words[2].right, largeRow.words[2].right, 0.5) << "size";
        EXPECT_NEAR(smallRow.words[3].left, largeRow.words[3].left, 0.5) << "last write";
        EXPECT_NEAR(smallRow.words[4].left, largeRow.words[4].left, 0.5) << "creation";
        for (int hit : {2, 4, 5, 6})
            EXPECT_NEAR(lines[static_cast<std::size_t>(hit)].words[0].right, lines[4].words[0].right, 0.5) << hit;
        EXPECT_GT(smallRow.words[1].left, largeRow.words[0].right) << "the hit count after the longest name";
        EXPECT_LT(largeRow.words[1].right, lines[0].words[0].right) << "the directory row is not measured";
        return Columns{largeRow.words[0].right, largeRow.words[1].right, largeRow.words[2].right,
                       largeRow.words[3].left,  largeRow.words[4].left,  lines[4].words[0].right};
    };
    const Columns shorter = measure("medium_name.c");
    const Columns longer = measure("a_considerably_longer_name.c");
    // A longer widest name moves every later column by just as much; the
    // hit numbers do not depend on it.
    const double grown = longer.nameEnd - shorter.nameEnd;
    EXPECT_GT(grown, 10);
    EXPECT_NEAR(longer.hitCountEnd - shorter.hitCountEnd, grown, 0.5);
    EXPECT_NEAR(longer.sizeEnd - shorter.sizeEnd, grown, 0.5);
    EXPECT_NEAR(longer.lastWriteStart - shorter.lastWriteStart, grown, 0.5);
    EXPECT_NEAR(longer.creationStart - shorter.creationStart, grown, 0.5);
    EXPECT_NEAR(longer.rowEnd, shorter.rowEnd, 0.5);
}

// The extent of the pixels in `row` of `image` between `from` and `to` that
// `wanted` accepts: {first, last}, or {-1, -1}.
template <class Wanted>
std::pair<int, int> runOf(const QImage& image, int row, int from, int to, Wanted wanted)
{
    std::pair<int, int> run{-1, -1};
    for (int x = std::max(0, from); x < std::min(image.width(), to); ++x) {
        if (!wanted(QColor(image.pixel(x, row))))
            continue;
        if (run.first < 0)
            run.first = x;
        run.second = x;
    }
    return run;
}

TEST_F(PrinterReportTest, TheHitIsMarkedExactlyWhereItsTextIs)
{
    SampleRows sample;
    sample.add(FoundFile::createDirectoryRow("/data/"));
    FoundFile& file = sample.add(FoundFile::createFileRow("/data/", "f.c"));
    // The hit is the middle word; before it a UTF-8 word, so byte columns
    // and characters differ.
    file.addHit(0, 9, 15, "Größe: needle tail", 1);
    ReportOptions options;
    options.withHeader = false;

    const auto isGray = [](const QColor& c) { return std::abs(c.red() - 210) < 12 && std::abs(c.green() - 210) < 12; };
    const auto isBlack = [](const QColor& c) { return c.red() < 60 && c.green() < 60 && c.blue() < 60; };
    for (const bool gray : {true, false}) {
        SCOPED_TRACE(gray ? "gray box" : "black bar");
        options.hitsMarkedGray = gray;
        const std::vector<PdfPage> pages = print(sample, options);
        const PdfWord* hit = pages.at(0).find("needle");
        const PdfWord* before = pages.at(0).find("Größe:");
        ASSERT_NE(hit, nullptr);
        ASSERT_NE(before, nullptr);
        const QImage image = renderPdfPage(m_dir.file("report.pdf"), 1, kDpi);
        const int left = static_cast<int>(before->left) - 20;
        const int right = static_cast<int>(hit->right) + 200;
        if (gray) {
            // The box is as high as the line; its top rows are above the
            // letters, where no edge of a glyph looks gray.
            const int top = static_cast<int>(hit->top + 1.5);
            const auto run = runOf(image, top, left, right, isGray);
            EXPECT_NEAR(run.first, hit->left, 2.0);
            EXPECT_NEAR(run.second, hit->right, 2.0);
        } else {
            // Under the letters: a bar 5 pixels high right below the text.
            const int below = static_cast<int>(hit->bottom) + 2;
            const auto run = runOf(image, below, left, right, isBlack);
            EXPECT_NEAR(run.first, hit->left, 2.0);
            EXPECT_NEAR(run.second, hit->right, 2.0);
            EXPECT_EQ(runOf(image, below, left, right, isGray).first, -1);
            EXPECT_EQ(runOf(image, below + 8, left, right, isBlack).first, -1) << "5 pixels, no more";
        }
    }
}

TEST_F(PrinterReportTest, ThePrintIsTenPointsOfTheChosenFaceAndStyle)
{
    const SampleRows sample = manyHits(3);
    ReportOptions options;
    options.withHeader = false;
    struct Case {
        FontDescription font;
        std::string embedded;  // the font the PDF carries
    };
    const Case cases[] = {
        {{.faceName = "DejaVu Sans", .height = 14}, "DejaVuSans"},
        {{.faceName = "DejaVu Sans", .height = -40}, "DejaVuSans"},
        {{.faceName = "DejaVu Serif", .height = 8, .weight = 700, .italic = 1}, "DejaVuSerif-BoldItalic"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.embedded + " " + std::to_string(c.font.height));
        const std::string pdf = m_dir.file("font.pdf");
        auto printer = pdfPrinter(pdf);
        PrintJob printJob = job(sample, options);
        printJob.font = c.font;
        CountingProgress progress;
        ASSERT_EQ(printReport(*printer, printJob, progress).outcome, PrintOutcome::Printed);
        EXPECT_EQ(pdfFontNames(pdf), std::vector<std::string>{c.embedded});

        // The line pitch is the height of the face at 10 points of the
        // device, plus 2 pixels, whatever size the font had.
        QFont tenPoints = makeFont(c.font);
        tenPoints.setPixelSize(kDpi * 10 / 72);
        const double pitch = QFontMetrics(tenPoints).height() + 2;
        const std::vector<PdfPage> pages = readPdfPages(pdf, kDpi);
        const std::vector<PdfLine>& lines = pages.at(0).lines;
        ASSERT_EQ(lines.size(), 4u);  // the file and its three hits
        for (std::size_t line = 1; line < lines.size(); ++line)
            EXPECT_NEAR(lines[line].top() - lines[line - 1].top(), pitch, 0.5) << line;
    }
}

TEST_F(PrinterReportTest, TheColumnIsTheHitsColumnInTheWholeLineAndTheMarkIsOnItsText)
{
    // The line text of a hit far into a long line begins 255 bytes before
    // the hit, not where the line does.
    SampleRows sample;
    sample.add(FoundFile::createDirectoryRow("/data/"));
    FoundFile& file = sample.add(FoundFile::createFileRow("/data/", "wide.c"));
    file.addHit(1000, 6, 12, "front needle back", 4, 700);
    ReportOptions options;
    options.withHeader = false;
    const std::vector<PdfPage> pages = print(sample, options);
    const PdfLine& hitLine = pages.at(0).lines.at(1);  // after the file; the directory row is empty
    EXPECT_EQ(hitLine.text(), "4 701 front needle back");

    const PdfWord* hit = hitLine.find("needle");
    ASSERT_NE(hit, nullptr);
    const QImage image = renderPdfPage(m_dir.file("report.pdf"), 1, kDpi);
    const auto isGray = [](const QColor& c) { return std::abs(c.red() - 210) < 12 && std::abs(c.green() - 210) < 12; };
    const auto run = runOf(image, static_cast<int>(hit->top + 1.5), 0, image.width(), isGray);
    EXPECT_NEAR(run.first, hit->left, 2.0);
    EXPECT_NEAR(run.second, hit->right, 2.0);
}

TEST_F(PrinterReportTest, CancellingLeavesThePreviousPdfAsItWas)
{
    const std::string pdf = m_dir.file("report.pdf");
    writeFile(pdf, "the previous document");
    auto printer = pdfPrinter(pdf);
    const SampleRows sample = manyHits(1000);
    for (int allowed : {0, 20, 30}) {  // while measuring, early and late while printing
        CountingProgress progress(allowed);
        EXPECT_EQ(printReport(*printer, job(sample, ReportOptions{}), progress).outcome, PrintOutcome::Cancelled)
            << allowed;
        EXPECT_EQ(readFile(pdf), "the previous document");
    }
    EXPECT_EQ(namesIn(m_dir.path()), std::vector<std::string>{"report.pdf"});

    // Run through, the progress reaches the end of both passes.
    CountingProgress progress;
    EXPECT_EQ(printReport(*printer, job(sample, ReportOptions{}), progress).outcome, PrintOutcome::Printed);
    EXPECT_EQ(progress.lastDone, progress.lastTotal);
    EXPECT_EQ(progress.lastTotal, 2u * (2 + 1000));
    EXPECT_EQ(readFile(pdf).substr(0, 5), "%PDF-");
}

// A device whose second page cannot be started.
class FailingPdfWriter final : public QPdfWriter {
public:
    using QPdfWriter::QPdfWriter;
    bool newPage() override { return false; }
};

TEST_F(PrinterReportTest, APageThatCannotBeEndedAbortsTheDocument)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    FailingPdfWriter writer(&buffer);
    writer.setResolution(kDpi);
    const SampleRows sample = manyHits(300);
    CountingProgress progress;
    int aborted = 0;
    const PrintResult result = paintReport(writer, job(sample, ReportOptions{}), progress, [&] { ++aborted; });
    EXPECT_EQ(result.outcome, PrintOutcome::PageFailed);
    EXPECT_EQ(aborted, 1);
    EXPECT_LT(progress.lastDone, progress.lastTotal) << "nothing is printed after the failure";
}

TEST_F(PrinterReportTest, FailuresAreToldAndNeverTakenForSuccess)
{
    ScriptedDialogs scripted;
    ScopedDialogs installed(scripted);
    const SampleRows sample = manyHits(3);
    struct Case {
        std::string outputFile;
        ReportOutcome outcome;
        std::string message;
    };
    const std::string missing = m_dir.file("no/such/dir/out.pdf");
    const Case cases[] = {
        {missing, ReportOutcome::Failed, "The file " + missing + " could not be written !\nThe path does not exist."},
        {std::string(), ReportOutcome::Failed, "Printing could not start: "},
        {m_dir.file("fine.pdf"), ReportOutcome::Done, std::string()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.outputFile);
        scripted.clear();
        auto printer = pdfPrinter(c.outputFile);
        CountingProgress progress;
        EXPECT_EQ(printResults(nullptr, *printer, job(sample, ReportOptions{}), progress), c.outcome);
        if (c.message.empty()) {
            EXPECT_TRUE(scripted.questions().empty());
        } else {
            ASSERT_EQ(scripted.questions().size(), 1u);
            EXPECT_EQ(scripted.questions()[0].text, c.message);
        }
    }
    EXPECT_EQ(namesIn(m_dir.path()), std::vector<std::string>{"fine.pdf"});
}

} // namespace
} // namespace quorliner::testing

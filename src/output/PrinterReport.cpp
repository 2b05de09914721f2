#include "output/PrinterReport.h"

#include "common/NumberText.h"
#include "config/ReplaceFile.h"
#include "filetext/DisplayLine.h"
#include "fileview/ShownLine.h"
#include "fileview/ViewMetrics.h"
#include "framework/Dialogs.h"
#include "framework/Fonts.h"
#include "language/LanguageTable.h"
#include "output/ReportLayout.h"
#include "output/ReportProgress.h"

#include <QBuffer>
#include <QFontMetrics>
#include <QFontMetricsF>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>

#include <algorithm>

namespace quorliner {

namespace {

constexpr int kCodeTexts = 1136;
constexpr int kOutputDialog = 1162;
constexpr int kTitleText = 1233;
constexpr int kPageText = 1234;
constexpr int kFileHeading = 1216;
constexpr int kSizeHeading = 1217;
constexpr int kLastChangeHeading = 1218;
constexpr int kCreationHeading = 1219;
constexpr int kPathLabel = 113;
constexpr int kPatternLabel = 211;
constexpr int kSearchLabel = 212;

constexpr qreal kLeftMargin = 50;
constexpr int kPrintPoints = 10;
constexpr int kNumberWidth = 6;
constexpr qreal kPageNumberInset = 5;
constexpr int kBarThickness = 5;
const QColor kHitGray(210, 210, 210);

QString languageText(int group, int item)
{
    const char* text = LookupText(group, item);
    return QString::fromUtf8(text != nullptr ? text : "");
}

QString nativeText(std::string_view bytes)
{
    return decodedText(bytes, false);
}

QString numberText(std::int64_t value)
{
    return QString::fromStdString(formatNumberField(value, kNumberWidth));
}

// The chosen face and style at 10 points of the device.
QFont printFont(const FontDescription& description, const QPaintDevice& device)
{
    QFont font = makeFont(description);
    font.setPixelSize(std::max(1, device.logicalDpiY() * kPrintPoints / 72));
    return font;
}

struct ColumnWidths {
    qreal name = 0;
    qreal hitCount = 0;
    qreal size = 0;
    qreal lastWrite = 0;
    qreal creation = 0;
    qreal row = 0;
    qreal column = 0;
};

// The widest text of every column; directory rows do not count.
class ColumnMeasure final : public ReportSink {
public:
    explicit ColumnMeasure(const QFontMetricsF& metrics) : m_metrics(metrics) {}

    void header(const ReportHeader&) override {}
    void fileRow(const ReportFileCells& cells) override
    {
        widen(m_widths.name, nativeText(cells.name));
        if (cells.hitCount)
            widen(m_widths.hitCount, nativeText(*cells.hitCount));
        if (cells.size)
            widen(m_widths.size, nativeText(*cells.size));
        if (cells.lastWrite)
            widen(m_widths.lastWrite, nativeText(*cells.lastWrite));
        if (cells.creation)
            widen(m_widths.creation, nativeText(*cells.creation));
    }
    void directoryRow(std::string_view) override {}
    void hitRow(const ReportHitCells& cells) override
    {
        if (cells.line)
            widen(m_widths.row, numberText(*cells.line));
        if (cells.column)
            widen(m_widths.column, numberText(*cells.column));
    }

    // Every width with the gap added.
    ColumnWidths widths(qreal gap) const
    {
        ColumnWidths widths = m_widths;
        for (qreal* width : {&widths.name, &widths.hitCount, &widths.size, &widths.lastWrite, &widths.creation,
                             &widths.row, &widths.column})
            *width += gap;
        return widths;
    }

private:
    void widen(qreal& width, const QString& text) { width = std::max(width, m_metrics.horizontalAdvance(text)); }

    const QFontMetricsF& m_metrics;
    ColumnWidths m_widths;
};

// Draws the rows onto the pages, opening a new page (with its header, when
// chosen) wherever the next line would not fit.
class PagePainter final : public ReportSink {
public:
    PagePainter(QPainter& painter, QPagedPaintDevice& device, const QFontMetricsF& metrics,
                const ViewMetrics& lineMetrics, int fontHeight,
                qreal gap, const ColumnWidths& widths, const PrintJob& job)
        : m_painter(painter), m_device(device), m_metrics(metrics), m_lineMetrics(lineMetrics),
          m_fontHeight(fontHeight),
          m_pitch(fontHeight + 2), m_gap(gap), m_widths(widths), m_job(job), m_options(job.options),
          m_pageHeight(device.height()), m_pageWidth(device.width())
    {
        startPage();
    }

    void header(const ReportHeader&) override {}  // every page carries its own

    void fileRow(const ReportFileCells& cells) override
    {
        if (!makeRoom())
            return;
        drawAt(kLeftMargin, m_y, nativeText(cells.name));
        qreal x = kLeftMargin + m_widths.name;
        if (cells.hitCount) {
            x += m_widths.hitCount;
            drawRightAligned(x, m_y, nativeText(*cells.hitCount));
        }
        if (cells.size) {
            x += m_widths.size;
            drawRightAligned(x, m_y, nativeText(*cells.size));
        }
        if (cells.lastWrite) {
            drawAt(x + m_gap, m_y, nativeText(*cells.lastWrite));
            x += m_widths.lastWrite;
        }
        if (cells.creation)
            drawAt(x + m_gap, m_y, nativeText(*cells.creation));
        m_y += m_pitch;
    }

    void directoryRow(std::string_view directory) override
    {
        if (!makeRoom())
            return;
        if (!directory.empty())
            drawAt(kLeftMargin, m_y, nativeText(directory));
        m_y += m_pitch;
    }

    void hitRow(const ReportHitCells& cells) override
    {
        if (!makeRoom())
            return;
        qreal x = kLeftMargin;
        if (cells.line) {
            x += m_widths.row;
            drawRightAligned(x, m_y, numberText(*cells.line));
        }
        if (cells.column) {
            x += m_widths.column;
            drawRightAligned(x, m_y, numberText(*cells.column));
        }
        if (cells.text)
            drawHitText(x + m_gap, *cells.text, cells.startColumn, cells.endColumn);
        m_y += m_pitch;
    }

    bool stopped() const override { return m_failed; }
    bool failed() const { return m_failed; }
    int pages() const { return m_page; }

private:
    // False when the page could not be ended: the document is lost.
    bool makeRoom()
    {
        if (m_failed)
            return false;
        if (m_y < m_pageHeight - m_fontHeight - 2)
            return true;
        if (!m_device.newPage()) {
            m_failed = true;
            return false;
        }
        ++m_page;
        startPage();
        return true;
    }

    // The painter keeps its font from page to page.
    void startPage()
    {
        m_y = m_options.withHeader ? drawPageHeader() : 0;
    }

    // Returns where the body starts.
    qreal drawPageHeader()
    {
        drawAt(kLeftMargin, 0, languageText(kCodeTexts, kTitleText));
        drawRightAligned(m_pageWidth - kPageNumberInset, 0,
                         languageText(kCodeTexts, kPageText) + QString::number(m_page));

        const ReportHeader& header = m_job.header;
        const QString summary = languageText(kOutputDialog, kPathLabel) + QStringLiteral(" '")
            + nativeText(header.pathText) + QStringLiteral("'   , ") + languageText(kOutputDialog, kPatternLabel)
            + QStringLiteral(" '") + nativeText(header.patternText) + QStringLiteral("'   , ")
            + languageText(kOutputDialog, kSearchLabel) + QStringLiteral(" '") + nativeText(header.searchText)
            + QStringLiteral("'");
        drawAt(kLeftMargin, m_pitch, summary);

        const qreal headings = 2 * m_pitch;
        drawAt(kLeftMargin, headings, languageText(kCodeTexts, kFileHeading));
        qreal x = kLeftMargin + m_widths.name;
        const auto heading = [&](bool chosen, const QString& text, qreal width) {
            if (!chosen)
                return;
            drawAt(x, headings, text);
            x += width;
        };
        heading(m_options.hitCount, QStringLiteral("#"), m_widths.hitCount);
        heading(m_options.size, languageText(kCodeTexts, kSizeHeading), m_widths.size);
        heading(m_options.lastWriteDate, languageText(kCodeTexts, kLastChangeHeading), m_widths.lastWrite);
        heading(m_options.creationDate, languageText(kCodeTexts, kCreationHeading), m_widths.creation);

        const qreal bar = 3 * m_pitch + 5;
        m_painter.fillRect(QRectF(kLeftMargin, bar, m_pageWidth - kLeftMargin, kBarThickness), Qt::black);
        return 3 * m_pitch + 12;
    }

    // The hit gets a gray box the line's height behind it, or a black bar
    // under it; then the line is drawn over the mark.
    void drawHitText(qreal left, std::string_view text, std::int64_t startColumn, std::int64_t endColumn)
    {
        const DisplayLine line(text, m_job.dosText);
        const qreal from = left + widthTo(m_lineMetrics, line, static_cast<int>(startColumn));
        const qreal to = left + widthTo(m_lineMetrics, line, static_cast<int>(endColumn));
        if (to > from) {
            if (m_options.hitsMarkedGray)
                m_painter.fillRect(QRectF(from, m_y, to - from, m_fontHeight), kHitGray);
            else
                m_painter.fillRect(QRectF(from, m_y + m_fontHeight - 1, to - from, kBarThickness), Qt::black);
        }
        m_lineMetrics.draw(m_painter, left, m_y + m_metrics.ascent(), line.text().data(), line.text().size());
    }

    // Text with its top-left corner at (x, top).
    void drawAt(qreal x, qreal top, const QString& text)
    {
        m_painter.drawText(QPointF(x, top + m_metrics.ascent()), text);
    }

    void drawRightAligned(qreal right, qreal top, const QString& text)
    {
        drawAt(right - m_metrics.horizontalAdvance(text), top, text);
    }

    QPainter& m_painter;
    QPagedPaintDevice& m_device;
    const QFontMetricsF& m_metrics;
    // The hit lines are measured and drawn with the same advances, so the
    // mark lies exactly under its characters.
    const ViewMetrics& m_lineMetrics;
    int m_fontHeight;
    qreal m_pitch;
    qreal m_gap;
    ColumnWidths m_widths;
    const PrintJob& m_job;
    const ReportOptions& m_options;
    qreal m_pageHeight;
    qreal m_pageWidth;
    int m_page = 1;
    qreal m_y = 0;
    bool m_failed = false;
};

PrintResult abortedWith(PrintOutcome outcome, QPainter& painter, const std::function<void()>& abortDocument)
{
    if (abortDocument)
        abortDocument();
    painter.end();
    return {outcome, platform::FileError::None, 0};
}

} // namespace

PrintResult paintReport(QPagedPaintDevice& device, const PrintJob& job, ReportProgress& progress,
                        const std::function<void()>& abortDocument)
{
    QPainter painter;
    if (!painter.begin(&device))
        return {PrintOutcome::NotStarted, platform::FileError::None, 0};
    const QFont font = printFont(job.font, device);
    painter.setFont(font);
    painter.setPen(Qt::black);
    const QFontMetricsF metrics(font, &device);
    const QFontMetrics wholePixels(font, &device);
    const qreal gap = 2 * wholePixels.averageCharWidth();

    const std::size_t steps = reportSteps(job.rows, job.options);
    ColumnMeasure measure(metrics);
    ProgressingSink measuring(measure, progress, 0, 2 * steps);
    produceReport(job.header, job.rows, job.options, measuring);
    if (!measuring.finish())
        return abortedWith(PrintOutcome::Cancelled, painter, abortDocument);

    const ViewMetrics lineMetrics(font);
    PagePainter pages(painter, device, metrics, lineMetrics, wholePixels.height(), gap, measure.widths(gap), job);
    ProgressingSink painting(pages, progress, steps, 2 * steps);
    produceReport(job.header, job.rows, job.options, painting);
    if (pages.failed())
        return abortedWith(PrintOutcome::PageFailed, painter, abortDocument);
    if (!painting.finish())
        return abortedWith(PrintOutcome::Cancelled, painter, abortDocument);
    if (!painter.end())
        return {PrintOutcome::PageFailed, platform::FileError::None, pages.pages()};
    return {PrintOutcome::Printed, platform::FileError::None, pages.pages()};
}

PrintResult printReport(QPrinter& printer, const PrintJob& job, ReportProgress& progress)
{
    printer.setDocName(QString::fromUtf8(kPrintDocumentName));
    if (printer.outputFormat() != QPrinter::PdfFormat)
        return paintReport(printer, job, progress, [&printer] { printer.abort(); });

    const std::string target = printer.outputFileName().toStdString();
    if (target.empty())
        return {PrintOutcome::NotStarted, platform::FileError::None, 0};
    QBuffer document;
    document.open(QIODevice::WriteOnly);
    PrintResult result;
    {
        QPdfWriter writer(&document);
        writer.setResolution(kPdfDotsPerInch);
        writer.setPageLayout(printer.pageLayout());
        writer.setTitle(QString::fromUtf8(kPrintDocumentName));
        writer.setCreator(QString::fromUtf8(kApplicationTitle));
        result = paintReport(writer, job, progress, {});
    }
    if (result.outcome != PrintOutcome::Printed)
        return result;
    const QByteArray& bytes = document.data();
    if (const auto error = replaceFile(target, std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())))) {
        result.outcome = PrintOutcome::FileNotWritten;
        result.fileError = *error;
    }
    return result;
}

} // namespace quorliner

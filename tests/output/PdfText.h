#pragma once

// Reading a printed report back: the words of every page with their boxes
// (poppler's `pdftotext -bbox`), its fonts (`pdffonts`), and a page as an
// image (`pdftoppm`), in the pixels of the resolution the report was
// printed at.

#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>
#include <vector>

namespace quorliner::testing {

struct PdfWord {
    std::string text;
    double left = 0;
    double top = 0;
    double right = 0;
    double bottom = 0;
};

// Words of one line: those whose tops lie within half a pixel, left to right.
struct PdfLine {
    std::vector<PdfWord> words;
    double top() const { return words.front().top; }
    std::string text() const
    {
        std::string joined;
        for (const PdfWord& word : words)
            joined += (joined.empty() ? "" : " ") + word.text;
        return joined;
    }
    const PdfWord* find(const std::string& text) const
    {
        for (const PdfWord& word : words) {
            if (word.text == text)
                return &word;
        }
        return nullptr;
    }
};

struct PdfPage {
    double width = 0;
    double height = 0;
    std::vector<PdfLine> lines;

    const PdfWord* find(const std::string& text) const
    {
        for (const PdfLine& line : lines) {
            if (const PdfWord* word = line.find(text))
                return word;
        }
        return nullptr;
    }
};

inline QString runTool(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        throw std::runtime_error((program + " failed: " + QString::fromUtf8(process.readAllStandardError())).toStdString());
    return QString::fromUtf8(process.readAllStandardOutput());
}

inline std::string unescapeXml(QString text)
{
    text.replace("&lt;", "<").replace("&gt;", ">").replace("&quot;", "\"").replace("&apos;", "'").replace("&#39;", "'");
    text.replace("&amp;", "&");
    return text.toStdString();
}

// The pages of `pdf`, coordinates in pixels of `dpi`.
inline std::vector<PdfPage> readPdfPages(const std::string& pdf, int dpi)
{
    const QString html = runTool("pdftotext", {"-bbox", QString::fromStdString(pdf), "-"});
    const double scale = dpi / 72.0;
    static const QRegularExpression pageTag(R"re(<page width="(-?[\d.]+)" height="(-?[\d.]+)">)re");
    static const QRegularExpression wordTag(
        R"re(<word xMin="(-?[\d.]+)" yMin="(-?[\d.]+)" xMax="(-?[\d.]+)" yMax="(-?[\d.]+)">(.*?)</word>)re");
    std::vector<PdfPage> pages;
    for (const QString& line : html.split('\n')) {
        if (const auto page = pageTag.match(line); page.hasMatch()) {
            pages.push_back({page.captured(1).toDouble() * scale, page.captured(2).toDouble() * scale, {}});
            continue;
        }
        const auto word = wordTag.match(line);
        if (!word.hasMatch() || pages.empty())
            continue;
        PdfWord found{unescapeXml(word.captured(5)), word.captured(1).toDouble() * scale,
                      word.captured(2).toDouble() * scale, word.captured(3).toDouble() * scale,
                      word.captured(4).toDouble() * scale};
        std::vector<PdfLine>& lines = pages.back().lines;
        auto same = std::find_if(lines.begin(), lines.end(),
                                 [&](const PdfLine& l) { return std::abs(l.top() - found.top) < 0.5; });
        if (same == lines.end()) {
            lines.push_back({{found}});
        } else {
            same->words.push_back(found);
        }
    }
    for (PdfPage& page : pages) {
        std::sort(page.lines.begin(), page.lines.end(), [](const PdfLine& a, const PdfLine& b) { return a.top() < b.top(); });
        for (PdfLine& line : page.lines)
            std::sort(line.words.begin(), line.words.end(),
                      [](const PdfWord& a, const PdfWord& b) { return a.left < b.left; });
    }
    return pages;
}

// The fonts `pdf` uses (poppler's `pdffonts`), without the prefix of an
// embedded subset, sorted and each once.
inline std::vector<std::string> pdfFontNames(const std::string& pdf)
{
    const QStringList lines = runTool("pdffonts", {QString::fromStdString(pdf)}).split('\n', Qt::SkipEmptyParts);
    std::vector<std::string> names;
    // Two lines of headings, then one font a line, its name first.
    for (qsizetype i = 2; i < lines.size(); ++i) {
        QString name = lines[i].section(' ', 0, 0, QString::SectionSkipEmpty);
        static const QRegularExpression subset("^[A-Z]{6}\\+");
        name.remove(subset);
        names.push_back(name.toStdString());
    }
    std::sort(names.begin(), names.end());
    names.erase(std::unique(names.begin(), names.end()), names.end());
    return names;
}

// Page `page` (1-based) rendered at `dpi`.
inline QImage renderPdfPage(const std::string& pdf, int page, int dpi)
{
    QTemporaryDir dir;
    const QString prefix = dir.filePath("page");
    runTool("pdftoppm", {"-r", QString::number(dpi), "-f", QString::number(page), "-l", QString::number(page),
                         "-singlefile", "-png", QString::fromStdString(pdf), prefix});
    QImage image(prefix + ".png");
    if (image.isNull())
        throw std::runtime_error("pdftoppm gave no image");
    return image.convertToFormat(QImage::Format_RGB32);
}

} // namespace quorliner::testing

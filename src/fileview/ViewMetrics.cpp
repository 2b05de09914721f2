#include "fileview/ViewMetrics.h"

#include <QFontMetrics>
#include <QGlyphRun>
#include <QPainter>
#include <QString>

#include <algorithm>
#include <map>
#include <memory>

namespace quorliner {

namespace {

bool isHighSurrogate(char16_t c)
{
    return c >= 0xD800 && c < 0xDC00;
}

bool isLowSurrogate(char16_t c)
{
    return c >= 0xDC00 && c < 0xE000;
}

// Scripts whose glyphs stand side by side as they are: no joining, no
// reordering, no combining marks.
bool needsNoShaping(char16_t c)
{
    return (c >= 0x20 && c < 0x0300) || (c >= 0x0370 && c < 0x0483) || (c >= 0x048A && c < 0x0530)
           || (c >= 0x1E00 && c < 0x2000) || (c >= 0x2010 && c < 0x2060) || (c >= 0x2070 && c < 0x2BFF)
           || (c >= 0x3000 && c < 0xA000) || (c >= 0xAC00 && c < 0xD7A4) || (c >= 0xFF01 && c < 0xFFEF);
}

} // namespace

const ViewMetrics& ViewMetrics::of(const QFont& font)
{
    static std::map<QString, std::unique_ptr<ViewMetrics>> known;
    std::unique_ptr<ViewMetrics>& metrics = known[font.key()];
    if (!metrics)
        metrics = std::make_unique<ViewMetrics>(font);
    return *metrics;
}

int lineHeightOf(const QFont& font)
{
    const QFontMetrics metrics(font);
    return std::max(metrics.height(), metrics.ascent() + metrics.boundingRect(QLatin1Char('_')).bottom() + 1);
}

ViewMetrics::ViewMetrics(const QFont& font)
    : m_font(font), m_metrics(font), m_raw(QRawFont::fromFont(font)), m_units(0x10000)
{
    const qreal blank = unit(u' ').advance;
    bool same = true;
    for (char16_t c = 0x21; c < 0x7F && same; ++c)
        same = unit(c).advance == blank;
    if (same)
        m_asciiAdvance = blank;
}

const ViewMetrics::Unit& ViewMetrics::unit(char16_t c) const
{
    Unit& known = m_units[c];
    if (known.advance >= 0)
        return known;
    known.advance = static_cast<float>(m_metrics.horizontalAdvance(QChar(c)));
    if (needsNoShaping(c) && m_raw.isValid()) {
        const QChar character(c);
        quint32 glyph = 0;
        int glyphs = 1;
        if (m_raw.glyphIndexesForChars(&character, 1, &glyph, &glyphs) && glyphs == 1 && glyph != 0) {
            // Only where the font's own advance is the one measured: the
            // glyphs then stand where the text would.
            const QList<QPointF> advances = m_raw.advancesForGlyphIndexes(QList<quint32>{glyph});
            if (!advances.isEmpty() && qAbs(advances.front().x() - known.advance) < 0.01)
                known.glyph = glyph;
        }
    }
    return known;
}

qreal ViewMetrics::advanceAt(const char16_t* text, std::size_t count, std::size_t i) const
{
    const char16_t c = text[i];
    if (isHighSurrogate(c) && i + 1 < count && isLowSurrogate(text[i + 1]))
        return m_metrics.horizontalAdvance(QString(reinterpret_cast<const QChar*>(text + i), 2));
    if (isLowSurrogate(c) && i > 0 && isHighSurrogate(text[i - 1]))
        return 0;
    return unit(c).advance;
}

qreal ViewMetrics::advanceOf(char32_t codePoint) const
{
    if (codePoint == U'\t')
        codePoint = U' ';
    if (codePoint <= 0xFFFF)
        return unit(static_cast<char16_t>(codePoint)).advance;
    const char32_t pair[1] = {codePoint};
    return m_metrics.horizontalAdvance(QString::fromUcs4(pair, 1));
}

qreal ViewMetrics::width(const char16_t* text, std::size_t count) const
{
    qreal width = 0;
    for (std::size_t i = 0; i < count; ++i)
        width += advanceAt(text, count, i);
    return width;
}

bool ViewMetrics::addGlyphs(GlyphBatch& batch, qreal x, qreal baseline, const char16_t* text,
                            std::size_t count) const
{
    for (std::size_t i = 0; i < count; ++i) {
        if (unit(text[i]).glyph == 0)
            return false;
    }
    if (batch.empty())
        batch.origin = x;
    qreal at = x - batch.origin;
    for (std::size_t i = 0; i < count; ++i) {
        const Unit& shown = unit(text[i]);
        batch.glyphs.push_back(shown.glyph);
        batch.positions.push_back(QPointF(at, baseline));
        at += shown.advance;
    }
    return true;
}

void ViewMetrics::drawGlyphs(QPainter& painter, const GlyphBatch& batch) const
{
    if (batch.empty())
        return;
    QGlyphRun run;
    run.setRawFont(m_raw);
    run.setGlyphIndexes(batch.glyphs);
    run.setPositions(batch.positions);
    run.setUnderline(m_font.underline());
    run.setStrikeOut(m_font.strikeOut());
    run.setOverline(m_font.overline());
    painter.drawGlyphRun(QPointF(batch.origin, 0), run);
}

void ViewMetrics::draw(QPainter& painter, qreal x, qreal baseline, const char16_t* text, std::size_t count) const
{
    if (count == 0)
        return;
    GlyphBatch batch;
    if (!addGlyphs(batch, x, baseline, text, count)) {
        painter.drawText(QPointF(x, baseline),
                         QString(reinterpret_cast<const QChar*>(text), static_cast<qsizetype>(count)));
        return;
    }
    drawGlyphs(painter, batch);
}

} // namespace quorliner

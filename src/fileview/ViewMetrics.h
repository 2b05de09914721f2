#pragma once

// The view font's measures, shared by the painters, the caret and the
// mouse, so that all of them put a column at the same x. A character's
// width is its own advance, looked up once per font; a run of characters
// is as wide as their advances together. Runs whose characters the font
// itself holds and that need no shaping (Latin, Greek, Cyrillic, symbols,
// CJK) are drawn as glyphs at those advances, without laying out the text
// on every paint; any other run is drawn as text from the same x.

#include <QFont>
#include <QFontMetricsF>
#include <QList>
#include <QPointF>
#include <QRawFont>

#include <cstddef>
#include <optional>
#include <vector>

class QPainter;

namespace quorliner {

// Glyphs gathered for one pen, drawn in one call; their positions count
// from the first one's x.
struct GlyphBatch {
    qreal origin = 0;
    QList<quint32> glyphs;
    QList<QPointF> positions;

    bool empty() const { return glyphs.isEmpty(); }
    void clear()
    {
        glyphs.clear();
        positions.clear();
    }
};

// The height of a line of text in `font`: the font's, or more where its
// underscore reaches below the descent (DejaVu Sans Mono from 14 pt), as
// the next line's background would otherwise cover it.
int lineHeightOf(const QFont& font);

class ViewMetrics {
public:
    // The metrics of this font, made on first use and kept.
    static const ViewMetrics& of(const QFont& font);

    explicit ViewMetrics(const QFont& font);

    qreal ascent() const { return m_metrics.ascent(); }
    const QFontMetricsF& fontMetrics() const { return m_metrics; }

    // The width of `count` UTF-16 units (a surrogate pair counts once, on
    // its first unit).
    qreal width(const char16_t* text, std::size_t count) const;
    // The advance of the unit at `text[i]` of `count`.
    qreal advanceAt(const char16_t* text, std::size_t count, std::size_t i) const;
    // The advance of a character as a line shows it (a tab as a blank).
    qreal advanceOf(char32_t codePoint) const;
    // The one advance of every printable ASCII character and the blank,
    // when they have one (a fixed-pitch font).
    std::optional<qreal> asciiAdvance() const { return m_asciiAdvance; }
    // Draws the characters with the painter's pen from (x, baseline).
    void draw(QPainter& painter, qreal x, qreal baseline, const char16_t* text, std::size_t count) const;
    // Adds the characters' glyphs from (x, baseline) to the batch; false,
    // adding nothing, when they are to be drawn as text.
    bool addGlyphs(GlyphBatch& batch, qreal x, qreal baseline, const char16_t* text, std::size_t count) const;
    // Draws the batch with the painter's pen.
    void drawGlyphs(QPainter& painter, const GlyphBatch& batch) const;

private:
    struct Unit {
        float advance = -1; // not looked up yet
        quint32 glyph = 0;  // 0: drawn as text
    };
    const Unit& unit(char16_t c) const;

    QFont m_font;
    QFontMetricsF m_metrics;
    QRawFont m_raw;
    mutable std::vector<Unit> m_units;
    std::optional<qreal> m_asciiAdvance;
};

} // namespace quorliner

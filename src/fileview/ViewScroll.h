#pragma once

// The file view's scrolling: which line stands on top, how far the text is
// moved sideways, the two scroll bars that show it, and moving the pixels
// already painted when a request scrolls. The vertical bar counts lines,
// the horizontal one pixels; while everything fits a bar is inert.

#include <cstdint>

class QAbstractScrollArea;

namespace quorliner {

class ViewScroll {
public:
    // The scroll bar requests, as the view handles them.
    enum ScrollCode {
        LineUp,
        LineDown,
        PageUp,
        PageDown,
        ThumbPosition,
        ThumbTrack,
        Other,
    };

    // What a request did, for the view's caret: the caret drawn before
    // moved with the pixels by (dx, dy), and the caret is to be placed anew
    // when `placeCaret` says so. A request refused outright does neither.
    struct Result {
        bool refused = true;
        int dx = 0;
        int dy = 0;
        bool placeCaret = false;
    };

    explicit ViewScroll(QAbstractScrollArea& area);

    // A scroll bar's action as the request it stands for; the thumb and the
    // ends of the bar move to the slider's new position.
    static ScrollCode codeOf(int sliderAction);

    void setMetrics(int lineHeight, int averageCharWidth);

    int topLine() const { return m_topLine; }
    // 0 while all lines fit.
    int visibleLines() const { return m_visibleLines; }
    int horizontalOffset() const { return m_horizontalOffset; }
    // The viewport's width while the text is wider, else 0.
    int horizontalPage() const { return m_horizontalPage; }
    int horizontalRange() const { return m_horizontalRange; }
    int widestLine() const { return m_widestLine; }

    // A new hit shown: this top line, no sideways offset, line widths
    // measured anew.
    void restart(int topLine);
    // Puts a line on top without scrolling pixels (the view repaints).
    void jumpTo(int topLine) { m_topLine = topLine; }
    // The viewport rules for a client area of this size over `lines` lines
    // (no text: nothing scrolls).
    void fit(int width, int height, std::int64_t lines, bool hasText);
    void setUpHorizontalBar(int width);
    // A paint met a line this wide; true when the horizontal range is now
    // short of it.
    bool noteWidestLine(int width);
    // Scrolls sideways, without moving pixels (the view repaints), so that
    // the pixels [left, right) of a line `lineWidth` wide are in a client
    // area `width` wide: a quarter of the width from its left edge, or as
    // far as the line's end allows. Nothing moves when they are in sight.
    void reveal(int left, int right, int lineWidth, int width);

    // The position counts lines (vertical) or pixels (horizontal).
    Result vScroll(ScrollCode code, int position, std::int64_t lines);
    Result hScroll(ScrollCode code, int position);
    // Back to the left edge at once, the bar with it; repaints.
    void scrollToLeftEdge();

private:
    void setUpVerticalBar(std::int64_t lines);

    QAbstractScrollArea& m_area;
    int m_lineHeight = 16;
    int m_averageCharWidth = 8;
    int m_visibleLines = 0;
    int m_topLine = 0;
    int m_horizontalPage = 0;
    int m_horizontalOffset = 0;
    int m_horizontalRange = 0;
    int m_widestLine = 0;
};

} // namespace quorliner

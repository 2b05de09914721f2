#include "fileview/ViewScroll.h"

#include <QAbstractScrollArea>
#include <QScrollBar>
#include <QSignalBlocker>

#include <algorithm>
#include <cstdlib>
#include <limits>

namespace quorliner {

namespace {

// Above this many lines the end of a thumb drag is not taken: it repeats
// where the tracking already put the view.
constexpr std::int64_t kThumbPositionLineLimit = 65536;

} // namespace

ViewScroll::ViewScroll(QAbstractScrollArea& area) : m_area(area) {}

ViewScroll::ScrollCode ViewScroll::codeOf(int sliderAction)
{
    switch (sliderAction) {
    case QAbstractSlider::SliderSingleStepSub:
        return LineUp;
    case QAbstractSlider::SliderSingleStepAdd:
        return LineDown;
    case QAbstractSlider::SliderPageStepSub:
        return PageUp;
    case QAbstractSlider::SliderPageStepAdd:
        return PageDown;
    case QAbstractSlider::SliderMove:
    case QAbstractSlider::SliderToMinimum:
    case QAbstractSlider::SliderToMaximum:
        return ThumbTrack;
    default:
        return Other;
    }
}

void ViewScroll::setMetrics(int lineHeight, int averageCharWidth)
{
    m_lineHeight = lineHeight;
    m_averageCharWidth = averageCharWidth;
}

void ViewScroll::restart(int topLine)
{
    m_topLine = topLine;
    m_horizontalOffset = 0;
    m_horizontalRange = 0;
    m_widestLine = 0;
}

void ViewScroll::fit(int width, int height, std::int64_t lines, bool hasText)
{
    if (!hasText || height >= lines * m_lineHeight) {
        m_topLine = 0;
        m_visibleLines = 0;
    } else {
        m_visibleLines = height / m_lineHeight;
        m_topLine = static_cast<int>(std::min<std::int64_t>(m_topLine, (lines * m_lineHeight - height) / m_lineHeight));
    }
    setUpVerticalBar(lines);
    setUpHorizontalBar(width);
}

void ViewScroll::setUpVerticalBar(std::int64_t lines)
{
    QScrollBar* bar = m_area.verticalScrollBar();
    if (m_visibleLines == 0) {
        bar->setRange(0, 0);
        bar->setPageStep(0);
        return;
    }
    // The platform's scroll bars end one page before their maximum; this
    // one counts lines 0 … line count.
    const std::int64_t maximum = std::max<std::int64_t>(0, lines - m_visibleLines + 1);
    bar->setRange(0, static_cast<int>(std::min<std::int64_t>(maximum, std::numeric_limits<int>::max())));
    bar->setPageStep(m_visibleLines);
    bar->setSingleStep(1);
    bar->setValue(m_topLine);
}

void ViewScroll::setUpHorizontalBar(int width)
{
    m_horizontalRange = std::max(m_horizontalRange, m_widestLine);
    QScrollBar* bar = m_area.horizontalScrollBar();
    if (width < m_horizontalRange) {
        m_horizontalPage = width;
        m_horizontalOffset = std::min(m_horizontalOffset, m_horizontalRange - width);
        bar->setRange(0, m_horizontalRange - width);
        bar->setPageStep(width);
        bar->setValue(m_horizontalOffset);
    } else {
        m_horizontalOffset = 0;
        m_horizontalPage = 0;
        m_horizontalRange = 0;
        // Present but inert: its requests are ignored while all fits.
        bar->setRange(0, 20);
        bar->setPageStep(1);
        bar->setValue(0);
    }
}

bool ViewScroll::noteWidestLine(int width)
{
    if (width <= m_widestLine)
        return false;
    m_widestLine = width;
    return m_widestLine > m_horizontalRange;
}

void ViewScroll::reveal(int left, int right, int lineWidth, int width)
{
    if (width <= 0 || (left >= m_horizontalOffset && right <= m_horizontalOffset + width))
        return;
    m_widestLine = std::max(m_widestLine, lineWidth);
    m_horizontalRange = std::max(m_horizontalRange, m_widestLine);
    const int wanted = right - left > width ? left : left - width / 4;
    m_horizontalOffset = std::clamp(wanted, 0, std::max(0, m_horizontalRange - width));
    setUpHorizontalBar(width);
}

ViewScroll::Result ViewScroll::vScroll(ScrollCode code, int position, std::int64_t lines)
{
    // With all lines in view there is nothing to scroll.
    if (m_visibleLines == 0 || (code == ThumbPosition && lines > kThumbPositionLineLimit))
        return {false, 0, 0, true};
    std::int64_t step = 0;
    switch (code) {
    case LineUp:
    case PageUp:
        if (m_topLine <= 0)
            return {};
        step = code == LineUp ? -1 : -std::min(m_visibleLines - 1, m_topLine);
        break;
    case LineDown:
    case PageDown:
        if (lines <= m_topLine)
            return {};
        step = code == LineDown ? 1 : std::min<std::int64_t>(lines - m_topLine, m_visibleLines - 1);
        break;
    case ThumbPosition:
    case ThumbTrack:
        step = position - m_topLine;
        break;
    case Other:
        break;
    }
    m_topLine = static_cast<int>(m_topLine + step);
    {
        const QSignalBlocker blocker(m_area.verticalScrollBar());
        m_area.verticalScrollBar()->setValue(m_topLine);
    }
    const int dy = static_cast<int>(-step * m_lineHeight);
    if (dy != 0) {
        if (std::abs(step) < m_visibleLines + 2)
            m_area.viewport()->scroll(0, dy);
        else
            m_area.viewport()->update();
    }
    if (m_widestLine != m_horizontalRange)
        setUpHorizontalBar(m_area.viewport()->width());
    return {false, 0, dy, true};
}

ViewScroll::Result ViewScroll::hScroll(ScrollCode code, int position)
{
    if (m_area.viewport()->width() >= m_horizontalRange)
        return {};
    const int offset = m_horizontalOffset;
    const int range = m_horizontalRange;
    int step = 0;
    switch (code) {
    case LineUp:
    case PageUp:
        if (offset <= 0)
            return {};
        step = -std::min(code == LineUp ? m_averageCharWidth : m_horizontalPage, offset);
        break;
    case LineDown:
    case PageDown:
        if (offset >= range)
            return {};
        step = std::min(range - offset, code == LineDown ? m_averageCharWidth : m_horizontalPage);
        break;
    case ThumbPosition:
    case ThumbTrack:
        step = position - offset;
        break;
    case Other:
        break;
    }
    m_horizontalOffset += step;
    {
        const QSignalBlocker blocker(m_area.horizontalScrollBar());
        m_area.horizontalScrollBar()->setValue(m_horizontalOffset);
    }
    if (step != 0)
        m_area.viewport()->scroll(-step, 0);
    return {false, -step, 0, false};
}

void ViewScroll::scrollToLeftEdge()
{
    if (m_horizontalOffset == 0)
        return;
    m_horizontalOffset = 0;
    const QSignalBlocker blocker(m_area.horizontalScrollBar());
    m_area.horizontalScrollBar()->setValue(0);
    m_area.viewport()->update();
}

} // namespace quorliner

#pragma once

// Where windows open: inside the usable area of their screen, and for
// windows opened one after another, cascaded so that none hides another's
// caption. All rectangles are in the logical pixels that Qt positions
// widgets in, the same units the screens' areas are given in, whatever the
// scale factor.

#include <QMargins>
#include <QPoint>
#include <QRect>
#include <QSize>

#include <vector>

class QWidget;

namespace quorliner {

// `rect` moved into `area`, and made smaller where it is larger than the
// area, but never below `minimum` (a rectangle at its minimum size that
// still does not fit keeps the area's top-left corner).
QRect fitIntoArea(const QRect& rect, const QRect& area, const QSize& minimum);

struct CascadeRequest {
    QRect first;        // where the first window goes
    QRect area;         // the usable area of its screen
    QRect keepClear;    // a window the cascade must not cover (empty: none)
    QSize minimum;      // the windows' minimum size
    int step = 24;      // one caption height
    // Top-left corners of the windows already open.
    std::vector<QPoint> taken;
};

// The rectangle for the next window of a cascade: the first rectangle
// (brought into the area and, where it would cover `keepClear`, into the
// largest part of the area beside it) for the first window, and one step
// further down and right for each further one, cut at the right and bottom
// edges. A cascade that reaches the minimum size starts again at the top.
// The first place whose corner no open window holds is taken.
QRect nextCascadePlace(const CascadeRequest& request);

// The usable area of the screen that holds most of `rect` (the primary
// screen's when it lies on none), in logical pixels.
QRect availableAreaFor(const QRect& rect);

// The frame a window's decorations add around its client area: measured on
// the window once it is shown (none where nothing decorates windows), else
// a caption as high as the style draws one.
QMargins frameMargins(const QWidget& window);

// The step of a cascade: the caption of the window as measured, at least
// as high as the style draws captions.
int captionHeight(const QWidget& window);

// Client rectangles, as widgets are placed, for a rectangle that is to hold
// the whole frame, and back.
inline QRect withFrame(const QRect& client, const QMargins& frame) { return client.marginsAdded(frame); }
inline QRect withoutFrame(const QRect& framed, const QMargins& frame) { return framed.marginsRemoved(frame); }

} // namespace quorliner

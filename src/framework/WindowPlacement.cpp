#include "framework/WindowPlacement.h"

#include <QGuiApplication>
#include <QScreen>
#include <QStyle>
#include <QWidget>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>

namespace quorliner {

namespace {

// Places closer than this count as the same corner: a window manager may
// nudge a window by a few pixels.
bool isTaken(const QPoint& corner, const std::vector<QPoint>& taken, int step)
{
    const int near = std::max(1, step / 2);
    return std::any_of(taken.begin(), taken.end(), [&](const QPoint& other) {
        return std::abs(other.x() - corner.x()) < near && std::abs(other.y() - corner.y()) < near;
    });
}

bool holds(const QRect& rect, const QSize& minimum)
{
    return rect.width() >= minimum.width() && rect.height() >= minimum.height();
}

std::int64_t surface(const QRect& rect)
{
    return rect.isValid() ? std::int64_t{rect.width()} * rect.height() : 0;
}

// The parts of the area above, below, left and right of the window kept clear.
std::array<QRect, 4> bandsAround(const QRect& area, const QRect& clear)
{
    return {{
        QRect(QPoint(area.left(), area.top()), QPoint(area.right(), clear.top() - 1)),
        QRect(QPoint(area.left(), clear.bottom() + 1), QPoint(area.right(), area.bottom())),
        QRect(QPoint(area.left(), area.top()), QPoint(clear.left() - 1, area.bottom())),
        QRect(QPoint(clear.right() + 1, area.top()), QPoint(area.right(), area.bottom())),
    }};
}

// The k-th place of a cascade from `base`, cut at the room's right and
// bottom edges.
QRect cascadePlace(const QRect& base, const QRect& room, int step, int k)
{
    QRect place = base.translated(k * step, k * step);
    place.setRight(std::min(place.right(), room.right()));
    place.setBottom(std::min(place.bottom(), room.bottom()));
    return place;
}

int styleCaptionHeight(const QWidget& window)
{
    return std::max(1, window.style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, &window));
}

} // namespace

QRect fitIntoArea(const QRect& rect, const QRect& area, const QSize& minimum)
{
    const int width = std::max(minimum.width(), std::min(rect.width(), area.width()));
    const int height = std::max(minimum.height(), std::min(rect.height(), area.height()));
    const int left = std::max(area.left(), std::min(rect.left(), area.left() + area.width() - width));
    const int top = std::max(area.top(), std::min(rect.top(), area.top() + area.height() - height));
    return {left, top, width, height};
}

QRect nextCascadePlace(const CascadeRequest& request)
{
    QRect room = request.area;
    QRect base = fitIntoArea(request.first, room, request.minimum);
    if (!request.keepClear.isEmpty() && base.intersects(request.keepClear)) {
        // The part of the screen beside the kept window that holds most of
        // the first rectangle; where none holds a window, it stays covered.
        std::int64_t best = -1;
        QRect beside = base;
        for (const QRect& band : bandsAround(request.area, request.keepClear)) {
            if (!holds(band, request.minimum))
                continue;
            QRect candidate = base.intersected(band);
            if (!holds(candidate, request.minimum))
                candidate = fitIntoArea(base, band, request.minimum);
            const std::int64_t kept = surface(candidate.intersected(base));
            if (kept > best) {
                best = kept;
                beside = candidate;
                room = band;
            }
        }
        base = beside;
    }

    const int step = std::max(1, request.step);
    int places = 1;
    while (holds(cascadePlace(base, room, step, places), request.minimum))
        ++places;
    for (int k = 0; k < places; ++k) {
        const QRect place = cascadePlace(base, room, step, k);
        if (!isTaken(place.topLeft(), request.taken, step))
            return place;
    }
    return cascadePlace(base, room, step, static_cast<int>(request.taken.size() % static_cast<std::size_t>(places)));
}

QRect availableAreaFor(const QRect& rect)
{
    const QScreen* chosen = nullptr;
    std::int64_t most = 0;
    for (const QScreen* screen : QGuiApplication::screens()) {
        const std::int64_t shared = surface(rect.intersected(screen->geometry()));
        if (shared > most) {
            most = shared;
            chosen = screen;
        }
    }
    if (chosen == nullptr)
        chosen = QGuiApplication::primaryScreen();
    return chosen != nullptr ? chosen->availableGeometry() : QRect(0, 0, 1024, 768);
}

QMargins frameMargins(const QWidget& window)
{
    if (window.isVisible()) {
        const QRect frame = window.frameGeometry();
        const QRect client = window.geometry();
        return {client.left() - frame.left(), client.top() - frame.top(), frame.right() - client.right(),
                frame.bottom() - client.bottom()};
    }
    return {0, styleCaptionHeight(window), 0, 0};
}

int captionHeight(const QWidget& window)
{
    // A frame too thin to be a caption (none at all, or a border only)
    // still steps by a caption's height.
    return std::max(frameMargins(window).top(), styleCaptionHeight(window));
}

} // namespace quorliner

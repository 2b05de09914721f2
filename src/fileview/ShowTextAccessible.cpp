#include "fileview/ShowTextAccessible.h"

#include "filetext/DisplayLine.h"
#include "fileview/ShowText.h"
#include "fileview/ShownLine.h"
#include "fileview/ViewMetrics.h"

#include <QAccessible>
#include <QAccessibleWidget>

#include <algorithm>
#include <memory>
#include <vector>

namespace quorliner {

namespace {

// The lines the view shows as one text: the lines joined by "\n", and
// where each begins in it.
struct ShownText {
    std::int64_t firstLine = 0;
    QString text;
    std::vector<int> starts;

    std::int64_t lineCount() const { return static_cast<std::int64_t>(starts.size()); }
    bool holds(std::int64_t line) const { return line >= firstLine && line < firstLine + lineCount(); }
    // The line an offset lies in (the line break counts to its line).
    std::int64_t lineAt(int offset) const
    {
        const auto after = std::upper_bound(starts.begin(), starts.end(), offset);
        return firstLine + std::max<std::int64_t>(0, (after - starts.begin()) - 1);
    }
};

// Every line of the text, also a last one without a line break.
std::int64_t linesOf(const CShowText& view)
{
    const std::int64_t lines = view.lineCount();
    return view.lineStart(lines) < view.textLength() ? lines + 1 : lines;
}

ShownText shownTextOf(const CShowText& view)
{
    ShownText shown;
    if (!view.textLoaded())
        return shown;
    const std::int64_t lines = linesOf(view);
    shown.firstLine = std::min<std::int64_t>(view.topLine(), lines);
    // No count of visible lines means that every line fits; a line cut by
    // the lower edge is shown too.
    const std::int64_t count = view.visibleLines() == 0 ? lines - shown.firstLine
                                                        : std::min<std::int64_t>(view.visibleLines() + 1,
                                                                                 lines - shown.firstLine);
    for (std::int64_t i = 0; i < count; ++i) {
        if (i > 0)
            shown.text += u'\n';
        shown.starts.push_back(static_cast<int>(shown.text.size()));
        shown.text += shownText(view.displayLine(shown.firstLine + i));
    }
    return shown;
}

// The offset of a caret position, or -1 for a line the view does not show.
int offsetOf(const CShowText& view, const ShownText& shown, TextPosition position)
{
    if (!shown.holds(position.line))
        return -1;
    const DisplayLine line = view.displayLine(position.line);
    return shown.starts[static_cast<std::size_t>(position.line - shown.firstLine)]
           + std::min(line.charAt(std::max(0, position.column)), line.charCount());
}

class AccessibleShowText final : public QAccessibleWidget, public QAccessibleTextInterface {
public:
    explicit AccessibleShowText(CShowText* view) : QAccessibleWidget(view, QAccessible::EditableText) {}

    void* interface_cast(QAccessible::InterfaceType type) override
    {
        if (type == QAccessible::TextInterface)
            return static_cast<QAccessibleTextInterface*>(this);
        return QAccessibleWidget::interface_cast(type);
    }

    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        state.readOnly = true;
        state.multiLine = true;
        state.selectableText = true;
        return state;
    }

    // The caret is the user's: a reader reads, it does not move it.
    void selection(int selectionIndex, int* startOffset, int* endOffset) const override
    {
        *startOffset = 0;
        *endOffset = 0;
        if (selectionIndex == 0)
            selectedRange(shownTextOf(view()), startOffset, endOffset);
    }
    int selectionCount() const override
    {
        int start = 0;
        int end = 0;
        return selectedRange(shownTextOf(view()), &start, &end) ? 1 : 0;
    }
    void addSelection(int, int) override {}
    void removeSelection(int) override {}
    void setSelection(int, int, int) override {}

    int cursorPosition() const override
    {
        return offsetOf(view(), shownTextOf(view()), view().selection().caret);
    }
    void setCursorPosition(int) override {}

    QString text(int startOffset, int endOffset) const override
    {
        const QString all = shownTextOf(view()).text;
        const int start = std::clamp(startOffset, 0, static_cast<int>(all.size()));
        const int end = endOffset < 0 ? static_cast<int>(all.size()) : std::clamp(endOffset, start, static_cast<int>(all.size()));
        return all.mid(start, end - start);
    }
    int characterCount() const override { return static_cast<int>(shownTextOf(view()).text.size()); }

    QRect characterRect(int offset) const override
    {
        const ShownText shown = shownTextOf(view());
        if (shown.lineCount() == 0 || offset < 0 || offset > shown.text.size())
            return {};
        const std::int64_t lineNumber = shown.lineAt(offset);
        const DisplayLine line = view().displayLine(lineNumber);
        const int character = offset - shown.starts[static_cast<std::size_t>(lineNumber - shown.firstLine)];
        // The byte column where the character begins, and the next one.
        const std::vector<int>& charOfByte = line.charOfByte();
        const auto begins = std::lower_bound(charOfByte.begin(), charOfByte.end(), character);
        const int column = static_cast<int>(begins - charOfByte.begin());
        const ViewMetrics& metrics = ViewMetrics::of(view().viewport()->font());
        const qreal left = widthTo(metrics, line, column);
        const qreal right = column < line.length() ? widthTo(metrics, line, line.nextColumn(column)) : left + 2;
        const QPoint topLeft(static_cast<int>(left) - view().horizontalOffset(),
                             static_cast<int>(lineNumber - view().topLine()) * view().lineHeight());
        const QRect local(topLeft, QSize(std::max(1, static_cast<int>(right - left)), view().lineHeight()));
        return QRect(view().viewport()->mapToGlobal(local.topLeft()), local.size());
    }

    int offsetAtPoint(const QPoint& point) const override
    {
        const ShownText shown = shownTextOf(view());
        const QPoint local = view().viewport()->mapFromGlobal(point);
        if (shown.lineCount() == 0 || local.y() < 0 || !view().viewport()->rect().contains(local))
            return -1;
        const std::int64_t line = view().topLine() + local.y() / std::max(1, view().lineHeight());
        if (!shown.holds(line))
            return -1;
        const DisplayLine shownLine = view().displayLine(line);
        const int column =
            columnAt(ViewMetrics::of(view().viewport()->font()), shownLine, local.x() + view().horizontalOffset());
        return offsetOf(view(), shown, {static_cast<int>(line), column});
    }

    void scrollToSubstring(int, int) override {}
    QString attributes(int offset, int* startOffset, int* endOffset) const override
    {
        *startOffset = offset;
        *endOffset = offset;
        return {};
    }

    // What a reader was last told, so that only changes are announced.
    QString toldText;
    int toldCaret = -1;
    int toldSelectionStart = 0;
    int toldSelectionEnd = 0;

private:
    CShowText& view() const { return *static_cast<CShowText*>(widget()); }

    // The part of the selection the view shows; false without one.
    bool selectedRange(const ShownText& shown, int* start, int* end) const
    {
        const TextSelection& selection = view().selection();
        if (!selection.shown() || selection.anchor == selection.caret || shown.lineCount() == 0)
            return false;
        auto [from, to] = selection.ordered();
        const auto clampToShown = [&shown](TextPosition position) {
            const std::int64_t last = shown.firstLine + shown.lineCount() - 1;
            if (position.line < shown.firstLine)
                return TextPosition{static_cast<int>(shown.firstLine), 0};
            if (position.line > last)
                return TextPosition{static_cast<int>(last), 1 << 30};
            return position;
        };
        *start = offsetOf(view(), shown, clampToShown(from));
        *end = offsetOf(view(), shown, clampToShown(to));
        return *end > *start;
    }
};

QAccessibleInterface* makeShowTextInterface(const QString&, QObject* object)
{
    if (auto* view = dynamic_cast<CShowText*>(object))
        return new AccessibleShowText(view);
    return nullptr;
}

} // namespace

namespace detail {

void installShowTextAccessible()
{
    // Qt ignores a factory it already has.
    QAccessible::installFactory(&makeShowTextInterface);
}

} // namespace detail

namespace detail {

std::vector<std::unique_ptr<QAccessibleEvent>> takeAnnouncements(CShowText& view)
{
    std::vector<std::unique_ptr<QAccessibleEvent>> events;
    auto* accessible = dynamic_cast<AccessibleShowText*>(QAccessible::queryAccessibleInterface(&view));
    if (accessible == nullptr)
        return events;
    const ShownText shown = shownTextOf(view);
    if (shown.text != accessible->toldText) {
        events.push_back(std::make_unique<QAccessibleTextUpdateEvent>(&view, 0, accessible->toldText, shown.text));
        accessible->toldText = shown.text;
    }
    int start = 0;
    int end = 0;
    accessible->selection(0, &start, &end);
    const int caret = offsetOf(view, shown, view.selection().caret);
    if (start != accessible->toldSelectionStart || end != accessible->toldSelectionEnd) {
        accessible->toldSelectionStart = start;
        accessible->toldSelectionEnd = end;
        auto selected = std::make_unique<QAccessibleTextSelectionEvent>(&view, start, end);
        selected->setCursorPosition(caret);
        events.push_back(std::move(selected));
    }
    if (caret != accessible->toldCaret) {
        accessible->toldCaret = caret;
        events.push_back(std::make_unique<QAccessibleTextCursorEvent>(&view, caret));
    }
    return events;
}

} // namespace detail

void announceShownText(CShowText& view)
{
    // Qt drops the events while no reader listens; the text is not even
    // gathered then.
    if (!QAccessible::isActive())
        return;
    for (const std::unique_ptr<QAccessibleEvent>& event : detail::takeAnnouncements(view))
        QAccessible::updateAccessibility(event.get());
}

} // namespace quorliner

#include "fileview/ShowTextAccessible.h"

#include "filetext/DisplayLine.h"
#include "fileview/ShowText.h"
#include "fileview/ShownLine.h"

#include <QAccessible>
#include <QAccessibleWidget>

#include <algorithm>
#include <memory>
#include <vector>

namespace quorliner {

namespace {

// A reader gets at most this much of a line: around the caret's column
// in a longer one (a line of hundreds of megabytes is read where the user
// stands, not decoded whole at every caret move).
constexpr std::int64_t kReadBytes = 64 * 1024;

// The part of a line a reader gets: columns [from, from + shown.length()).
struct LinePart {
    DisplayLine shown;
    int from = 0;

    // The character offset of a column within the part, clamped to it.
    int charOf(int column) const
    {
        if (column <= from)
            return 0;
        return std::min(shown.charAt(column - from), shown.charCount());
    }
};

LinePart partOf(const CShowText& view, std::int64_t line)
{
    const std::int64_t length = view.lineLength(line);
    if (length <= kReadBytes)
        return {view.displayLine(line), 0};
    const char* bytes = view.text() + view.lineStart(line);
    const std::int64_t caret = std::clamp<std::int64_t>(view.selection().caret.column, 0, length);
    std::int64_t from = std::clamp<std::int64_t>(caret - kReadBytes / 2, 0, length - kReadBytes);
    std::int64_t to = from + kReadBytes;
    // Cut between characters: UTF-8 continuation bytes stay with their lead.
    const auto continues = [&](std::int64_t at) {
        return !view.dosText() && at < length && (static_cast<unsigned char>(bytes[at]) & 0xC0) == 0x80;
    };
    while (from > 0 && continues(from))
        --from;
    while (continues(to))
        ++to;
    return {DisplayLine(std::string_view(bytes + from, static_cast<std::size_t>(to - from)), view.dosText()),
            static_cast<int>(from)};
}

// The lines the view shows as one text: the lines joined by "\n", and
// where each begins in it.
struct ShownText {
    std::int64_t firstLine = 0;
    QString text;
    std::vector<int> starts;
    std::vector<LinePart> parts;

    std::int64_t lineCount() const { return static_cast<std::int64_t>(starts.size()); }
    bool holds(std::int64_t line) const { return line >= firstLine && line < firstLine + lineCount(); }
    // The line an offset lies in (the line break counts to its line).
    std::int64_t lineAt(int offset) const
    {
        const auto after = std::upper_bound(starts.begin(), starts.end(), offset);
        return firstLine + std::max<std::int64_t>(0, (after - starts.begin()) - 1);
    }
    const LinePart& part(std::int64_t line) const { return parts[static_cast<std::size_t>(line - firstLine)]; }
    int start(std::int64_t line) const { return starts[static_cast<std::size_t>(line - firstLine)]; }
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
        shown.parts.push_back(partOf(view, shown.firstLine + i));
        shown.text += shownText(shown.parts.back().shown);
    }
    return shown;
}

// The offset of a caret position, or -1 for a line the view does not show.
int offsetOf(const ShownText& shown, TextPosition position)
{
    if (!shown.holds(position.line))
        return -1;
    return shown.start(position.line) + shown.part(position.line).charOf(std::max(0, position.column));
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
        return offsetOf(shownTextOf(view()), view().selection().caret);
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
        const std::int64_t line = shown.lineAt(offset);
        const LinePart& part = shown.part(line);
        // The byte column where the character begins.
        const std::vector<int>& charOfByte = part.shown.charOfByte();
        const int character = offset - shown.start(line);
        const int column =
            part.from
            + static_cast<int>(std::lower_bound(charOfByte.begin(), charOfByte.end(), character) - charOfByte.begin());
        const int number = static_cast<int>(line);
        const QPoint left = view().positionToPixel({number, column});
        const int next = column < view().lineLength(line) ? view().nextColumn(number, column) : column + 1;
        const QPoint right = view().positionToPixel({number, next});
        const QRect local(left, QSize(std::max(1, right.x() - left.x()), view().lineHeight()));
        return QRect(view().viewport()->mapToGlobal(local.topLeft()), local.size());
    }

    int offsetAtPoint(const QPoint& point) const override
    {
        const QPoint local = view().viewport()->mapFromGlobal(point);
        if (!view().textLoaded() || !view().viewport()->rect().contains(local))
            return -1;
        return offsetOf(shownTextOf(view()), view().pointToPosition(local));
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
        *start = offsetOf(shown, clampToShown(from));
        *end = offsetOf(shown, clampToShown(to));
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
    const int caret = offsetOf(shown, view.selection().caret);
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

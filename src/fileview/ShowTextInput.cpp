// The file view's caret, selection, keys, mouse, clipboard and context
// menu.

#include "fileview/ShowText.h"

#include "config/QvConfig.h"
#include "filetext/DisplayLine.h"
#include "fileview/FileViewIds.h"
#include "fileview/ShownLine.h"
#include "framework/Dialogs.h"
#include "framework/Menus.h"
#include "language/LanguageTable.h"
#include "platform/TextCoding.h"
#include "search/FoundFile.h"

#include <QClipboard>
#include <QContextMenuEvent>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>

#include <algorithm>
#include <cmath>

namespace quorliner {

namespace {

// Beyond this distance below the view a drag scrolls down.
constexpr int kDragScrollMargin = 10;
// The band a key repaints is this wide.
constexpr int kKeyBandWidth = 2048;

bool isWordCharacter(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
}

std::string lookup(int item)
{
    const char* text = LookupText(kViewTextGroup, item);
    return text == nullptr ? std::string() : std::string(text);
}

// Menu texts show "&" as a mnemonic mark; a path or a selected text shows
// it as it is.
std::string menuText(const std::string& text)
{
    std::string escaped;
    for (const char c : text) {
        escaped += c;
        if (c == '&')
            escaped += '&';
    }
    return escaped;
}

std::vector<std::string> firstEntries(const std::function<std::vector<std::string>()>& source)
{
    std::vector<std::string> entries = source ? source() : std::vector<std::string>{};
    if (entries.size() > static_cast<std::size_t>(kRememberedEntries))
        entries.resize(static_cast<std::size_t>(kRememberedEntries));
    return entries;
}

bool systemClipboard(const std::string& bytes, const QString& text)
{
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (clipboard == nullptr)
        return false;
    auto mime = std::make_unique<QMimeData>();
    mime->setData(QStringLiteral("text/plain"), QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size())));
    mime->setData(QStringLiteral("text/plain;charset=utf-8"), text.toUtf8());
    clipboard->setMimeData(mime.release());
    return true;
}

} // namespace

// Caret.

int CShowText::lastClickableLine() const
{
    // A last line without a line break counts as a line too.
    const std::int64_t lines = lineCount();
    if (m_text != nullptr && lineStart(lines) < m_textLength)
        return static_cast<int>(lines);
    return static_cast<int>(std::max<std::int64_t>(0, lines - 1));
}

QPoint CShowText::positionToPixel(TextPosition position) const
{
    if (m_file == nullptr || !m_file->isFile() || m_text == nullptr)
        return {0, 0};
    const DisplayLine line = displayLine(position.line);
    const QFontMetricsF metrics(m_font);
    qreal x = widthTo(metrics, line, position.column);
    if (position.column > line.length())
        x += static_cast<qreal>(position.column - line.length()) * m_columnWidthPastEnd;
    return {static_cast<int>(std::lround(x)) - m_horizontalOffset, (position.line - m_topLine) * m_lineHeight};
}

void CShowText::updateCaretArea()
{
    viewport()->update(QRect(m_caretPixel, QSize(2, m_lineHeight)));
}

void CShowText::placeCaret()
{
    updateCaretArea();
    m_caretPixel = positionToPixel(m_selection.caret);
    updateCaretArea();
    if (m_textLoaded && m_hooks.caretPosition)
        m_hooks.caretPosition(m_selection.caret.column, m_selection.caret.line);
}

TextPosition CShowText::pointToPosition(QPoint point) const
{
    const int x = point.x() + m_horizontalOffset;
    int line = m_topLine + point.y() / m_lineHeight;
    line = std::max(0, std::min(line, lastClickableLine()));
    const DisplayLine shown = displayLine(line);
    const QFontMetricsF metrics(m_font);
    const qreal width = widthTo(metrics, shown, shown.length());
    int column = 0;
    if (x > width)
        column = shown.length() + static_cast<int>((x - width) / m_columnWidthPastEnd);
    else
        column = columnAt(metrics, shown, x);
    return {line, std::max(0, column)};
}

int CShowText::visualColumn(int line, int column) const
{
    const DisplayLine shown = displayLine(line);
    if (column <= shown.length())
        return shown.charAt(column);
    return shown.charCount() + column - shown.length();
}

int CShowText::firstVisibleColumn() const
{
    return m_horizontalOffset / m_averageCharWidth;
}

int CShowText::lastVisibleColumn() const
{
    return m_horizontalPage / m_averageCharWidth + m_horizontalOffset / m_averageCharWidth - 1;
}

// Selection.

void CShowText::repaintSelectionArea()
{
    const QPoint anchor = positionToPixel(m_selection.anchor);
    const QPoint caret = positionToPixel(m_selection.caret);
    int left = std::min(anchor.x(), caret.x());
    int right = std::max(anchor.x(), caret.x()) + 2;
    if (!m_selection.oneLine()) {
        left = 0;
        right = viewport()->width();
    }
    const int top = std::min(anchor.y(), caret.y()) - m_lineHeight;
    const int bottom = std::max(anchor.y(), caret.y()) + 2 * m_lineHeight;
    const QRect area(QPoint(left, top), QPoint(right, bottom));
    viewport()->update(area.united(m_selectionRect));
    m_selectionRect = area;
}

void CShowText::repaintAll()
{
    viewport()->update();
}

void CShowText::clearSelection()
{
    m_selection.clear();
    repaintAll();
}

std::string CShowText::selectedLineText() const
{
    if (!m_textLoaded || !m_selection.committed || !m_selection.oneLine())
        return {};
    const int length = lineLength(m_selection.caret.line);
    const int from = std::min({m_selection.anchor.column, m_selection.caret.column, length});
    const int to = std::min(std::max(m_selection.anchor.column, m_selection.caret.column), length);
    const std::string_view bytes(m_text.get() + lineStart(m_selection.caret.line) + from, static_cast<std::size_t>(to - from));
    return QString::fromStdU16String(platform::decodeLine(bytes, m_config.showASCII() != 0).text).toStdString();
}

// Focus.

void CShowText::focusInEvent(QFocusEvent* event)
{
    QAbstractScrollArea::focusInEvent(event);
    m_caretShown = true;
    placeCaret();
    if (m_config.useFocus() != 0)
        repaintAll();
}

void CShowText::focusOutEvent(QFocusEvent* event)
{
    QAbstractScrollArea::focusOutEvent(event);
    m_caretShown = false;
    updateCaretArea();
    if (m_config.useFocus() != 0)
        repaintAll();
}

// Mouse.

void CShowText::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || !m_textLoaded) {
        QAbstractScrollArea::mousePressEvent(event);
        return;
    }
    if (m_selection.committed) {
        repaintAll();
        m_selectionRect = QRect();
    }
    // A press ends a committed selection; the drag starts a new one.
    m_selection.committed = false;
    const TextPosition position = pointToPosition(event->position().toPoint());
    m_selection.placeAt(position);
    placeCaret();
    setFocus(Qt::MouseFocusReason);
    m_mouseDown = event->position().toPoint();
    m_selection.selecting = true;
}

void CShowText::mouseMoveEvent(QMouseEvent* event)
{
    if (!m_selection.selecting || !(event->buttons() & Qt::LeftButton))
        return;
    const QPoint point = event->position().toPoint();
    const TextPosition position = pointToPosition(point);
    m_selection.caret = position;
    if (point.y() > viewport()->height() + kDragScrollMargin)
        vScroll(LineDown);
    else if (point.y() < 0)
        vScroll(LineUp);
    else
        placeCaret();
    repaintSelectionArea();
}

void CShowText::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    if (m_selection.selecting)
        m_selection.commit();
}

void CShowText::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || !m_textLoaded)
        return;
    const TextPosition position = pointToPosition(event->position().toPoint());
    m_selection.caret = position;
    placeCaret();
    setFocus(Qt::MouseFocusReason);
    m_selection.selecting = true;
    const int length = lineLength(m_selection.caret.line);
    if (m_selection.caret.column < length) {
        const char* line = m_text.get() + lineStart(m_selection.caret.line);
        int first = m_selection.caret.column;
        int last = m_selection.caret.column;
        if (isWordCharacter(line[m_selection.caret.column])) {
            while (first > 0 && isWordCharacter(line[first - 1]))
                --first;
            while (last < length && isWordCharacter(line[last]))
                ++last;
        }
        m_selection.anchor = {m_selection.caret.line, first};
        m_selection.caret.column = last;
        if (m_selection.caret.column <= m_selection.anchor.column)
            m_selection.selecting = false;
    }
    placeCaret();
    repaintSelectionArea();
}

// Keyboard.

void CShowText::bringCaretIntoView()
{
    if (m_selection.caret.line < m_topLine || (m_visibleLines != 0 && m_selection.caret.line > m_topLine + m_visibleLines)) {
        m_topLine = std::max(0, m_selection.caret.line - m_visibleLines / 2);
        postSize();
        repaintAll();
    }
}

bool CShowText::moveKey(int key, bool control, bool& repaintedAll)
{
    const int lines = static_cast<int>(lineCount());
    // While everything fits, a page is the whole text.
    const int page = m_visibleLines > 0 ? m_visibleLines - 1 : lines;
    auto toTop = [&] {
        m_selection.caret.line = 0;
        m_selection.caret.column = 0;
        scrollToLeftEdge();
        setTopLine(0);
        repaintedAll = true;
    };
    auto toBottom = [&] {
        m_selection.caret.line = std::max(0, lines - 1);
        m_selection.caret.column = 0;
        scrollToLeftEdge();
        setTopLine(lines - m_visibleLines + 2);
        repaintedAll = true;
    };

    switch (key) {
    case Qt::Key_Left:
        if (control) {
            hScroll(LineUp);
        } else if (m_selection.caret.column > 0) {
            m_selection.caret.column = displayLine(m_selection.caret.line).previousColumn(m_selection.caret.column);
            const int column = visualColumn(m_selection.caret.line, m_selection.caret.column);
            if (column <= firstVisibleColumn() && m_horizontalOffset > 0)
                setHorizontalOffset(std::max(0, (column - 3) * m_averageCharWidth));
        }
        return true;
    case Qt::Key_Right:
        if (control) {
            hScroll(LineDown);
        } else {
            m_selection.caret.column = displayLine(m_selection.caret.line).nextColumn(m_selection.caret.column);
            if (visualColumn(m_selection.caret.line, m_selection.caret.column) >= lastVisibleColumn())
                setHorizontalOffset(m_horizontalOffset + 3 * m_averageCharWidth);
        }
        return true;
    case Qt::Key_Up:
        if (control) {
            vScroll(LineUp);
        } else if (m_selection.caret.line > 0) {
            --m_selection.caret.line;
            if (m_selection.caret.line <= m_topLine)
                vScroll(LineUp);
        }
        return true;
    case Qt::Key_Down:
        if (control) {
            vScroll(LineDown);
        } else if (m_selection.caret.line < lines) {
            ++m_selection.caret.line;
            if (m_visibleLines != 0 && m_selection.caret.line >= m_topLine + m_visibleLines)
                vScroll(LineDown);
        }
        return true;
    case Qt::Key_PageUp:
        if (control) {
            toTop();
        } else {
            m_selection.caret.line = std::max(0, m_selection.caret.line - page);
            vScroll(PageUp);
            repaintedAll = true;
        }
        return true;
    case Qt::Key_PageDown:
        if (control) {
            toBottom();
        } else {
            m_selection.caret.line = std::min(lines, m_selection.caret.line + page);
            vScroll(PageDown);
            repaintedAll = true;
        }
        return true;
    case Qt::Key_Home:
        if (control) {
            toTop();
        } else {
            m_selection.caret.column = 0;
            scrollToLeftEdge();
        }
        return true;
    case Qt::Key_End:
        if (control) {
            toBottom();
        } else {
            m_selection.caret.column = lineLength(m_selection.caret.line);
            const int column = visualColumn(m_selection.caret.line, m_selection.caret.column);
            if (column >= lastVisibleColumn())
                setHorizontalOffset((column - 3) * m_averageCharWidth);
        }
        return true;
    default:
        return false;
    }
}

void CShowText::keyPressEvent(QKeyEvent* event)
{
    const int key = event->key();
    // Dialog keys belong to the window around the view.
    if (key == Qt::Key_Escape || key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Tab
        || key == Qt::Key_Backtab || !m_textLoaded) {
        event->ignore();
        return;
    }
    const bool control = event->modifiers() & Qt::ControlModifier;
    const bool shift = event->modifiers() & Qt::ShiftModifier;
    const bool copyKey = control && (key == Qt::Key_C || key == Qt::Key_Insert);
    const bool moveKeys = key == Qt::Key_Left || key == Qt::Key_Right || key == Qt::Key_Up || key == Qt::Key_Down
        || key == Qt::Key_PageUp || key == Qt::Key_PageDown || key == Qt::Key_Home || key == Qt::Key_End;

    bringCaretIntoView();
    bool repaintedAll = false;
    if (moveKeys && !shift && m_selection.shown()) {
        clearSelection();
        repaintedAll = true;
    }

    if (key == Qt::Key_Shift) {
        if (!m_selection.shown()) {
            m_selection.anchor = m_selection.caret;
        }
        m_selection.selecting = true;
    } else if (copyKey) {
        OnCopy();
    } else if (!moveKey(key, control, repaintedAll) && !control && !event->text().isEmpty() && m_selection.committed) {
        // A typed character ends the selection.
        clearSelection();
        repaintedAll = true;
    }

    if (!repaintedAll)
        viewport()->update(
            QRect(0, (m_selection.caret.line - 1 - m_topLine) * m_lineHeight, kKeyBandWidth, 4 * m_lineHeight));
    placeCaret();
    if (m_selection.selecting)
        repaintSelectionArea();
    event->accept();
}

void CShowText::keyReleaseEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Shift && !event->isAutoRepeat() && m_textLoaded && m_selection.selecting)
        m_selection.commit();
    QAbstractScrollArea::keyReleaseEvent(event);
}

// Commands.

void CShowText::OnCopy()
{
    if (!m_textLoaded || !m_selection.committed)
        return;
    const auto [from, to] = m_selection.ordered();
    const std::int64_t start = lineStart(from.line) + std::min(from.column, lineLength(from.line));
    const std::int64_t end = lineStart(to.line) + std::min(to.column, lineLength(to.line));
    if (end - start < 1)
        return;
    const std::string bytes(m_text.get() + start, static_cast<std::size_t>(end - start));
    const QString text = QString::fromStdU16String(platform::decodeLine(bytes, m_config.showASCII() != 0).text);
    if (!writeClipboard(bytes, text))
        dialogs().messageBox(this, kCopyErrorText, MessageButtons::Ok);
}

bool CShowText::writeClipboard(const std::string& bytes, const QString& text)
{
    return m_hooks.clipboard ? m_hooks.clipboard(bytes, text) : systemClipboard(bytes, text);
}

void CShowText::OnMarkAll()
{
    if (!m_textLoaded)
        return;
    m_selection.anchor = {};
    m_selection.caret.line = static_cast<int>(lineCount());
    m_selection.caret.column = static_cast<int>(m_textLength - lineStart(m_selection.caret.line));
    m_selection.committed = true;
    repaintAll();
}

void CShowText::OnChangeFont()
{
    const std::optional<FontDescription> chosen = dialogs().chooseFont(this, m_config.fileViewFont());
    if (chosen && m_config.setFileViewFont(*chosen))
        applyFont();
}

void CShowText::OnChangeColor()
{
    if (m_hooks.changeColor)
        m_hooks.changeColor(kViewTextRole);
    repaintAll();
}

void CShowText::runSearch(const std::string& pattern, const std::string& path)
{
    if (m_hooks.startSearch)
        m_hooks.startSearch(pattern, selectedLineText(), path);
}

void CShowText::OnSearchInFile()
{
    if (!m_textLoaded || m_file == nullptr)
        return;
    runSearch(m_file->fileName(), m_file->directory());
}

void CShowText::OnSearchRemembered(int command)
{
    if (!m_textLoaded)
        return;
    const int entry = command - kSearchRememberedFirst;
    const std::vector<std::string> patterns = firstEntries(m_hooks.patternEntries);
    const std::vector<std::string> paths = firstEntries(m_hooks.pathEntries);
    const auto pattern = static_cast<std::size_t>(entry % kRememberedEntries);
    const auto path = static_cast<std::size_t>(entry / kRememberedEntries);
    if (pattern < patterns.size() && path < paths.size())
        runSearch(patterns[pattern], paths[path]);
}

std::unique_ptr<QMenu> CShowText::createContextMenu()
{
    std::unique_ptr<QMenu> menu = loadPopupMenu(menuResourceFor(kViewMenuGerman, kViewMenuEnglish), 0, this);
    if (!menu)
        return menu;
    enableMenuCommand(menu.get(), kViewCopyCommand, m_textLoaded && m_selection.committed);
    QMenu* searchIn = submenuAt(menu.get(), 1);
    if (searchIn == nullptr)
        return menu;
    if (!m_textLoaded || !m_selection.committed || !m_selection.oneLine()) {
        searchIn->menuAction()->setEnabled(false);
        return menu;
    }
    searchIn->setTitle(QString::fromStdString(lookup(kSearchForText) + menuText(selectedLineText())
                                              + lookup(kSearchForTailText)));
    const QList<QAction*> actions = searchIn->actions();
    insertMenuCommand(searchIn, kSearchInFileCommand, lookup(kActualFileText).c_str(),
                      actions.isEmpty() ? nullptr : actions.first());
    const std::vector<std::string> patterns = firstEntries(m_hooks.patternEntries);
    const std::vector<std::string> paths = firstEntries(m_hooks.pathEntries);
    for (std::size_t path = 0; path < paths.size(); ++path) {
        for (std::size_t pattern = 0; pattern < patterns.size(); ++pattern) {
            const int command = kSearchRememberedFirst + static_cast<int>(path) * kRememberedEntries
                + static_cast<int>(pattern);
            insertMenuCommand(searchIn, command, menuText(paths[path] + " ( " + patterns[pattern] + " )").c_str());
        }
    }
    return menu;
}

void CShowText::contextMenuEvent(QContextMenuEvent* event)
{
    std::unique_ptr<QMenu> menu = createContextMenu();
    if (menu)
        trackPopupMenu(*menu, event->globalPos(), *this);
}

} // namespace quorliner

#pragma once

// The file view of a results window: the whole text of the selected file,
// scrolled so that the selected hit stands in the middle, painted token by
// token with the file's highlighting, the hits marked; a caret, a stream
// selection, copying, and new searches for the selected text. The view
// reads the file itself on a thread of its own, so the window stays
// responsive while a large file loads, and another file can be selected
// meanwhile.

#include "common/CommentRange.h"
#include "filetext/TextLines.h"
#include "fileview/FileViewLoads.h"
#include "fileview/LongLine.h"
#include "fileview/TextSelection.h"
#include "fileview/ViewScroll.h"
#include "framework/CommandTarget.h"

#include <QAbstractScrollArea>
#include <QFont>
#include <QRect>

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

class QMenu;

namespace quorliner {

class CQvConfig;
class DisplayLine;
class FoundFile;
struct SearchHit;
struct FileViewPicture;

// What the view needs of the window around it and of the search dialog.
// Every hook may be left empty.
struct FileViewHooks {
    // Status panes 1 and 2 while a file loads; repaint them at once.
    std::function<void(const std::string& pane1, const std::string& pane2)> statusPanes;
    // The caret moved (0-based column and line): `ShowCaretPosition`.
    std::function<void(int column, int line)> caretPosition;
    // Mark all (1174) and Copy (1171) follow whether a text is loaded.
    std::function<void(bool enabled)> textCommandsEnabled;
    // The text of `file` arrived (or could not be read), or the comments
    // `findComments` looked for are all known. The view has already shown
    // the hit last asked for; the window may now select its first hit row.
    std::function<void(FoundFile& file, bool loaded)> loadFinished;
    // The first entries of the search dialog's pattern box (105) and path
    // box (107), newest first; the view uses up to three of each.
    std::function<std::vector<std::string>()> patternEntries;
    std::function<std::vector<std::string>()> pathEntries;
    // Puts the texts into boxes 105, 106 and 107 and starts a search just
    // as the Start Search button does. Texts are native (UTF-8).
    std::function<void(const std::string& pattern, const std::string& text, const std::string& path)> startSearch;
    // Opens the options sheet on the Colors page with this role preselected.
    std::function<void(int role)> changeColor;
    // The clipboard: the selection's bytes as in the file under text/plain
    // and their decoded text as Unicode text. False when it refuses. Empty:
    // the system clipboard.
    std::function<bool(const std::string& bytes, const QString& text)> clipboard;
    // Opens the shown file in the user's editor at a 1-based line and
    // character column.
    std::function<void(std::int64_t line, std::int64_t column)> openInEditor;
};

class CShowText final : public CommandWidget<QAbstractScrollArea> {
public:
    using ScrollCode = ViewScroll::ScrollCode;
    using enum ViewScroll::ScrollCode;

    explicit CShowText(CQvConfig& config, QWidget* parent = nullptr);
    ~CShowText() override;

    void setHooks(FileViewHooks hooks) { m_hooks = std::move(hooks); }

    // Selecting a row of the file list. A file row is opened in the
    // background and shown as soon as its bytes are there, at the hit last
    // asked for; its line index and block comments follow in steps
    // (progress in the status panes), and the scroll range and colours
    // follow them. A directory row or null clears the text. Any load under
    // way is abandoned.
    void loadFile(FoundFile* file);
    // Call before deleting a record the view may show or be reading (the
    // placeholder row when the first file arrives): the view lets go of it.
    void forgetFile(const FoundFile* file);
    // Highlighting switched on for a text read without the block-comment
    // pass: the pass walks the shown text of `file` in the background, as a
    // load's does, and the view colours the comments as they are found
    // (progress in the status panes, `loadFinished` at the end). Nothing
    // happens while a load is under way (its end asks again), or when
    // `file` is not the one shown, has no rule set or has its comments.
    void findComments(FoundFile& file);
    // Until the line index and the comments are complete.
    bool isLoading() const { return m_loads.loading(); }
    bool textLoaded() const { return m_textLoaded; }
    const char* text() const { return m_text; }
    std::int64_t textLength() const { return m_textLength; }
    const FoundFile* file() const { return m_file; }

    // `WM_SHOW_HIT` (the payload a `FoundFile`, const or not; the parameter
    // the 1-based hit, or -1 for none).
    void showHit(const FoundFile* file, int hit);
    int currentHit() const { return m_currentHit; }
    // What the last `WM_SHOW_HIT` said, and how many arrived.
    const FoundFile* shownFile() const { return m_file; }
    int shownHit() const { return m_currentHit; }
    int showHitCount() const { return m_showHitCount; }

    // Set font: takes the configuration's file view font.
    void SetViewFont() { applyFont(); }
    void applyFont();

    // The scroll bar requests; the position counts lines or pixels.
    void vScroll(ScrollCode code, int position = 0);
    void hScroll(ScrollCode code, int position = 0);
    // The viewport rules for a client area of this size.
    void onSize(int width, int height);

    // Commands (also reachable through `executeCommand`).
    void OnCopy();
    void OnMarkAll();
    void OnChangeFont();
    void OnChangeColor();
    void OnSearchInFile();
    void OnSearchRemembered(int command);
    // At the caret's line and column.
    void OnOpenInEditor();

    // The context menu as it would open now; the commands reach the view
    // through `executeCommand`.
    std::unique_ptr<QMenu> createContextMenu();

    // Where the view stands, for the window around it and for tests.
    int topLine() const { return m_scroll.topLine(); }
    int visibleLines() const { return m_scroll.visibleLines(); }
    int horizontalOffset() const { return m_scroll.horizontalOffset(); }
    int horizontalRange() const { return m_scroll.horizontalRange(); }
    int widestLine() const { return m_scroll.widestLine(); }
    int lineHeight() const { return m_lineHeight; }
    int averageCharWidth() const { return m_averageCharWidth; }
    int caretLine() const { return m_selection.caret.line; }
    int caretColumn() const { return m_selection.caret.column; }
    bool hasSelection() const { return m_selection.committed; }
    const TextSelection& selection() const { return m_selection; }
    QPoint caretPixel() const { return m_caretPixel; }
    std::int64_t lineCount() const;
    std::int64_t lineStart(std::int64_t line) const;
    // Bytes of a line up to its CR or LF.
    int lineLength(std::int64_t line) const;
    // The selected text of a one-line selection (native text), or empty.
    std::string selectedLineText() const;
    // A line as it is shown; empty without a text.
    DisplayLine displayLine(std::int64_t line) const;
    // The file is DOS text (shown as Windows-1252).
    bool dosText() const;
    // Where a position is drawn in the viewport, and the position a point
    // of the viewport stands for; the caret's next column.
    QPoint positionToPixel(TextPosition position) const;
    TextPosition pointToPosition(QPoint point) const;
    int nextColumn(int line, int column) const;

protected:
    const DispatchTable* dispatchTable() const override;

    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    void OnShowHitMessage(Message& message);
    void OnLoadProgress(Message& message);
    void OnLoadDone(Message& message);

    void startLoad(FoundFile& file);
    // Takes what a step of the load found; the first one brings the text.
    void takeStep(FoundFile& file, FileTextStep& step);
    void showBytes(FoundFile& file, std::shared_ptr<const FileBytes> bytes);
    // The comment pass has come this far: below it every comment is known.
    void takeComments(FileTextStep& step);
    void finishLoad(FoundFile& file, FileTextStep& last);
    std::span<const CommentRange> commentRanges() const;
    void dropText();
    void setTextCommandsEnabled(bool enabled);
    void showStatus(const std::string& pane1, const std::string& pane2);
    void readError();

    // Viewport.
    void postSize();
    void revealHit(const SearchHit& hit);
    // Repaints the caret a scroll moved and places it anew, as the result
    // says.
    void followScroll(const ViewScroll::Result& result);
    void setTopLine(int line);
    void setHorizontalOffset(int offset);
    void onVerticalAction(int action);
    void onHorizontalAction(int action);

    // Caret and selection.
    // The marks of a line too long to decode whole; null for a shorter one.
    const LongLine* longLine(int line) const;
    int previousColumn(int line, int column) const;
    void placeCaret();
    void updateCaretArea();
    int lastClickableLine() const;
    void repaintSelectionArea();
    void repaintAll();
    void clearSelection();
    bool moveKey(int key, bool control, bool& repaintedAll);
    void bringCaretIntoView();
    int firstVisibleColumn() const;
    int lastVisibleColumn() const;
    int visualColumn(int line, int column) const;
    // Up, Down and the page keys: the caret goes to `line` at the same
    // character column (past the end: as far past the end).
    void moveCaretToLine(int line);

    // What a paint draws.
    FileViewPicture picture() const;

    void runSearch(const std::string& pattern, const std::string& path);
    bool writeClipboard(const std::string& bytes, const QString& text);

    CQvConfig& m_config;
    FileViewHooks m_hooks;

    QFont m_font;
    int m_averageCharWidth = 8;
    int m_lineHeight = 16;
    int m_columnWidthPastEnd = 2;

    // The loaded text, `m_textLength` + 2 bytes; null while there is none.
    std::shared_ptr<const FileBytes> m_bytes;
    const char* m_text = nullptr;
    std::int64_t m_textLength = 0;
    TextLines m_lines;
    LongLines m_longLines;
    // While the load builds them: the index so far and the line count it
    // has reached, the comments so far (the last one still open while
    // `m_openCommentShown`) and how far the pass has come.
    bool m_indexGrowing = false;
    std::vector<std::int64_t> m_growingIndex;
    std::int64_t m_linesSoFar = 0;
    bool m_commentsGrowing = false;
    std::vector<CommentRange> m_growingComments;
    bool m_openCommentShown = false;
    std::int64_t m_commentsUpTo = 0;
    bool m_textLoaded = false;
    const FoundFile* m_file = nullptr;  // borrowed from the results window
    int m_currentHit = -1;
    int m_showHitCount = 0;

    FileViewLoads m_loads;

    ViewScroll m_scroll;

    QPoint m_caretPixel;
    QRect m_selectionRect;
    TextSelection m_selection;
    // A left press holds the mouse for a drag selection until the button
    // comes up; a double-click holds none.
    bool m_mouseSelecting = false;
    bool m_caretShown = false;
};

} // namespace quorliner

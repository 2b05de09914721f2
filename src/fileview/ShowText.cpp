/*
 * Shows one found file's text in a scrolling view with a caret, a selection and search hits.
 * loadFile starts a background read whose messages go through takeStep, so text, line index and
 * comment ranges grow while the view is already usable, and finishLoad moves the finished index
 * and ranges into the FoundFile. Key and mouse handlers change m_selection and m_scroll, then call
 * placeCaret, which turns the caret into pixels, tells the hooks and invalidates what changed.
 * Painting reads a snapshot made by picture(). Lines are zero-based inside the view and one-based
 * in hits, and a caret column is a byte offset that may lie beyond the line's end.
 */
#include "fileview/ShowText.h"

#include "config/QvConfig.h"
#include "filetext/DisplayLine.h"
#include "filetext/LineIndex.h"
#include "fileview/FileViewIds.h"
#include "fileview/FileViewMenus.h"
#include "fileview/LongLine.h"
#include "fileview/ShownLine.h"
#include "fileview/ShowTextAccessible.h"
#include "fileview/ShowTextPainter.h"
#include "fileview/ViewMetrics.h"
#include "framework/Clipboard.h"
#include "framework/Controls.h"
#include "framework/Dialogs.h"
#include "framework/Fonts.h"
#include "framework/Menus.h"
#include "framework/SystemColors.h"
#include "search/FoundFile.h"

#include <QContextMenuEvent>
#include <QFontInfo>
#include <QFontMetrics>
#include <QFontMetricsF>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>

#include <algorithm>
#include <cmath>
#include <limits>

namespace quorliner {

namespace {

// Beyond this distance below the view a drag scrolls down.
constexpr int kDragScrollMargin = 10;
// The band a key repaints is this wide.
constexpr int kKeyBandWidth = 2048;

// Compares ASCII ranges directly, so the result does not depend on the locale and a negative char
// is harmless. The bytes of a multi-byte UTF-8 character match no range and therefore end a word.
bool isWordCharacter(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
}

// "   5 %": the percentage right-aligned in four characters.
std::string percentText(unsigned percent)
{
    std::string digits = std::to_string(percent);
    // The size test must come before the subtraction, which is unsigned and would wrap for more
    // than four digits. For example, 42 becomes "  42" and the pane reads "  42 %".
    if (digits.size() < 4)
        digits.insert(0, 4 - digits.size(), ' ');
    return digits + " %";
}

} // namespace

// The base class is constructed before the members, so handle() can be called when m_loads is
// given its target for the load messages.
CShowText::CShowText(CQvConfig& config, QWidget* parent)
    : CommandWidget<QAbstractScrollArea>(parent), m_config(config), m_loads(handle()), m_scroll(*this)
{
    setControlId(this, kShowTextId);
    registerFileViewMenus();
    detail::installShowTextAccessible();
    // The sunken client edge.
    setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    setFocusPolicy(Qt::StrongFocus);
    // Qt does not clear the background before a paint with this attribute, so the painter has to
    // cover the whole exposed rectangle itself. In return the text does not flicker.
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    viewport()->setCursor(Qt::IBeamCursor);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // A permanent bar keeps the viewport's height the same when a wide line turns up later, so the
    // number of visible lines does not jump.
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    verticalScrollBar()->setRange(0, 0);
    horizontalScrollBar()->setRange(0, 20);
    horizontalScrollBar()->setPageStep(1);
    // Arrow, page and drag actions arrive here, before the bar takes on its new value. The end of
    // a drag comes separately through sliderReleased below, as ThumbPosition.
    connect(verticalScrollBar(), &QScrollBar::actionTriggered, this, [this](int action) { onVerticalAction(action); });
    connect(horizontalScrollBar(), &QScrollBar::actionTriggered, this,
            [this](int action) { onHorizontalAction(action); });
    connect(verticalScrollBar(), &QScrollBar::sliderReleased, this,
            [this] { vScroll(ThumbPosition, verticalScrollBar()->value()); });
    connect(horizontalScrollBar(), &QScrollBar::sliderReleased, this,
            [this] { hScroll(ThumbPosition, horizontalScrollBar()->value()); });
    // Runs last because it uses the scroll bars, the viewport and m_scroll prepared above. It also
    // gives the line height and character width their first real values, which later code divides
    // by.
    applyFont();
}

CShowText::~CShowText()
{
    // The reading threads end after their current chunk; what they post
    // meanwhile is refused and freed.
    detachHandle();
    m_loads.clear();
}

const DispatchTable* CShowText::dispatchTable() const
{
    // Built once, on the first call, and shared by all views. It can be shared because it holds
    // member function pointers and no state of one view.
    static const auto table = CommandMap<CShowText>()
                                  .command(kViewCopyCommand, &CShowText::OnCopy)
                                  .command(kViewChangeFontCommand, &CShowText::OnChangeFont)
                                  .command(kViewChangeColorCommand, &CShowText::OnChangeColor)
                                  .command(kViewMarkAllCommand, &CShowText::OnMarkAll)
                                  .command(kViewOpenInEditorCommand, &CShowText::OnOpenInEditor)
                                  .command(kSearchInFileCommand, &CShowText::OnSearchInFile)
                                  .commandRange(kSearchRememberedFirst, kSearchRememberedLast,
                                                &CShowText::OnSearchRemembered)
                                  .message(WM_SHOW_HIT, &CShowText::OnShowHitMessage)
                                  .message(kLoadProgressMessage, &CShowText::OnLoadProgress)
                                  .message(kLoadDoneMessage, &CShowText::OnLoadDone);
    return &table;
}

// Takes over the configured font and derives again what depends on it. The widths and the line
// height are held to at least 1 because scrolling, hit testing and key handling divide by them.
void CShowText::applyFont()
{
    m_font = makeFont(m_config.fileViewFont());
    const QFontMetrics metrics(m_font);
    m_averageCharWidth = std::max(1, metrics.averageCharWidth());
    m_lineHeight = std::max(1, lineHeightOf(m_font));
    // This is the width of one column beyond a line's end, where there is no character to measure.
    // With a proportional font it is 2 pixels, so a caret three columns past the end stands 6
    // pixels right of the text. positionToPixel and pointToPosition must use the same value to
    // stay inverse to each other.
    m_columnWidthPastEnd = QFontInfo(m_font).fixedPitch() ? std::max(1, metrics.horizontalAdvance(QLatin1Char(' '))) : 2;
    m_scroll.setMetrics(m_lineHeight, m_averageCharWidth);
    viewport()->setFont(m_font);
    horizontalScrollBar()->setSingleStep(m_averageCharWidth);
    // The stored caret pixel was computed with the old metrics, so it has to be derived anew. The
    // scroll range follows in a queued call, since another line height changes how many lines fit.
    placeCaret();
    postSize();
    viewport()->update();
}

// Loading.

void CShowText::loadFile(FoundFile* file)
{
    // The running load is given up before the text goes, because the growing index and comment
    // lists are about to be emptied and reused.
    m_loads.abandon();
    dropText();
    m_file = file;
    // Hits are numbered from 1, and -1 stands for no hit. The number is kept while the file loads,
    // and showBytes scrolls to it once there is text.
    m_currentHit = file != nullptr && file->hitCount() > 0 ? 1 : -1;
    if (file == nullptr || !file->isFile()) {
        showStatus(" ", " ");
        setTextCommandsEnabled(false);
        showHit(file, -1);
        return;
    }
    startLoad(*file);
}

// Asks the reader only for what the file does not hold yet. A file shown before may already carry
// its line count, index and comment ranges, and then just its bytes are needed.
void CShowText::startLoad(FoundFile& file)
{
    setTextCommandsEnabled(false);
    showStatus(viewText(kLoadingText), " 0 %");

    FileTextRequest request;
    request.path = file.fullPath();
    if (file.lineCountKnown())
        request.knownLineCount = file.lineCount();
    request.buildIndex = file.lineIndex().empty();
    // The comment pass needs highlighting switched on and a highlight set for the file, and it is
    // skipped when its result is already stored.
    if (m_config.useHilighting() != 0 && file.highlightSet() != nullptr && !file.commentScanDone())
        request.commentSet = file.highlightSet();
    // These two flags make takeStep collect the index and the comments. They also make lineCount
    // and commentRanges answer from the growing data instead of the file's.
    m_indexGrowing = request.buildIndex;
    m_commentsGrowing = request.commentSet != nullptr;
    m_loads.start(file, std::move(request));
    viewport()->update();
}

// Runs the comment pass alone, over text that is already shown. It does nothing unless this file
// is the one shown, its text is loaded, no other load is running and the pass is still due.
void CShowText::findComments(FoundFile& file)
{
    if (!m_textLoaded || m_file != &file || m_loads.loading() || m_config.useHilighting() == 0
        || file.highlightSet() == nullptr || file.commentScanDone())
        return;
    showStatus(viewText(kLoadingText), " 0 %");
    FileTextRequest request;
    request.path = file.fullPath();
    request.buildIndex = false;
    request.commentSet = file.highlightSet();
    // Handing over the bytes already held lets the pass work on the very text on screen.
    request.bytes = m_bytes;
    m_commentsGrowing = true;
    // The growing state starts empty, so takeComments does not remove a provisional range left
    // from an earlier pass.
    m_growingComments.clear();
    m_openCommentShown = false;
    m_commentsUpTo = 0;
    m_loads.start(file, std::move(request));
}

void CShowText::OnLoadProgress(Message& message)
{
    FoundFile* file = m_loads.loadingFile();
    std::unique_ptr<FileTextStep> step = m_loads.stepOf(message);
    if (!step || file == nullptr)
        return;
    showStatus(viewText(kLoadingText), percentText(step->percent));
    takeStep(*file, *step);
}

void CShowText::OnLoadDone(Message& message)
{
    auto [file, finished] = m_loads.finish(message);
    if (!finished)
        return;
    FileTextResult& result = *finished;
    // A good status without a file counts as a failure too, since there would be nowhere to store
    // the results.
    const bool loaded = result.status == FileTextResult::Status::Loaded && file != nullptr;
    if (loaded)
        finishLoad(*file, result.last);
    else
        readError();
    // Called last, when the view's own state is settled, so the receiver may safely ask it for
    // something else.
    if (file != nullptr && m_hooks.loadFinished)
        m_hooks.loadFinished(*file, loaded);
}

// Takes in one portion of a load; the closing portion comes here too, from finishLoad. The bytes
// must be handled first, because showBytes connects m_lines to m_growingIndex, which is filled
// next.
void CShowText::takeStep(FoundFile& file, FileTextStep& step)
{
    if (step.bytes)
        showBytes(file, std::move(step.bytes));
    if (m_indexGrowing) {
        // m_lines was given this vector's address in showBytes, so appending in place extends the
        // index without connecting it again.
        m_growingIndex.insert(m_growingIndex.end(), step.starts.begin(), step.starts.end());
        const std::int64_t before = lineCount();
        // The maximum keeps the count from shrinking should a step carry a smaller number.
        m_linesSoFar = std::max(m_linesSoFar, step.lineCount);
        // A count still growing widens the scroll range; the top line stays.
        if (lineCount() != before)
            onSize(viewport()->width(), viewport()->height());
    }
    if (m_commentsGrowing)
        takeComments(step);
}

void CShowText::showBytes(FoundFile& file, std::shared_ptr<const FileBytes> bytes)
{
    // m_text points into this object, so m_bytes has to be held for as long as m_text, m_lines or
    // m_longLines are used.
    m_bytes = std::move(bytes);
    // Cached long lines were measured on the previous text and must not answer for the new one.
    m_longLines.clear();
    m_text = m_bytes->data();
    m_textLength = m_bytes->length();
    m_textLoaded = true;
    m_lines.reset(m_text, m_textLength);
    // The second argument tells m_lines whether the index is complete. A growing one is passed as
    // false, and finishLoad replaces it with the file's own index, passed as true.
    if (m_indexGrowing)
        m_lines.setIndex(&m_growingIndex, false);
    else
        m_lines.setIndex(&file.lineIndex(), true);
    // The hit shown next may have changed while the bytes were being read, since showHit stores
    // m_file and m_currentHit even without text. If another file was named meanwhile, its hit
    // number means nothing here and -1 is passed.
    setTextCommandsEnabled(true);
    // The first screen, at the hit asked for meanwhile.
    showHit(&file, m_file == &file ? m_currentHit : -1);
}

void CShowText::takeComments(FileTextStep& step)
{
    // Lines up to the bottom of the view are coloured anew when the pass
    // had not reached them yet.
    const std::int64_t shownEnd =
        m_lines.lineStart(static_cast<std::int64_t>(m_scroll.topLine()) + viewport()->height() / m_lineHeight + 2);
    const bool shownChanges = m_commentsUpTo <= shownEnd;
    // The last entry is then the provisional range of the previous step. It must go before new
    // ranges are appended, or a comment would be listed twice.
    if (m_openCommentShown)
        m_growingComments.pop_back();
    m_growingComments.insert(m_growingComments.end(), step.comments.begin(), step.comments.end());
    m_commentsUpTo = std::max(m_commentsUpTo, step.commentsUpTo);
    // A comment still open colours what the pass has passed of it.
    m_openCommentShown = step.openComment >= 0 && step.commentsUpTo > step.openComment;
    // The end is inclusive. A comment opened at offset 500 with the pass at 800 is stored as 500
    // to 799, and the next step replaces it by a longer or a finished range.
    if (m_openCommentShown)
        m_growingComments.push_back({step.openComment, step.commentsUpTo - 1});
    if (shownChanges)
        viewport()->update();
}

// Takes the last portion, then moves the collected index and comments into the file, so that
// showing it again needs no new pass.
void CShowText::finishLoad(FoundFile& file, FileTextStep& last)
{
    takeStep(file, last);
    if (m_indexGrowing) {
        // What the file already holds is not overwritten.
        if (file.lineIndex().empty())
            file.lineIndex() = std::move(m_growingIndex);
        if (!file.lineCountKnown())
            file.setLineCount(m_linesSoFar);
        // m_lines must be pointed at the file's index here, because the growing vector has been
        // moved from and is cleared below.
        m_lines.setIndex(&file.lineIndex(), true);
        m_indexGrowing = false;
    }
    if (m_commentsGrowing) {
        // The provisional range served only the display, so it is removed before the list is
        // handed to the file.
        if (m_openCommentShown)
            m_growingComments.pop_back();
        m_openCommentShown = false;
        if (!file.commentScanDone()) {
            file.commentRanges() = std::move(m_growingComments);
            file.setCommentScanDone(true);
        }
        m_commentsGrowing = false;
        viewport()->update();
    }
    m_growingIndex.clear();
    m_growingComments.clear();
    // With m_indexGrowing off, lineCount now gives the file's own count, and the scroll range is
    // fitted to it.
    onSize(viewport()->width(), viewport()->height());
    // The progress is over: the status panes tell the caret's place again.
    placeCaret();
}

// Returns a span that owns nothing. It becomes invalid when the list behind it grows or is moved,
// so it should be used at once and not kept.
std::span<const CommentRange> CShowText::commentRanges() const
{
    if (m_commentsGrowing)
        return m_growingComments;
    if (m_file == nullptr)
        return {};
    return m_file->commentRanges();
}

void CShowText::readError()
{
    dialogs().messageBox(this, viewText(kReadErrorText), MessageButtons::Ok);
    dropText();
    setTextCommandsEnabled(false);
}

// Brings the text state back to empty. Everything that points into the bytes is cleared together
// with them, while m_file, the selection and the scroll position stay as they are.
void CShowText::dropText()
{
    m_bytes.reset();
    m_longLines.clear();
    m_text = nullptr;
    m_textLength = 0;
    m_textLoaded = false;
    m_lines.reset(nullptr, 0);
    m_indexGrowing = false;
    m_growingIndex = {};
    m_linesSoFar = 0;
    m_commentsGrowing = false;
    m_growingComments = {};
    m_openCommentShown = false;
    m_commentsUpTo = 0;
    viewport()->update();
}

// The view keeps plain pointers to files, so this has to be called before a file is destroyed. The
// file shown and the file loading are both tested, because a show-hit message can make them
// differ.
void CShowText::forgetFile(const FoundFile* file)
{
    if (file == nullptr || (file != m_file && file != m_loads.loadingFile()))
        return;
    loadFile(nullptr);
}

void CShowText::setTextCommandsEnabled(bool enabled)
{
    if (m_hooks.textCommandsEnabled)
        m_hooks.textCommandsEnabled(enabled);
}

void CShowText::showStatus(const std::string& pane1, const std::string& pane2)
{
    if (m_hooks.statusPanes)
        m_hooks.statusPanes(pane1, pane2);
}

// Lines.

std::int64_t CShowText::lineCount() const
{
    if (m_file == nullptr)
        return 0;
    // The file's count is used once it is known, even if the index is still growing.
    if (!m_indexGrowing || m_file->lineCountKnown())
        return m_file->lineCount();
    // Counted so far; the shown hit's line is there, however far the
    // count has come.
    const std::optional<SearchHit> hit = m_currentHit > 0 ? m_file->hit(m_currentHit) : std::nullopt;
    return std::max<std::int64_t>(m_linesSoFar, hit && !hit->isReadError() ? hit->line : 0);
}

std::int64_t CShowText::lineStart(std::int64_t line) const
{
    if (m_text == nullptr || m_file == nullptr)
        return 0;
    return m_lines.lineStart(line);
}

int CShowText::lineLength(std::int64_t line) const
{
    if (m_text == nullptr)
        return 0;
    return static_cast<int>(m_lines.lengthAt(lineStart(line)));
}

bool CShowText::dosText() const
{
    return m_config.showASCII() != 0;
}

// Wraps the bytes of one line for measuring and decoding. It is built from a view into m_text and
// is meant for use within a single call.
DisplayLine CShowText::displayLine(std::int64_t line) const
{
    if (m_text == nullptr)
        return DisplayLine({}, false);
    const std::int64_t start = lineStart(line);
    return DisplayLine(std::string_view(m_text + start,
                                        static_cast<std::size_t>(m_lines.lengthAt(start))),
                       m_config.showASCII() != 0);
}

// Showing a hit.

void CShowText::OnShowHitMessage(Message& message)
{
    const FoundFile* file = message.payload<const FoundFile>();
    // The payload is asked for by type, so a message carrying a non-const pointer needs this
    // second attempt.
    if (file == nullptr)
        file = message.payload<FoundFile>();
    ++m_showHitCount;
    showHit(file, static_cast<int>(message.param()));
}

// Makes the file and hit current, places the caret on the hit and scrolls to it. It also works
// before any text is there: the numbers are kept and the exact column follows when showBytes calls
// it again.
void CShowText::showHit(const FoundFile* file, int hit)
{
    m_selection.clear();
    m_file = file;
    m_currentHit = hit;

    const std::optional<SearchHit> shown = file != nullptr && hit > 0 ? file->hit(hit) : std::nullopt;
    // Without a usable hit line the view starts at the top, with the caret at the first column of
    // the first line.
    if (!shown || shown->isReadError() || shown->line < 1) {
        m_scroll.restart(0);
        m_selection.caret = {};
    } else {
        const int height = viewport()->height();
        const int line = static_cast<int>(shown->line - 1);
        // Before the index reaches it, the hit's line is found from its
        // offset.
        if (m_text != nullptr)
            m_lines.setAnchor(line, shown->offset);
        // When the whole text fits, the view stays at the top instead of centring the hit.
        const bool allFit = lineCount() < height / m_lineHeight;
        m_scroll.restart(allFit ? 0 : std::max(0, line - height / (2 * m_lineHeight)));
        m_selection.caret.line = line;
        m_selection.caret.column = shown->startColumn;
        // In a line longer than the hit's stored text the offset tells the
        // real column.
        if (m_text != nullptr) {
            // A line starting at offset 10000 with the hit at 10450 gives column 450. A result
            // outside the line is ignored and the hit's stored column stays. The anchor set above
            // has to come first, since lineStart may depend on it.
            const std::int64_t column = shown->offset - lineStart(line);
            if (column >= 0 && column <= lineLength(line))
                m_selection.caret.column = static_cast<int>(column);
            revealHit(*shown);
        }
    }
    // With anchor and caret equal, the hit starts out with an empty selection.
    m_selection.anchor = m_selection.caret;
    placeCaret();
    postSize();
    viewport()->update();
}

void CShowText::revealHit(const SearchHit& hit)
{
    // A hit far right in a long line is scrolled into view sideways too;
    // the pixels count from the line's start.
    const TextPosition start = m_selection.caret;
    // The hit's length is added to the corrected start column and held to zero or more, so the end
    // cannot lie before the start.
    const int end = start.column + std::max(0, hit.endColumn - hit.startColumn);
    const auto lineX = [this, &start](int column) {
        // positionToPixel subtracts the horizontal offset, and adding it back gives the distance
        // from the line's start. At offset 300, a viewport x of 40 becomes 340.
        return positionToPixel({start.line, column}).x() + m_scroll.horizontalOffset();
    };
    m_scroll.reveal(lineX(start.column), lineX(end), lineX(lineLength(start.line)), viewport()->width());
}

// Viewport.

void CShowText::postSize()
{
    // The queued call runs after the current handler has finished, so it reads the viewport size
    // valid at that moment. Qt drops it if the view is destroyed first.
    QMetaObject::invokeMethod(
        this, [this] { onSize(viewport()->width(), viewport()->height()); }, Qt::QueuedConnection);
}

void CShowText::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    onSize(viewport()->width(), viewport()->height());
}

void CShowText::onSize(int width, int height)
{
    std::int64_t lines = lineCount();
    // While the count still grows, the top line is not held to it: the view
    // stays where the hit put it.
    if (m_indexGrowing && m_file != nullptr && !m_file->lineCountKnown())
        lines = std::max<std::int64_t>(lines, m_scroll.topLine() + height / m_lineHeight + 1);
    m_scroll.fit(width, height, lines, m_text != nullptr);
}

void CShowText::scrollContentsBy(int, int)
{
    // The view scrolls itself in vScroll and hScroll.
}

// Qt has moved the slider but not yet the bar's value when this runs. The view scrolls by its own
// rules, then the slider is set to where the view really ended up, so the bar and the text agree.
void CShowText::onVerticalAction(int action)
{
    QScrollBar* bar = verticalScrollBar();
    vScroll(ViewScroll::codeOf(action), bar->sliderPosition());
    bar->setSliderPosition(std::clamp(m_scroll.topLine(), bar->minimum(), bar->maximum()));
}

// Works like onVerticalAction, but positions are pixels here, not lines.
void CShowText::onHorizontalAction(int action)
{
    QScrollBar* bar = horizontalScrollBar();
    hScroll(ViewScroll::codeOf(action), bar->sliderPosition());
    bar->setSliderPosition(std::clamp(m_scroll.horizontalOffset(), bar->minimum(), bar->maximum()));
}

void CShowText::vScroll(ScrollCode code, int position)
{
    // The count is asked for on each scroll because it can still be growing.
    followScroll(m_scroll.vScroll(code, position, lineCount()));
}

void CShowText::hScroll(ScrollCode code, int position)
{
    followScroll(m_scroll.hScroll(code, position));
}

// Does what has to follow a scroll: nothing if it was refused, otherwise it erases the moved image
// of the caret and brings caret and accessibility up to date.
void CShowText::followScroll(const ViewScroll::Result& result)
{
    if (result.refused)
        return;
    // The caret drawn before the scroll moved with the pixels.
    if (result.dx != 0 || result.dy != 0)
        viewport()->update(QRect(m_caretPixel.x() + result.dx, m_caretPixel.y() + result.dy, 2, m_lineHeight));
    // placeCaret announces the shown text itself, so the other branch has to do it explicitly.
    if (result.placeCaret)
        placeCaret();
    else
        announceShownText(*this);
}

// Uses the same path as dragging the scroll bar, so caret and accessibility follow. Negative lines
// become 0.
void CShowText::setTopLine(int line)
{
    vScroll(ThumbTrack, std::max(0, line));
    viewport()->update();
}

void CShowText::setHorizontalOffset(int offset)
{
    hScroll(ThumbTrack, std::max(0, offset));
}

// Painting.

FileViewPicture CShowText::picture() const
{
    // The snapshot borrows the text, the lines and the comment ranges from this view, so it must
    // not outlive the paint or accessibility call it was made for.
    FileViewPicture shown(m_config);
    shown.font = m_font;
    shown.lineHeight = m_lineHeight;
    // Without loaded text these fields keep their defaults, so the painter is given no pointer to
    // follow.
    if (m_textLoaded) {
        shown.text = m_text;
        shown.textLength = m_textLength;
        shown.lines = &m_lines;
        shown.comments = commentRanges();
        shown.longLines = &m_longLines;
    }
    shown.file = m_file;
    shown.topLine = m_scroll.topLine();
    shown.horizontalOffset = m_scroll.horizontalOffset();
    shown.viewportHeight = viewport()->height();
    shown.currentHit = m_currentHit;
    shown.focus = m_config.useFocus() != 0 && hasFocus();
    if (m_selection.shown())
        shown.selection = m_selection.ordered();
    return shown;
}

void CShowText::paintEvent(QPaintEvent* event)
{
    QPainter painter(viewport());
    const FileViewPicture shown = picture();
    // The painter returns the widest line it met. If the scroll range has to grow for it, that is
    // done in a queued call, because changing a scroll bar inside a paint event could cause layout
    // and painting within it.
    const int widest = ShowTextPainter(shown, painter, event->rect()).paint();
    // The caret is painted after the text so that it lies on top. Its 2 pixel width must match the
    // rectangle in updateCaretArea, or parts of it would remain on screen.
    if (m_caretShown && hasFocus())
        painter.fillRect(QRect(m_caretPixel, QSize(2, m_lineHeight)),
                         toQColor(m_config.roleColor(RoleViewText, RoleForeground)));
    // A wider line than the scroll range: let the horizontal bar reach it
    // without waiting for the next resize or vertical scroll.
    if (m_scroll.noteWidestLine(widest))
        QMetaObject::invokeMethod(
            this, [this] { m_scroll.setUpHorizontalBar(viewport()->width()); }, Qt::QueuedConnection);
}

// Caret.

int CShowText::lastClickableLine() const
{
    // A last line without a line break counts as a line too.
    const std::int64_t lines = lineCount();
    if (m_text != nullptr && lineStart(lines) < m_textLength)
        return static_cast<int>(lines);
    return static_cast<int>(std::max<std::int64_t>(0, lines - 1));
}

// Returns null for lines below kLongLineBytes, and callers then use displayLine. The object
// belongs to m_longLines, which is cleared with the text, so the pointer should not be stored.
const LongLine* CShowText::longLine(int line) const
{
    if (m_text == nullptr)
        return nullptr;
    const std::int64_t start = lineStart(line);
    const std::int64_t length = m_lines.lengthAt(start);
    if (length < kLongLineBytes)
        return nullptr;
    return &m_longLines.of(m_text + start, length, m_config.showASCII() != 0, ViewMetrics::of(m_font));
}

// The step is left to the line itself, because one character may take several bytes and the caret
// must not stop inside it.
int CShowText::nextColumn(int line, int column) const
{
    if (const LongLine* shown = longLine(line))
        return static_cast<int>(shown->nextColumn(column));
    return displayLine(line).nextColumn(column);
}

int CShowText::previousColumn(int line, int column) const
{
    if (const LongLine* shown = longLine(line))
        return static_cast<int>(shown->previousColumn(column));
    return displayLine(line).previousColumn(column);
}

// Gives the top left corner of a position in viewport coordinates, which may be negative or
// outside the view when it is scrolled away. Without text the result is the origin.
QPoint CShowText::positionToPixel(TextPosition position) const
{
    if (m_file == nullptr || !m_file->isFile() || m_text == nullptr)
        return {0, 0};
    qreal x = 0;
    int length = 0;
    if (const LongLine* shown = longLine(position.line)) {
        x = shown->xOf(position.column);
        length = static_cast<int>(shown->length());
    } else {
        const DisplayLine line = displayLine(position.line);
        x = widthTo(ViewMetrics::of(m_font), line, position.column);
        length = line.length();
    }
    // Columns past the end get a fixed width each. In a line of 20 bytes with 8 pixel columns,
    // column 23 lies 24 pixels right of the text's end.
    if (position.column > length)
        x += static_cast<qreal>(position.column - length) * m_columnWidthPastEnd;
    return {static_cast<int>(std::lround(x)) - m_scroll.horizontalOffset(),
            (position.line - m_scroll.topLine()) * m_lineHeight};
}

void CShowText::updateCaretArea()
{
    viewport()->update(QRect(m_caretPixel, QSize(2, m_lineHeight)));
}

// To be called after the caret, the scroll position or the font has changed. It invalidates the
// old rectangle before computing the new one and invalidates that too, so no old caret is left
// behind.
void CShowText::placeCaret()
{
    updateCaretArea();
    m_caretPixel = positionToPixel(m_selection.caret);
    updateCaretArea();
    // Line and column are passed zero-based, and the column is in bytes.
    if (m_textLoaded && m_hooks.caretPosition)
        m_hooks.caretPosition(m_selection.caret.column, m_selection.caret.line);
    announceShownText(*this);
}

// The inverse of positionToPixel: finds the line and byte column under a viewport point. The point
// may lie outside the viewport, as it does while dragging.
TextPosition CShowText::pointToPosition(QPoint point) const
{
    const int x = point.x() + m_scroll.horizontalOffset();
    int line = m_scroll.topLine() + point.y() / m_lineHeight;
    // Holds the line between the first and the last clickable one, so points above or below the
    // text choose the nearest end.
    line = std::max(0, std::min(line, lastClickableLine()));
    if (const LongLine* shown = longLine(line)) {
        // A click right of the text gives a column beyond the line. With a width of 160, x at 184
        // and 8 pixel columns the caret stands 3 columns past the end.
        if (x > shown->width())
            return {line, static_cast<int>(shown->length() + static_cast<std::int64_t>((x - shown->width()) / m_columnWidthPastEnd))};
        return {line, static_cast<int>(shown->columnAt(x))};
    }
    const DisplayLine shown = displayLine(line);
    const ViewMetrics& metrics = ViewMetrics::of(m_font);
    const qreal width = widthTo(metrics, shown, shown.length());
    int column = 0;
    if (x > width)
        column = shown.length() + static_cast<int>((x - width) / m_columnWidthPastEnd);
    else
        column = columnAt(metrics, shown, x);
    return {line, std::max(0, column)};
}

// Converts a byte column into a character column. Past the end each further column counts as one
// character: with 10 bytes holding 8 characters, column 12 gives 8 + 12 - 10 = 10.
int CShowText::visualColumn(int line, int column) const
{
    if (const LongLine* shown = longLine(line)) {
        if (column <= shown->length())
            return static_cast<int>(shown->charOf(column));
        return static_cast<int>(shown->charCount() + column - shown->length());
    }
    const DisplayLine shown = displayLine(line);
    if (column <= shown.length())
        return shown.charAt(column);
    return shown.charCount() + column - shown.length();
}

void CShowText::moveCaretToLine(int line)
{
    // The caret keeps its character column, not its byte column: in a
    // UTF-8 line the same byte may lie inside a character.
    const int character = visualColumn(m_selection.caret.line, m_selection.caret.column);
    // The character column had to be read above, while the caret was still on its old line.
    m_selection.caret.line = line;
    if (const LongLine* longShown = longLine(line)) {
        if (character > longShown->charCount())
            m_selection.caret.column = static_cast<int>(longShown->length() + character - longShown->charCount());
        else
            m_selection.caret.column = static_cast<int>(longShown->columnOfChar(character));
        return;
    }
    const DisplayLine shown = displayLine(line);
    // A target line that is too short puts the caret past its end. Character 10 on a line of 6
    // bytes and 5 characters becomes column 6 + 10 - 5 = 11, so moving on to a longer line finds
    // the same character column again.
    if (character > shown.charCount()) {
        m_selection.caret.column = shown.length() + character - shown.charCount();
        return;
    }
    // The list gives the character number of each byte in rising order, so the lower bound is the
    // first byte of the wanted character. For "aéb" in UTF-8 with numbers 0, 1, 1, 2, character 2
    // is found at byte 3.
    const std::vector<int>& charOfByte = shown.charOfByte();
    m_selection.caret.column =
        static_cast<int>(std::lower_bound(charOfByte.begin(), charOfByte.end(), character) - charOfByte.begin());
}

// Counts in average character widths, so with a proportional font this is an estimate, good enough
// to decide when a key should scroll.
int CShowText::firstVisibleColumn() const
{
    return m_scroll.horizontalOffset() / m_averageCharWidth;
}

// With a page of 800 pixels, an offset of 80 and an average width of 8 this gives 100 + 10 - 1 =
// 109.
int CShowText::lastVisibleColumn() const
{
    return m_scroll.horizontalPage() / m_averageCharWidth + m_scroll.horizontalOffset() / m_averageCharWidth - 1;
}

// Selection.

void CShowText::repaintSelectionArea()
{
    const QPoint anchor = positionToPixel(m_selection.anchor);
    const QPoint caret = positionToPixel(m_selection.caret);
    int left = std::min(anchor.x(), caret.x());
    int right = std::max(anchor.x(), caret.x()) + 2;
    // A selection over several lines reaches the edges of the view, so the full width has to be
    // repainted.
    if (!m_selection.oneLine()) {
        left = 0;
        right = viewport()->width();
    }
    const int top = std::min(anchor.y(), caret.y()) - m_lineHeight;
    const int bottom = std::max(anchor.y(), caret.y()) + 2 * m_lineHeight;
    const QRect area(QPoint(left, top), QPoint(right, bottom));
    // The previous area is included so that a shrinking selection also loses its highlight where
    // it no longer reaches.
    viewport()->update(area.united(m_selectionRect));
    m_selectionRect = area;
}

void CShowText::repaintAll()
{
    viewport()->update();
    // Whatever asks for a whole repaint changed what a reader reads too.
    announceShownText(*this);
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
    // Both ends are held to the line's length, because the caret can stand beyond it. Anchor 5 and
    // caret 40 in a line of 12 bytes give bytes 5 to 12, and two ends past the text give an empty
    // string.
    const int from = std::min({m_selection.anchor.column, m_selection.caret.column, length});
    const int to = std::min(std::max(m_selection.anchor.column, m_selection.caret.column), length);
    const std::string_view bytes(m_text + lineStart(m_selection.caret.line) + from,
                                 static_cast<std::size_t>(to - from));
    return decodedText(bytes, m_config.showASCII() != 0).toStdString();
}

// Focus.

void CShowText::focusInEvent(QFocusEvent* event)
{
    QAbstractScrollArea::focusInEvent(event);
    m_caretShown = true;
    placeCaret();
    // The picture depends on the focus only with this setting; otherwise repainting the caret is
    // enough.
    if (m_config.useFocus() != 0)
        repaintAll();
}

void CShowText::focusOutEvent(QFocusEvent* event)
{
    QAbstractScrollArea::focusOutEvent(event);
    // Cleared before the caret's area is invalidated, so the repaint leaves the caret out.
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
        // The old selection may extend over the whole view, so everything is repainted and its
        // remembered area is forgotten.
        repaintAll();
        m_selectionRect = QRect();
    }
    // A press ends a committed selection; the drag starts a new one.
    m_selection.committed = false;
    const TextPosition position = pointToPosition(event->position().toPoint());
    m_selection.placeAt(position);
    placeCaret();
    setFocus(Qt::MouseFocusReason);
    m_selection.selecting = true;
    // Kept apart from m_selection.selecting, which Shift and a double-click set as well.
    // mouseMoveEvent needs both to be true.
    m_mouseSelecting = true;
}

void CShowText::mouseMoveEvent(QMouseEvent* event)
{
    // Only a drag begun by a single press extends the selection: a
    // double-click's word must survive the hand's jitter before the
    // button comes up.
    if (!m_mouseSelecting || !m_selection.selecting || !(event->buttons() & Qt::LeftButton))
        return;
    const QPoint point = event->position().toPoint();
    const TextPosition position = pointToPosition(point);
    m_selection.caret = position;
    // Each move event outside the view scrolls one line. Above, that begins at once; below, only
    // past the margin, so in a 400 pixel view from y = 411 on.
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
    m_mouseSelecting = false;
    // This also commits the word chosen by a double-click, which leaves selecting set until the
    // button comes up.
    if (m_selection.selecting)
        m_selection.commit();
}

void CShowText::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || !m_textLoaded)
        return;
    // The platform delivers the second press before the double-click; the
    // drag that press began is over.
    m_mouseSelecting = false;
    const TextPosition position = pointToPosition(event->position().toPoint());
    m_selection.caret = position;
    placeCaret();
    setFocus(Qt::MouseFocusReason);
    m_selection.selecting = true;
    const int length = lineLength(m_selection.caret.line);
    // A double-click right of the text finds no word and leaves just the caret there.
    if (m_selection.caret.column < length) {
        const char* line = m_text + lineStart(m_selection.caret.line);
        int first = m_selection.caret.column;
        int last = m_selection.caret.column;
        // Widens in both directions from the clicked byte, with last standing one past the word.
        // In "foo bar_1 x" a double-click at column 6 selects columns 4 to 9.
        if (isWordCharacter(line[m_selection.caret.column])) {
            while (first > 0 && isWordCharacter(line[first - 1]))
                --first;
            while (last < length && isWordCharacter(line[last]))
                ++last;
        }
        m_selection.anchor = {m_selection.caret.line, first};
        m_selection.caret.column = last;
        // On a space or punctuation mark nothing was widened, so selecting is switched off and the
        // button's release commits no empty selection.
        if (m_selection.caret.column <= m_selection.anchor.column)
            m_selection.selecting = false;
    }
    placeCaret();
    repaintSelectionArea();
}

// Keyboard.

void CShowText::bringCaretIntoView()
{
    const int line = m_selection.caret.line;
    const int top = m_scroll.topLine();
    const int visible = m_scroll.visibleLines();
    if (line < top || (visible != 0 && line > top + visible)) {
        m_scroll.jumpTo(std::max(0, line - visible / 2));
        postSize();
        repaintAll();
    }
}

// Carries out one movement key and returns false for other keys. The anchor is left alone, so
// keyPressEvent alone decides whether the selection grows. repaintedAll is set when the whole view
// has been invalidated already.
bool CShowText::moveKey(int key, bool control, bool& repaintedAll)
{
    // Taken once for the whole key, as the limit for Down and Page Down and as the page size when
    // everything fits. Otherwise a page is one line less than the view, so one line stays visible
    // for orientation.
    const int lines = static_cast<int>(lineCount());
    // While everything fits, a page is the whole text.
    const int page = m_scroll.visibleLines() > 0 ? m_scroll.visibleLines() - 1 : lines;
    auto toTop = [&] {
        m_selection.caret.line = 0;
        m_selection.caret.column = 0;
        m_scroll.scrollToLeftEdge();
        setTopLine(0);
        repaintedAll = true;
    };
    auto toBottom = [&] {
        m_selection.caret.line = std::max(0, lines - 1);
        m_selection.caret.column = 0;
        m_scroll.scrollToLeftEdge();
        setTopLine(lines - m_scroll.visibleLines() + 2);
        repaintedAll = true;
    };

    switch (key) {
    case Qt::Key_Left:
        // With Control the arrow keys scroll the view and leave the caret where it is. The next
        // key press brings it back through bringCaretIntoView.
        if (control) {
            hScroll(LineUp);
        } else if (m_selection.caret.column > 0) {
            m_selection.caret.column = previousColumn(m_selection.caret.line, m_selection.caret.column);
            const int column = visualColumn(m_selection.caret.line, m_selection.caret.column);
            // Scrolls so that about three characters stay visible left of the caret. Column 20 at
            // a width of 8 gives an offset of 17 * 8 = 136.
            if (column <= firstVisibleColumn() && m_scroll.horizontalOffset() > 0)
                setHorizontalOffset(std::max(0, (column - 3) * m_averageCharWidth));
        }
        return true;
    case Qt::Key_Right:
        if (control) {
            hScroll(LineDown);
        } else {
            m_selection.caret.column = nextColumn(m_selection.caret.line, m_selection.caret.column);
            if (visualColumn(m_selection.caret.line, m_selection.caret.column) >= lastVisibleColumn())
                setHorizontalOffset(m_scroll.horizontalOffset() + 3 * m_averageCharWidth);
        }
        return true;
    case Qt::Key_Up:
        if (control) {
            vScroll(LineUp);
        } else if (m_selection.caret.line > 0) {
            moveCaretToLine(m_selection.caret.line - 1);
            // Scrolls already when the caret reaches the top line, so a line of context stays
            // above it.
            if (m_selection.caret.line <= m_scroll.topLine())
                vScroll(LineUp);
        }
        return true;
    case Qt::Key_Down:
        if (control) {
            // The caret may reach the line numbered by the count itself, which is where text after
            // the last line break stands.
            vScroll(LineDown);
        } else if (m_selection.caret.line < lines) {
            moveCaretToLine(m_selection.caret.line + 1);
            if (m_scroll.visibleLines() != 0 && m_selection.caret.line >= m_scroll.topLine() + m_scroll.visibleLines())
                vScroll(LineDown);
        }
        return true;
    case Qt::Key_PageUp:
        if (control) {
            toTop();
        } else {
            moveCaretToLine(std::max(0, m_selection.caret.line - page));
            vScroll(PageUp);
            repaintedAll = true;
        }
        return true;
    case Qt::Key_PageDown:
        if (control) {
            toBottom();
        } else {
            moveCaretToLine(std::min(lines, m_selection.caret.line + page));
            vScroll(PageDown);
            repaintedAll = true;
        }
        return true;
    case Qt::Key_Home:
        if (control) {
            toTop();
        } else {
            m_selection.caret.column = 0;
            m_scroll.scrollToLeftEdge();
        }
        return true;
    case Qt::Key_End:
        if (control) {
            toBottom();
        } else {
            // lineLength is the byte column after the last character, while the scroll test below
            // needs the character column.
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

// Runs each key in a fixed order: caret into view, old selection ended, key carried out, repaint,
// and caret placed. The caret comes first because the movement tests compare it with the visible
// lines.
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
    // A movement without Shift ends the shown selection. With Shift it stays, and the moved caret
    // extends it.
    if (moveKeys && !shift && m_selection.shown()) {
        clearSelection();
        repaintedAll = true;
    }

    if (key == Qt::Key_Shift) {
        // Pressing Shift starts a selection at the caret, but one that is already shown keeps its
        // anchor and can be extended.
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

    // The band begins one line above the caret and is four lines high, so after Up or Down it
    // covers both the line left and the line reached.
    if (!repaintedAll)
        viewport()->update(
            QRect(0, (m_selection.caret.line - 1 - m_scroll.topLine()) * m_lineHeight, kKeyBandWidth,
                  4 * m_lineHeight));
    placeCaret();
    if (m_selection.selecting)
        repaintSelectionArea();
    event->accept();
}

void CShowText::keyReleaseEvent(QKeyEvent* event)
{
    // A held key can send releases between its repeats, and these must not commit the selection
    // early.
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
    // The ends are held to their lines' lengths, since columns past the text have no bytes. What
    // lies between is copied as one piece, line breaks included.
    const std::int64_t start = lineStart(from.line) + std::min(from.column, lineLength(from.line));
    const std::int64_t end = lineStart(to.line) + std::min(to.column, lineLength(to.line));
    // An empty selection leaves the clipboard's present content alone.
    if (end - start < 1)
        return;
    // The clipboard receives both the raw bytes and the text decoded from them with the current
    // character setting.
    const std::string bytes(m_text + start, static_cast<std::size_t>(end - start));
    const QString text = decodedText(bytes, m_config.showASCII() != 0);
    if (!writeClipboard(bytes, text))
        dialogs().messageBox(this, kCopyErrorText, MessageButtons::Ok);
}

bool CShowText::writeClipboard(const std::string& bytes, const QString& text)
{
    // A clipboard hook, when set, replaces the system clipboard entirely, and its result decides
    // whether the error is shown.
    return m_hooks.clipboard ? m_hooks.clipboard(bytes, text) : writeClipboardText(bytes, text);
}

void CShowText::OnMarkAll()
{
    if (!m_textLoaded)
        return;
    m_selection.anchor = {};
    m_selection.caret.line = static_cast<int>(lineCount());
    // The caret goes to the very end of the text. If its line starts at offset 4990 of 5000 bytes
    // the column is 10; after a closing line break it is 0.
    m_selection.caret.column = static_cast<int>(m_textLength - lineStart(m_selection.caret.line));
    m_selection.committed = true;
    repaintAll();
}

void CShowText::OnChangeFont()
{
    const std::optional<FontDescription> chosen = dialogs().chooseFont(this, m_config.fileViewFont());
    // Nothing is applied when the dialog was cancelled or the configuration did not accept the
    // font.
    if (chosen && m_config.setFileViewFont(*chosen))
        applyFont();
}

void CShowText::OnChangeColor()
{
    if (m_hooks.changeColor)
        m_hooks.changeColor(kViewTextRole);
    repaintAll();
}

void CShowText::OnOpenInEditor()
{
    if (!m_hooks.openInEditor || m_file == nullptr || !m_file->isFile())
        return;
    // At the caret; without a text, at the hit shown.
    if (m_textLoaded) {
        const int line = m_selection.caret.line;
        // The editor is given a one-based character column. A caret beyond the text is moved back
        // to the line's end first.
        const int column =
            std::min(visualColumn(line, m_selection.caret.column), visualColumn(line, lineLength(line)));
        m_hooks.openInEditor(line + 1, column + 1);
        return;
    }
    const std::optional<SearchHit> hit = m_currentHit > 0 ? m_file->hit(m_currentHit) : std::nullopt;
    m_hooks.openInEditor(hit && hit->line > 0 ? hit->line : 1, 1);
}

void CShowText::runSearch(const std::string& pattern, const std::string& path)
{
    // The selected text is passed along and is empty unless a committed selection lies within one
    // line.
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
    const std::vector<std::string> none;
    // A missing hook counts as an empty list, and if the command then matches no remembered search
    // nothing is started.
    const auto search = rememberedSearch(command, m_hooks.patternEntries ? m_hooks.patternEntries() : none,
                                         m_hooks.pathEntries ? m_hooks.pathEntries() : none);
    if (search)
        runSearch(search->first, search->second);
}

std::unique_ptr<QMenu> CShowText::createContextMenu()
{
    ViewMenuState state;
    state.textLoaded = m_textLoaded;
    state.hasSelection = m_selection.committed;
    state.oneLineSelection = m_selection.oneLine();
    state.canOpenInEditor = m_file != nullptr && m_file->isFile() && static_cast<bool>(m_hooks.openInEditor);
    // The remembered patterns and paths are fetched only for a committed selection within one
    // line; otherwise the menu state keeps its empty lists.
    if (m_textLoaded && m_selection.committed && m_selection.oneLine()) {
        state.selectedText = selectedLineText();
        if (m_hooks.patternEntries)
            state.patterns = m_hooks.patternEntries();
        if (m_hooks.pathEntries)
            state.paths = m_hooks.pathEntries();
    }
    return makeViewContextMenu(state, this);
}

void CShowText::contextMenuEvent(QContextMenuEvent* event)
{
    // The menu is owned here and destroyed when the handler returns.
    std::unique_ptr<QMenu> menu = createContextMenu();
    if (menu)
        trackPopupMenu(*menu, event->globalPos(), *this);
}

} // namespace quorliner

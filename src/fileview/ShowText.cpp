#include "fileview/ShowText.h"

#include "config/QvConfig.h"
#include "filetext/DisplayLine.h"
#include "fileview/FileViewIds.h"
#include "fileview/ShowTextPainter.h"
#include "framework/Controls.h"
#include "framework/Dialogs.h"
#include "framework/Fonts.h"
#include "framework/SystemColors.h"
#include "language/LanguageTable.h"
#include "search/FoundFile.h"

#include <QFontInfo>
#include <QFontMetrics>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>

#include <algorithm>
#include <limits>

namespace quorliner {

namespace {

// Message payloads from the reading thread; the number tells the current
// read from abandoned ones.
struct LoadProgressNote {
    std::uint64_t number = 0;
    unsigned percent = 0;
};

struct LoadDoneNote {
    std::uint64_t number = 0;
    std::unique_ptr<FileTextResult> result;
};

// Above this many lines the end of a thumb drag is not taken: it repeats
// where the tracking already put the view.
constexpr std::int64_t kThumbPositionLineLimit = 65536;

// A scroll bar's action as the request it stands for; the thumb and the
// ends of the bar move to the slider's new position.
CShowText::ScrollCode scrollCodeOf(int action)
{
    switch (action) {
    case QAbstractSlider::SliderSingleStepSub:
        return CShowText::LineUp;
    case QAbstractSlider::SliderSingleStepAdd:
        return CShowText::LineDown;
    case QAbstractSlider::SliderPageStepSub:
        return CShowText::PageUp;
    case QAbstractSlider::SliderPageStepAdd:
        return CShowText::PageDown;
    case QAbstractSlider::SliderMove:
    case QAbstractSlider::SliderToMinimum:
    case QAbstractSlider::SliderToMaximum:
        return CShowText::ThumbTrack;
    default:
        return CShowText::Other;
    }
}

std::string textOf(int item)
{
    const char* text = LookupText(kViewTextGroup, item);
    return text == nullptr ? std::string() : std::string(text);
}

// "   5 %": the percentage right-aligned in four characters.
std::string percentText(unsigned percent)
{
    std::string digits = std::to_string(percent);
    if (digits.size() < 4)
        digits.insert(0, 4 - digits.size(), ' ');
    return digits + " %";
}

} // namespace

CShowText::CShowText(CQvConfig& config, QWidget* parent) : CommandWidget<QAbstractScrollArea>(parent), m_config(config)
{
    setControlId(this, kShowTextId);
    registerFileViewMenus();
    // The sunken client edge.
    setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    setFocusPolicy(Qt::StrongFocus);
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    viewport()->setCursor(Qt::IBeamCursor);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    verticalScrollBar()->setRange(0, 0);
    horizontalScrollBar()->setRange(0, 20);
    horizontalScrollBar()->setPageStep(1);
    connect(verticalScrollBar(), &QScrollBar::actionTriggered, this, [this](int action) { onVerticalAction(action); });
    connect(horizontalScrollBar(), &QScrollBar::actionTriggered, this,
            [this](int action) { onHorizontalAction(action); });
    connect(verticalScrollBar(), &QScrollBar::sliderReleased, this,
            [this] { vScroll(ThumbPosition, verticalScrollBar()->value()); });
    connect(horizontalScrollBar(), &QScrollBar::sliderReleased, this,
            [this] { hScroll(ThumbPosition, horizontalScrollBar()->value()); });
    applyFont();
}

CShowText::~CShowText()
{
    // The reading threads end after their current chunk; what they post
    // meanwhile is refused and freed.
    detachHandle();
    m_load.reset();
    m_abandonedLoads.clear();
}

const DispatchTable* CShowText::dispatchTable() const
{
    static const auto table = CommandMap<CShowText>()
                                  .command(kViewCopyCommand, &CShowText::OnCopy)
                                  .command(kViewChangeFontCommand, &CShowText::OnChangeFont)
                                  .command(kViewChangeColorCommand, &CShowText::OnChangeColor)
                                  .command(kViewMarkAllCommand, &CShowText::OnMarkAll)
                                  .command(kSearchInFileCommand, &CShowText::OnSearchInFile)
                                  .commandRange(kSearchRememberedFirst, kSearchRememberedLast,
                                                &CShowText::OnSearchRemembered)
                                  .message(WM_SHOW_HIT, &CShowText::OnShowHitMessage)
                                  .message(kLoadProgressMessage, &CShowText::OnLoadProgress)
                                  .message(kLoadDoneMessage, &CShowText::OnLoadDone);
    return &table;
}

void CShowText::applyFont()
{
    m_font = makeFont(m_config.fileViewFont());
    const QFontMetrics metrics(m_font);
    m_averageCharWidth = std::max(1, metrics.averageCharWidth());
    m_lineHeight = std::max(1, metrics.height());
    m_columnWidthPastEnd = QFontInfo(m_font).fixedPitch() ? std::max(1, metrics.horizontalAdvance(QLatin1Char(' '))) : 2;
    viewport()->setFont(m_font);
    horizontalScrollBar()->setSingleStep(m_averageCharWidth);
    placeCaret();
    postSize();
    viewport()->update();
}

// Loading.

void CShowText::loadFile(FoundFile* file)
{
    if (m_load) {
        m_load->abort();
        m_abandonedLoads.emplace_back(m_loadNumber, std::move(m_load));
    }
    m_loadingFile = nullptr;
    dropText();
    m_file = file;
    m_currentHit = file != nullptr && file->hitCount() > 0 ? 1 : -1;
    if (file == nullptr || !file->isFile()) {
        showStatus(" ", " ");
        setTextCommandsEnabled(false);
        showHit(file, -1);
        return;
    }
    startLoad(*file);
}

void CShowText::startLoad(FoundFile& file)
{
    setTextCommandsEnabled(false);
    showStatus(textOf(kLoadingText), " 0 %");

    FileTextRequest request;
    request.path = file.fullPath();
    if (file.lineCountKnown())
        request.knownLineCount = file.lineCount();
    request.buildIndex = file.lineIndex().empty();
    if (m_config.useHilighting() != 0 && file.highlightSet() != nullptr && !file.commentScanDone())
        request.commentSet = file.highlightSet();

    const std::uint64_t number = ++m_loadNumber;
    const WindowHandle target = handle();
    auto progress = [target, number](unsigned percent) {
        target.post(Message::owning(kLoadProgressMessage, std::make_unique<LoadProgressNote>(LoadProgressNote{number, percent})));
    };
    auto done = [target, number](std::unique_ptr<FileTextResult> result) {
        auto note = std::make_unique<LoadDoneNote>();
        note->number = number;
        note->result = std::move(result);
        target.post(Message::owning(kLoadDoneMessage, std::move(note)));
    };
    m_loadingFile = &file;
    m_load = std::make_unique<BackgroundFileText>(std::move(request), std::move(progress), std::move(done));
    viewport()->update();
}

void CShowText::OnLoadProgress(Message& message)
{
    const auto* note = message.payload<LoadProgressNote>();
    if (note == nullptr || note->number != m_loadNumber || !m_load)
        return;
    showStatus(textOf(kLoadingText), percentText(note->percent));
}

void CShowText::OnLoadDone(Message& message)
{
    std::unique_ptr<LoadDoneNote> note = message.takePayload<LoadDoneNote>();
    if (!note)
        return;
    if (note->number != m_loadNumber || !m_load) {
        std::erase_if(m_abandonedLoads, [&](const auto& load) { return load.first == note->number; });
        return;
    }
    m_load.reset();  // its thread has posted its last message
    FoundFile* file = m_loadingFile;
    m_loadingFile = nullptr;
    FileTextResult& result = *note->result;
    const bool loaded = result.status == FileTextResult::Status::Loaded && file != nullptr;
    if (loaded) {
        if (result.index && file->lineIndex().empty()) {
            file->lineIndex() = std::move(result.index->starts);
            if (!file->lineCountKnown())
                file->setLineCount(result.index->lineCount);
        }
        if (result.commentRanges && !file->commentScanDone()) {
            file->commentRanges() = std::move(*result.commentRanges);
            file->setCommentScanDone(true);
        }
        m_text = std::move(result.text);
        m_textLength = result.length;
        m_textLoaded = true;
        setTextCommandsEnabled(true);
    } else {
        readError();
    }
    if (file != nullptr) {
        showHit(file, m_file == file ? m_currentHit : -1);
        if (m_hooks.loadFinished)
            m_hooks.loadFinished(*file, loaded);
    }
}

void CShowText::readError()
{
    dialogs().messageBox(this, textOf(kReadErrorText), MessageButtons::Ok);
    dropText();
    setTextCommandsEnabled(false);
}

void CShowText::dropText()
{
    m_text.reset();
    m_textLength = 0;
    m_textLoaded = false;
    viewport()->update();
}

void CShowText::forgetFile(const FoundFile* file)
{
    if (file == nullptr || (file != m_file && file != m_loadingFile))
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
    return m_file == nullptr ? 0 : m_file->lineCount();
}

std::int64_t CShowText::lineStart(std::int64_t line) const
{
    if (m_text == nullptr || m_file == nullptr)
        return 0;
    return lineStartOf(m_file->lineIndex(), m_text.get(), m_textLength, line);
}

int CShowText::lineLength(std::int64_t line) const
{
    if (m_text == nullptr)
        return 0;
    return static_cast<int>(lineLengthAt(m_text.get(), m_textLength, lineStart(line)));
}

DisplayLine CShowText::displayLine(std::int64_t line) const
{
    if (m_text == nullptr)
        return DisplayLine({}, false);
    const std::int64_t start = lineStart(line);
    return DisplayLine(std::string_view(m_text.get() + start,
                                        static_cast<std::size_t>(lineLengthAt(m_text.get(), m_textLength, start))),
                       m_config.showASCII() != 0);
}

// Showing a hit.

void CShowText::OnShowHitMessage(Message& message)
{
    const FoundFile* file = message.payload<const FoundFile>();
    if (file == nullptr)
        file = message.payload<FoundFile>();
    ++m_showHitCount;
    showHit(file, static_cast<int>(message.param()));
}

void CShowText::showHit(const FoundFile* file, int hit)
{
    m_selection.clear();
    m_horizontalRange = 0;
    m_widestLine = 0;
    m_file = file;
    m_currentHit = hit;

    const SearchHit* shown = file != nullptr && hit > 0 ? file->hit(hit) : nullptr;
    if (shown == nullptr || shown->isReadError() || shown->line < 1) {
        m_topLine = 0;
        m_selection.caret = {};
    } else {
        const int height = viewport()->height();
        const int line = static_cast<int>(shown->line - 1);
        if (file->lineCount() < height / m_lineHeight)
            m_topLine = 0;
        else
            m_topLine = std::max(0, line - height / (2 * m_lineHeight));
        m_selection.caret.line = line;
        m_selection.caret.column = shown->startColumn;
        // In a line longer than the hit's stored text the offset tells the
        // real column.
        if (m_text != nullptr) {
            const std::int64_t column = shown->offset - lineStart(line);
            if (column >= 0 && column <= lineLength(line))
                m_selection.caret.column = static_cast<int>(column);
        }
    }
    m_selection.anchor = m_selection.caret;
    placeCaret();
    m_horizontalOffset = 0;
    m_horizontalRange = 0;
    postSize();
    viewport()->update();
}

// Viewport.

void CShowText::postSize()
{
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
    const std::int64_t lines = lineCount();
    if (m_text == nullptr || height >= lines * m_lineHeight) {
        m_topLine = 0;
        m_visibleLines = 0;
    } else {
        m_visibleLines = height / m_lineHeight;
        m_topLine = static_cast<int>(std::min<std::int64_t>(m_topLine, (lines * m_lineHeight - height) / m_lineHeight));
    }
    setUpVerticalBar();
    setUpHorizontalBar(width);
}

void CShowText::setUpVerticalBar()
{
    QScrollBar* bar = verticalScrollBar();
    if (m_visibleLines == 0) {
        bar->setRange(0, 0);
        bar->setPageStep(0);
        return;
    }
    // The platform's scroll bars end one page before their maximum; this
    // one counts lines 0 … line count.
    const std::int64_t maximum = std::max<std::int64_t>(0, lineCount() - m_visibleLines + 1);
    bar->setRange(0, static_cast<int>(std::min<std::int64_t>(maximum, std::numeric_limits<int>::max())));
    bar->setPageStep(m_visibleLines);
    bar->setSingleStep(1);
    bar->setValue(m_topLine);
}

void CShowText::setUpHorizontalBar(int width)
{
    m_horizontalRange = std::max(m_horizontalRange, m_widestLine);
    QScrollBar* bar = horizontalScrollBar();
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

void CShowText::scrollContentsBy(int, int)
{
    // The view scrolls itself in vScroll and hScroll.
}

void CShowText::onVerticalAction(int action)
{
    QScrollBar* bar = verticalScrollBar();
    vScroll(scrollCodeOf(action), bar->sliderPosition());
    bar->setSliderPosition(std::clamp(m_topLine, bar->minimum(), bar->maximum()));
}

void CShowText::onHorizontalAction(int action)
{
    QScrollBar* bar = horizontalScrollBar();
    hScroll(scrollCodeOf(action), bar->sliderPosition());
    bar->setSliderPosition(std::clamp(m_horizontalOffset, bar->minimum(), bar->maximum()));
}

void CShowText::vScroll(ScrollCode code, int position)
{
    const std::int64_t lines = lineCount();
    // With all lines in view there is nothing to scroll.
    if (m_visibleLines == 0 || (code == ThumbPosition && lines > kThumbPositionLineLimit)) {
        placeCaret();
        return;
    }
    std::int64_t step = 0;
    switch (code) {
    case LineUp:
        if (m_topLine <= 0)
            return;
        step = -1;
        break;
    case LineDown:
        if (lines <= m_topLine)
            return;
        step = 1;
        break;
    case PageUp:
        if (m_topLine <= 0)
            return;
        step = -std::min(m_visibleLines - 1, m_topLine);
        break;
    case PageDown:
        if (lines <= m_topLine)
            return;
        step = std::min<std::int64_t>(lines - m_topLine, m_visibleLines - 1);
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
        const QSignalBlocker blocker(verticalScrollBar());
        verticalScrollBar()->setValue(m_topLine);
    }
    const int dy = static_cast<int>(-step * m_lineHeight);
    if (dy != 0) {
        if (std::abs(step) < m_visibleLines + 2)
            viewport()->scroll(0, dy);
        else
            viewport()->update();
        // The caret drawn before the scroll moved with the pixels.
        viewport()->update(QRect(m_caretPixel.x(), m_caretPixel.y() + dy, 2, m_lineHeight));
    }
    if (m_widestLine != m_horizontalRange)
        setUpHorizontalBar(viewport()->width());
    placeCaret();
}

void CShowText::hScroll(ScrollCode code, int position)
{
    if (viewport()->width() >= m_horizontalRange)
        return;
    const int offset = m_horizontalOffset;
    const int range = m_horizontalRange;
    int step = 0;
    switch (code) {
    case LineUp:
        if (offset <= 0)
            return;
        step = -std::min(m_averageCharWidth, offset);
        break;
    case LineDown:
        if (offset >= range)
            return;
        step = std::min(range - offset, m_averageCharWidth);
        break;
    case PageUp:
        if (offset <= 0)
            return;
        step = -std::min(m_horizontalPage, offset);
        break;
    case PageDown:
        if (offset >= range)
            return;
        step = std::min(range - offset, m_horizontalPage);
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
        const QSignalBlocker blocker(horizontalScrollBar());
        horizontalScrollBar()->setValue(m_horizontalOffset);
    }
    if (step != 0) {
        viewport()->scroll(-step, 0);
        viewport()->update(QRect(m_caretPixel.x() - step, m_caretPixel.y(), 2, m_lineHeight));
    }
}

void CShowText::setTopLine(int line)
{
    vScroll(ThumbTrack, std::max(0, line));
    viewport()->update();
}

void CShowText::setHorizontalOffset(int offset)
{
    hScroll(ThumbTrack, std::max(0, offset));
}

void CShowText::scrollToLeftEdge()
{
    if (m_horizontalOffset == 0)
        return;
    m_horizontalOffset = 0;
    const QSignalBlocker blocker(horizontalScrollBar());
    horizontalScrollBar()->setValue(0);
    viewport()->update();
}

// Painting.

FileViewPicture CShowText::picture() const
{
    FileViewPicture shown(m_config);
    shown.font = m_font;
    shown.lineHeight = m_lineHeight;
    if (m_textLoaded) {
        shown.text = m_text.get();
        shown.textLength = m_textLength;
    }
    shown.file = m_file;
    shown.topLine = m_topLine;
    shown.horizontalOffset = m_horizontalOffset;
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
    const int widest = ShowTextPainter(shown, painter, event->rect()).paint();
    if (m_caretShown && hasFocus())
        painter.fillRect(QRect(m_caretPixel, QSize(2, m_lineHeight)),
                         toQColor(m_config.roleColor(RoleViewText, RoleForeground)));
    if (widest > m_widestLine) {
        m_widestLine = widest;
        // A wider line than the scroll range: let the horizontal bar reach
        // it without waiting for the next resize or vertical scroll.
        if (m_widestLine > m_horizontalRange)
            QMetaObject::invokeMethod(
                this, [this] { setUpHorizontalBar(viewport()->width()); }, Qt::QueuedConnection);
    }
}

} // namespace quorliner

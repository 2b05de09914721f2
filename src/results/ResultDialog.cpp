#include "results/ResultDialog.h"

#include "common/NumberText.h"
#include "config/QvConfig.h"
#include "fileview/FileViewIds.h"
#include "fileview/ShowText.h"
#include "framework/Accelerators.h"
#include "framework/Accessibility.h"
#include "framework/DialogTemplate.h"
#include "framework/WindowPlacement.h"
#include "language/LanguageTable.h"
#include "output/OutputCommand.h"
#include "results/DragBars.h"
#include "results/FoundCounts.h"
#include "results/ListFiles.h"
#include "results/ListText.h"
#include "results/OpenInEditor.h"
#include "results/ResultHost.h"
#include "results/ResultIds.h"
#include "results/ResultRegistry.h"
#include "results/RowPainting.h"
#include "results/StatusPanes.h"
#include "search/FreeInBackground.h"
#include "search/FoundFile.h"
#include "search/SearchRequest.h"
#include "search/SearchWorker.h"
#include "widgets/IconButton.h"

#include <QEvent>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeySequence>
#include <QMargins>
#include <QMouseEvent>
#include <QWindowStateChangeEvent>

#include <algorithm>
#include <chrono>
#include <iterator>
#include <utility>
#include <vector>

namespace quorliner {

namespace {

// Found records reach the file list in batches. Each batch the list lays
// out all its rows anew and repaints, and so does the status bar for its
// text: while the search runs, a batch follows the one before after
// `kShowInterval` at the soonest, which a person still sees as a flow. A
// batch ends after `kBatchTime`, checked every `kClockEvery` records, so
// that a flood of records never holds the window up; a backlog is worked
// off in the next turns of the event loop, and so is everything at the end
// of the search.
constexpr auto kShowInterval = std::chrono::milliseconds(40);
constexpr auto kBatchTime = std::chrono::milliseconds(8);
constexpr std::size_t kClockEvery = 64;

// The window's template has no controls, only its size and font; the
// window is not laid out from it, since a template fixes its dialog's size
// and this window is resized freely.
const DialogTemplate kTemplate{200, 555, 367, "Helv", 8, "", {}};

constexpr int kButtonTop = 2;
constexpr int kButtonBottom = 26;
constexpr int kListTop = 29;
constexpr int kPaneNumberWidth = 8;
constexpr int kMaxSavedCaption = 199;

struct ToolButton {
    int id;
    int left;
    int right;
    const char* icon;
    bool disabledIcon;
    bool enabledAtStart;
};

// In the order of their tool tips (texts 1235 …).
constexpr std::array<ToolButton, 6> kToolButtons{{
    {kSaveButton, 5, 28, "tool-save", true, false},
    {kPrintButton, 29, 52, "tool-print", true, false},
    {kMarkAllButton, 62, 85, "tool-markall", true, false},
    {kCopyButton, 86, 109, "tool-copy", true, false},
    {kMaximizeButton, 110, 133, "tool-maximize", false, true},
    {kAbortButton, 143, 166, "tool-abort", true, true},
}};

// The key of each tool button. Copy, maximize and abort have theirs
// already (the copy key, "m", Esc, whose first press stops the search);
// the others get keys of their own that no key of the window takes.
struct ToolKey {
    int button;
    int key;
    Qt::KeyboardModifiers modifiers;
    bool own;
};
const std::array<ToolKey, 6> kToolKeys{{
    {kSaveButton, Qt::Key_S, Qt::ControlModifier, true},
    {kPrintButton, Qt::Key_P, Qt::ControlModifier, true},
    {kMarkAllButton, Qt::Key_A, Qt::ControlModifier, true},
    {kCopyButton, Qt::Key_C, Qt::ControlModifier, false},
    {kMaximizeButton, Qt::Key_M, Qt::NoModifier, false},
    {kAbortButton, Qt::Key_Escape, Qt::NoModifier, false},
}};

QString languageText(int item)
{
    const char* text = LookupText(kCodeTextGroup, item);
    return QString::fromUtf8(text != nullptr ? text : "");
}

// Client rectangles are given by their edges, as the layout tables do. A
// pane squeezed past its opposite edge is simply empty.
QRect edges(int left, int top, int right, int bottom)
{
    return QRect(left, top, std::max(0, right - left), std::max(0, bottom - top));
}

ScreenRect toScreenRect(const QRect& rect)
{
    return {rect.left(), rect.top(), rect.left() + rect.width(), rect.top() + rect.height()};
}

AcceleratorTable acceleratorTable1143()
{
    AcceleratorTable table;
    for (int n = 1; n <= kWindowButtonCount; ++n)
        table.add(Accelerator::typed(static_cast<char16_t>(u'0' + n), kFirstWindowButton + n - 1));
    table.add(Accelerator::typed(u'm', kMaximizeButton));
    table.add(Accelerator::keyCode(Qt::Key_C, Qt::ControlModifier, kCopyKeyCommand));
    table.add(Accelerator::keyCode(Qt::Key_Insert, Qt::ControlModifier, kCopyKeyCommand));
    table.add(Accelerator::keyCode(Qt::Key_Tab, Qt::ControlModifier, kNextWindowCommand));
    table.add(Accelerator::keyCode(Qt::Key_F1, Qt::NoModifier, kHelpKeyCommand));
    table.add(Accelerator::keyCode(Qt::Key_F1, Qt::ShiftModifier, kShiftHelpKeyCommand));
    // The tool buttons a mouse would click.
    for (const ToolKey& tool : kToolKeys) {
        if (tool.own)
            table.add(Accelerator::keyCode(tool.key, tool.modifiers, tool.button));
    }
    return table;
}

// "Save Search Hits (Ctrl+S)": a tool button's text with the key that does
// what it does, in the window's language.
QString toolTipWithKey(int button, const QString& text)
{
    for (const ToolKey& tool : kToolKeys) {
        if (tool.button != button)
            continue;
        const QString control = (tool.modifiers & Qt::ControlModifier) ? languageText(kControlKeyText) : QString();
        return text + QStringLiteral(" (") + control + QKeySequence(tool.key).toString(QKeySequence::PortableText)
               + u')';
    }
    return text;
}

} // namespace

CResultDialog::CResultDialog(ResultHost& host, std::unique_ptr<SearchRequest> request)
    : Dialog(host.hostWindow()), m_host(host), m_request(std::move(request)), m_sink(*this)
{
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint
                   | Qt::WindowCloseButtonHint);
    setModal(false);
    m_flushTimer.setSingleShot(true);
    m_flushTimer.setInterval(0);
    connect(&m_flushTimer, &QTimer::timeout, this, [this] { flushSome(); });
}

CResultDialog::~CResultDialog()
{
    teardown();
    // The panes point at the records: they go first.
    delete m_fileList;
    delete m_hitList;
    delete m_fileView;
    // Millions of hits take a second or more to free: the window is gone
    // at once all the same.
    freeInBackground(std::move(m_records));
}

ResultWindowFactory CResultDialog::factory()
{
    return [](ResultHost& host, std::unique_ptr<SearchRequest> request) -> ResultWindow* {
        return new CResultDialog(host, std::move(request));
    };
}

const DispatchTable* CResultDialog::dispatchTable() const
{
    static const auto table = CommandMap<CResultDialog>()
                                  .message(WM_SEARCH_STATUS, &CResultDialog::OnSearchStatus)
                                  .message(WM_SEARCH_FILE, &CResultDialog::OnSearchFile)
                                  .message(WM_SEARCH_DONE, &CResultDialog::OnSearchDone)
                                  .command(kSaveButton, &CResultDialog::OnSave)
                                  .command(kPrintButton, &CResultDialog::OnPrint)
                                  .command(kCopyButton, &CResultDialog::OnCopy)
                                  .command(kCopyKeyCommand, &CResultDialog::OnCopyKey)
                                  .command(kMarkAllButton, &CResultDialog::OnMarkAll)
                                  .command(kAbortButton, &CResultDialog::OnAbort)
                                  .command(kMaximizeButton, &CResultDialog::OnMaximize)
                                  .commandRange(kFirstWindowButton, kFirstWindowButton + kWindowButtonCount - 1,
                                                &CResultDialog::OnWindowButton)
                                  .command(kNextWindowCommand, &CResultDialog::OnNextWindow);
    return &table;
}

void CResultDialog::createResultWindow()
{
    createWindow();
    show();
}

bool CResultDialog::onInitDialog()
{
    setFont(dialogFont(kTemplate));
    createButtons();
    setAccelerators(acceleratorTable1143());

    CQvConfig& config = m_host.config();
    m_horizontalSplitter = config.horizontalSplitter();
    m_verticalSplitter = config.verticalSplitter();
    // The window picks the cursor on every mouse move over the splitters.
    setMouseTracking(true);
    m_textHeight = QFontMetrics(font()).height();

    createPanes();

    m_placeholder = FoundFile::createPlaceholderRow(LookupText(kCodeTextGroup, kPlaceholderText));
    m_fileList->AddRecord(*m_placeholder);

    startSearch();

    setMinimumSize(kMinimumWidth, kMinimumHeight);
    placeWindow();
    return true;
}

void CResultDialog::placeWindow()
{
    // The stored rectangle is a client rectangle; the cascade and the
    // screen count whole frames. All results windows are decorated alike,
    // and like the search dialog, so an open one's frame, or the dialog's,
    // stands for this one's.
    const ResultRegistry& registry = m_host.registry();
    std::vector<const QWidget*> others;
    for (int position = 1; position <= registry.count(); ++position) {
        const QWidget* other = registry.windowAt(position)->resultWidget();
        if (other != this && other != nullptr && other->isVisible())
            others.push_back(other);
    }
    QWidget* host = m_host.hostWindow();
    const QWidget& model = !others.empty() ? *others.front() : (host != nullptr && host->isVisible() ? *host : *this);
    const QMargins frame = frameMargins(model);

    const ScreenRect stored = m_host.config().resultWindowRect();
    CascadeRequest request;
    request.first = withFrame(edges(stored.left, stored.top, stored.right, stored.bottom), frame);
    request.area = availableAreaFor(request.first);
    if (host != nullptr && host->isVisible())
        request.keepClear = host->frameGeometry();
    request.minimum = withFrame(QRect(0, 0, kMinimumWidth, kMinimumHeight), frame).size();
    request.step = captionHeight(model);
    // Corners as this window's own are computed, from the client
    // rectangles, so that a frame the platform drew differently does not
    // count as another place.
    for (const QWidget* other : others)
        request.taken.push_back(withFrame(other->geometry(), frame).topLeft());
    const QRect place = nextCascadePlace(request);
    request.taken.clear();
    setGeometry(withoutFrame(place, frame));
    if (place != nextCascadePlace(request))
        m_cascadedPlace = geometry();
}

void CResultDialog::createButtons()
{
    const std::string iconDirectory = m_host.config().programDirectory() + "icons/";
    auto icon = [&iconDirectory](const std::string& name) {
        return CIconButton::loadIcon(QString::fromStdString(iconDirectory + name + ".svg"));
    };

    for (std::size_t i = 0; i < kToolButtons.size(); ++i) {
        const ToolButton& tool = kToolButtons[i];
        auto* button = new CIconButton(this);
        button->setGeometry(edges(tool.left, kButtonTop, tool.right, kButtonBottom));
        button->setIcons(icon(tool.icon), tool.disabledIcon ? icon(std::string(tool.icon) + "-disabled") : QIcon());
        button->setEnabled(tool.enabledAtStart);
        button->setToolTip(toolTipWithKey(tool.id, languageText(kFirstToolTipText + static_cast<int>(i))));
        nameByToolTip(button);
        addControl(button, tool.id);
        m_toolButtons[i] = button;
        if (tool.id == kMaximizeButton)
            button->setPressedSource([this] { return m_fileViewMaximized; });
    }

    for (int k = 0; k < kWindowButtonCount; ++k) {
        auto* button = new CIconButton(this);
        button->setGeometry(edges(176 + 24 * k, kButtonTop, 199 + 24 * k, kButtonBottom));
        const std::string name = "window-" + std::to_string(k + 1);
        button->setIcons(icon(name), icon(name + "-disabled"));
        button->setEnabled(false);
        button->setPressedSource([this, k] { return m_host.registry().activeFlag(k + 1) != 0; });
        // Named by its window's title, while it has one.
        nameByToolTip(button, languageText(kWindowNameText) + QString::number(k + 1));
        addControl(button, kFirstWindowButton + k);
        m_windowButtons[static_cast<std::size_t>(k)] = button;
    }
}

void CResultDialog::createPanes()
{
    CQvConfig& config = m_host.config();

    m_fileView = new CShowText(config, this);
    setControlId(m_fileView, kFileViewId);
    setFileViewHooks();

    m_statusBar = new StatusPanes(this);
    setControlId(m_statusBar, kStatusBarId);

    m_fileList = new CListFiles(config, this);
    setControlId(m_fileList, kFileListId);
    m_fileList->setGeometry(edges(0, 30, 100, 100));
    m_hitList = new CListText(config, this);
    setControlId(m_hitList, kHitListId);
    m_hitList->setGeometry(edges(110, 30, 200, 100));

    m_dragBars = new DragBars(this);
    nameParts();

    auto colors = [this](int role) { openColorOptions(role); };
    m_fileList->setColorHandler(colors);
    m_hitList->setColorHandler(colors);
    m_hitList->setFontChangedHandler([this] { m_host.applySettings(); });

    connect(m_fileList->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this](const QItemSelection& selected) {
                if (!selected.isEmpty())
                    onFileSelected(selected.indexes().first().row());
            });
    connect(m_fileList->header(), &QHeaderView::sectionClicked, this,
            [this](int column) { m_fileList->SortBy(kSortByName + column); });
    connect(m_hitList->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this](const QItemSelection& selected) {
                if (!selected.isEmpty() && m_hitList->rowCount() > 0)
                    onHitSelected(selected.indexes().first().row());
            });
    // Double-click and Enter open the file in the editor.
    connect(m_fileList, &QAbstractItemView::activated, this,
            [this](const QModelIndex& index) { openRow(kFileListId, kOpenInEditorCommand, index.row()); });
    connect(m_hitList, &QAbstractItemView::activated, this,
            [this](const QModelIndex& index) { openRow(kHitListId, kOpenInEditorCommand, index.row()); });
    m_fileList->setRowOpening({[this](int command, int row) { return canOpenRow(kFileListId, command, row); },
                               [this](int command, int row) { openRow(kFileListId, command, row); }});
    m_hitList->setRowOpening({[this](int command, int row) { return canOpenRow(kHitListId, command, row); },
                              [this](int command, int row) { openRow(kHitListId, command, row); }});
}

const FoundFile* CResultDialog::rowFile(int list, int row) const
{
    if (list == kFileListId) {
        const FoundFile* record = m_fileList->recordAt(row);
        // The placeholder names no directory.
        return record != nullptr && record != m_placeholder.get() ? record : nullptr;
    }
    const FoundFile* file = m_hitList->currentFile();
    return file != nullptr && file->hit(row + 1) ? file : nullptr;
}

bool CResultDialog::canOpenRow(int list, int command, int row) const
{
    const FoundFile* record = rowFile(list, row);
    return record != nullptr && (command == kOpenFolderCommand || record->isFile());
}

void CResultDialog::openRow(int list, int command, int row)
{
    if (!canOpenRow(list, command, row))
        return;
    const FoundFile& record = *rowFile(list, row);
    if (command == kOpenFolderCommand) {
        openFolder(this, record.isFile() ? record.directory() : record.fullPath());
        return;
    }
    const bool dosText = m_request->oemText();
    openInEditor(this, m_host.config(),
                 list == kFileListId ? fileTarget(record, dosText) : hitTarget(record, *record.hit(row + 1), dosText));
}

void CResultDialog::setFileViewHooks()
{
    FileViewHooks hooks;
    hooks.statusPanes = [this](const std::string& pane1, const std::string& pane2) { showLoadStatus(pane1, pane2); };
    hooks.caretPosition = [this](int column, int line) { ShowCaretPosition(column, line); };
    hooks.textCommandsEnabled = [this](bool enabled) {
        enableButton(kMarkAllButton, enabled);
        enableButton(kCopyButton, enabled);
    };
    hooks.loadFinished = [this](FoundFile& file, bool) { onFileLoaded(file); };
    hooks.patternEntries = [this] { return m_host.historyEntries(ResultHost::History::Patterns); };
    hooks.pathEntries = [this] { return m_host.historyEntries(ResultHost::History::Paths); };
    hooks.startSearch = [this](const std::string& pattern, const std::string& text, const std::string& path) {
        m_host.startPathSearch(pattern, text, path);
    };
    hooks.changeColor = [this](int role) { openColorOptions(role); };
    hooks.openInEditor = [this](std::int64_t line, std::int64_t column) {
        if (const FoundFile* file = m_fileView->file(); file != nullptr && file->isFile())
            openInEditor(this, m_host.config(), {file->fullPath(), line, column});
    };
    m_fileView->setHooks(std::move(hooks));
}

void CResultDialog::showLoadStatus(const std::string& pane1, const std::string& pane2)
{
    m_statusBar->setPaneText(1, nativeDisplayText(pane1));
    m_statusBar->setPaneText(2, nativeDisplayText(pane2));
    // The progress of a long read is seen while it runs.
    m_statusBar->repaint();
}

void CResultDialog::startSearch()
{
    CQvConfig& config = m_host.config();
    m_worker = std::make_unique<SearchWorker>();
    m_worker->start(*m_request, m_sink, config.priority(), &config.dateFormatSetting());
}

bool CResultDialog::searchRunning() const
{
    return m_worker && !m_worker->waitForEnd(std::chrono::milliseconds(1));
}

void CResultDialog::stopSearch()
{
    if (m_worker)
        m_worker->stopSearch();
}

void CResultDialog::onCancel()
{
    // The first close of a running search only stops it.
    if (searchRunning()) {
        stopSearch();
        return;
    }
    closeResultWindow();
}

void CResultDialog::closeResultWindow()
{
    teardown();
    destroyWindow();
}

void CResultDialog::teardown()
{
    if (m_tornDown)
        return;
    m_tornDown = true;
    m_flushTimer.stop();
    // Stops a running search without a notification: nothing is shown any
    // more.
    m_worker.reset();
    freeInBackground(std::exchange(m_pendingRecords, {}));
    freeInBackground(m_sink.takeRecords());
    m_pendingStatus.reset();

    if (isCreated()) {
        // All results windows share these settings: the one closed last wins,
        // but for the rectangle only a window where the user put it counts,
        // so that the cascade does not creep from one session to the next.
        CQvConfig& config = m_host.config();
        if (m_cascadedPlace != normalGeometry())
            config.setResultWindowRect(toScreenRect(normalGeometry()));
        config.setHorizontalSplitter(m_horizontalSplitter);
        config.setVerticalSplitter(m_verticalSplitter);
        m_fileList->saveColumnWidths();
        m_hitList->saveColumnWidths();
        // The view lets go of its file and abandons a read under way
        // before the lists and records go; nothing it does reaches this
        // window any more.
        m_fileView->loadFile(nullptr);
        m_fileView->setHooks({});
        m_hitList->FillHits(nullptr);
        m_fileList->clearRows();
    }

    ResultRegistry& registry = m_host.registry();
    if (registry.positionOf(this) <= registry.count()) {
        registry.unregisterWindow(this);
        registry.refreshWindowButtons(true);
    }
}

void CResultDialog::nameParts()
{
    m_fileList->setAccessibleName(languageText(kFoundFilesText));
    m_hitList->setAccessibleName(languageText(kSearchHitsText));
    m_fileView->setAccessibleName(languageText(kFileViewNameText));
    setAccessibleRole(m_statusBar, QAccessible::StatusBar);
    m_statusBar->setAccessibleName(languageText(kStatusBarText));
    // Tab goes from pane to pane as they stand; the buttons take no focus,
    // their keys reach them.
    setTabOrder(m_fileList, m_hitList);
    setTabOrder(m_hitList, m_fileView);
    frameFocusedPane({m_fileList, m_hitList, m_fileView});
}

int CResultDialog::position() const
{
    const ResultRegistry& registry = m_host.registry();
    const int position = registry.positionOf(this);
    return position <= registry.count() ? position : 0;
}

CIconButton* CResultDialog::button(int id) const
{
    return control<CIconButton>(id);
}

void CResultDialog::enableButton(int id, bool enable)
{
    if (CIconButton* target = button(id))
        target->setEnabled(enable);
}

void CResultDialog::UpdateWindowButtons(bool withTips)
{
    if (!isCreated())
        return;
    const ResultRegistry& registry = m_host.registry();
    for (int k = 1; k <= kWindowButtonCount; ++k) {
        CIconButton* windowButton = m_windowButtons[static_cast<std::size_t>(k - 1)];
        windowButton->setEnabled(k <= registry.count());
        windowButton->update();
        if (withTips)
            windowButton->setToolTip(k <= registry.count() ? QString::fromStdString(registry.titleAt(k)) : QString());
    }
}

void CResultDialog::ApplySettings()
{
    if (!isCreated())
        return;
    // Dates are texts made when a file was found: a new date format shows
    // in the rows only when they are made again. Every record found so far
    // gets them, a batch now and the rest in the turns that follow, as
    // records are added; those found from now on are made in it.
    takeFoundRecords();
    m_redateFormat = m_host.config().dateFormat();
    m_redated = 0;
    m_redateEnd = m_records.size() + m_pendingRecords.size();
    if (redateSome(Clock::now() + kBatchTime) || !m_pendingRecords.empty())
        scheduleFlush(true);
    scanShownFileForComments();
    m_fileList->SetListFont();
    m_hitList->SetListFont();
    m_fileView->SetViewFont();
    update();
}

void CResultDialog::scanShownFileForComments()
{
    // A file loaded while highlighting was off had no block-comment pass;
    // its text is at hand, so the view walks it for them in the background.
    if (FoundFile* shown = m_fileList->recordAt(m_fileList->selectedRow()))
        m_fileView->findComments(*shown);
}

void CResultDialog::ShowCaretPosition(std::int64_t column, std::int64_t line)
{
    m_statusBar->setPaneText(1, languageText(kRowText)
                                    + QString::fromStdString(formatNumberField(line + 1LL, kPaneNumberWidth)));
    m_statusBar->setPaneText(2, languageText(kColumnText)
                                    + QString::fromStdString(formatNumberField(column + 1LL, kPaneNumberWidth)));
}

// Worker notifications --------------------------------------------------

void CResultDialog::OnSearchStatus(Message& message)
{
    std::unique_ptr<std::string> text = message.takePayload<std::string>();
    if (!text)
        return;
    // Only the latest text is shown: a fast search may report far more
    // paths than the screen can follow. Until it is shown, the worker puts
    // each new text in its place instead of posting another.
    if (m_pendingStatus)
        m_sink.statusArrived(m_pendingStatus.get());
    m_pendingStatus = std::move(text);
    scheduleFlush();
}

void CResultDialog::OnSearchFile(Message&)
{
    // The records are taken with the next batch; until then the worker
    // adds to them without telling again.
    scheduleFlush();
}

void CResultDialog::takeFoundRecords()
{
    std::vector<std::unique_ptr<FoundFile>> found = m_sink.takeRecords();
    if (found.empty())
        return;
    if (!m_firstFileSeen) {
        m_firstFileSeen = true;
        removePlaceholder();
    }
    if (m_pendingRecords.empty())
        m_pendingRecords = std::move(found);
    else
        m_pendingRecords.insert(m_pendingRecords.end(), std::make_move_iterator(found.begin()),
                                std::make_move_iterator(found.end()));
}

void CResultDialog::OnSearchDone(Message&)
{
    // Every record found before the end comes before it, from now on
    // without a pause. A status text from before the end counts nothing:
    // it is shown as it is, the last one follows.
    takeFoundRecords();
    showPendingStatus();
    m_searchEnded = true;
    if (!m_pendingRecords.empty())
        scheduleFlush();
    if (m_captionSaved) {
        setWindowTitle(m_savedCaption);
        m_captionSaved = false;
        m_savedCaption.clear();
    }
    enableButton(kSaveButton, true);
    enableButton(kPrintButton, true);
    enableButton(kAbortButton, false);
}

void CResultDialog::scheduleFlush(bool backlog)
{
    const auto pause = std::chrono::ceil<std::chrono::milliseconds>(m_lastBatch + kShowInterval - Clock::now());
    const auto interval = backlog || m_searchEnded ? std::chrono::milliseconds(0)
                                                   : std::max(pause, std::chrono::milliseconds(0));
    // A timer set for later is brought forward, never put off.
    if (m_flushTimer.isActive() && m_flushTimer.remainingTime() <= interval.count())
        return;
    m_flushTimer.start(interval);
}

void CResultDialog::flushNotifications()
{
    if (m_tornDown)
        return;
    takeFoundRecords();
    addPendingRecords(Clock::time_point::max());
    redateSome(Clock::time_point::max());
    showPendingStatus();
}

void CResultDialog::flushSome()
{
    if (m_tornDown)
        return;
    m_lastBatch = Clock::now();
    // The records found before the status text come before it.
    takeFoundRecords();
    addPendingRecords(m_lastBatch + kBatchTime);
    const bool moreDates = redateSome(m_lastBatch + kBatchTime);
    if (!m_pendingRecords.empty() || moreDates)
        scheduleFlush(true);
    if (m_pendingRecords.empty())
        showPendingStatus();
}

bool CResultDialog::redateSome(Clock::time_point deadline)
{
    if (m_redated >= m_redateEnd)
        return false;
    // The records shown and those still to be shown, in the order found:
    // records only move from the front of the second to the end of the
    // first, so a position in both together stays the same record.
    for (std::size_t count = 0; m_redated < m_redateEnd; ++m_redated, ++count) {
        if (count % kClockEvery == kClockEvery - 1 && Clock::now() >= deadline)
            break;
        FoundFile& record = m_redated < m_records.size() ? *m_records[m_redated]
                                                         : *m_pendingRecords[m_redated - m_records.size()];
        if (record.hasDates())
            record.setDates(record.lastWriteTime(), record.lastAccessTime(), record.creationTime(), m_redateFormat);
    }
    m_fileList->viewport()->update();
    return m_redated < m_redateEnd;
}

void CResultDialog::showPendingStatus()
{
    // After the records: the last text of a search counts them.
    if (m_pendingStatus) {
        const std::unique_ptr<std::string> text = std::move(m_pendingStatus);
        m_sink.statusArrived(text.get());
        showStatusText(*text);
    }
}

void CResultDialog::addPendingRecords(Clock::time_point deadline)
{
    if (m_pendingRecords.empty())
        return;

    const CQvConfig& config = m_host.config();
    std::vector<FoundFile*> batch;
    bool anyFile = false;
    std::size_t count = 0;
    for (; count < m_pendingRecords.size(); ++count) {
        if (count % kClockEvery == kClockEvery - 1 && Clock::now() >= deadline)
            break;
        std::unique_ptr<FoundFile>& record = m_pendingRecords[count];
        if (record->isFile()) {
            record->setHighlightSet(config.FindHighlightSet(record->fileName()));
            anyFile = true;
            ++m_foundFiles;
            // A read error ends the search of a file: its marker is the
            // last hit, and a file with millions of hits is counted at once.
            const std::optional<SearchHit> last = record->hit(record->hitCount());
            m_foundHits += record->hitCount() - (last && last->isReadError() ? 1 : 0);
        }
        batch.push_back(record.get());
        m_records.push_back(std::move(record));
    }
    m_pendingRecords.erase(m_pendingRecords.begin(), m_pendingRecords.begin() + static_cast<std::ptrdiff_t>(count));
    m_fileList->AddRecords(batch);
    // The first file found is shown at once: row 1, below its directory.
    if (anyFile && m_fileList->selectedRow() < 0)
        m_fileList->selectRow(1);
}

void CResultDialog::showStatusText(const std::string& text)
{
    // The search's last text (its time, or that it was aborted) comes after
    // its end and tells what it found.
    QString shown = nativeDisplayText(text);
    if (m_searchEnded)
        shown += foundCountsText(m_foundFiles, m_foundHits);
    if (m_host.showStatusInCaption(shown))
        return;
    if (isMinimized())
        setWindowTitle(shown);
    else
        m_statusBar->setPaneText(0, shown);
}

void CResultDialog::removePlaceholder()
{
    m_fileView->forgetFile(m_placeholder.get());
    if (m_hitList->currentFile() == m_placeholder.get())
        m_hitList->FillHits(nullptr);
    m_fileList->clearRows();
    m_placeholder.reset();
}

// Selections --------------------------------------------------------------

void CResultDialog::onFileSelected(int row)
{
    FoundFile* record = m_fileList->recordAt(row);
    if (record == nullptr)
        return;
    m_hitList->FillHits(record);
    // A file is read in the background; a directory row clears the view and
    // panes 1 and 2. The view keeps mark all and copy in step with its text.
    m_fileView->loadFile(record);
    if (record->isFile() && m_hitList->rowCount() > 0)
        m_hitList->selectRow(0);
    m_fileView->sendMessage(
        Message::borrowing<const FoundFile>(WM_SHOW_HIT, record, record->hitCount() > 0 ? 1 : -1));
    update();
    m_hitList->viewport()->update();
}

void CResultDialog::onFileLoaded(FoundFile& file)
{
    // Highlighting switched on while the file was read without the pass.
    scanShownFileForComments();
    // The read found the file's block comments: the hit list colours them
    // from now on.
    if (m_hitList->currentFile() == &file)
        m_hitList->viewport()->update();
}

void CResultDialog::onHitSelected(int row)
{
    const FoundFile* file = m_hitList->currentFile();
    const std::optional<SearchHit> hit = file != nullptr ? file->hit(row + 1) : std::nullopt;
    if (!hit)
        return;
    ShowCaretPosition(hit->lineColumn, hit->line - 1);
    // While the file is still read, the view keeps the hit for its text.
    if (m_fileView->textLoaded() || m_fileView->isLoading())
        m_fileView->sendMessage(Message::borrowing<const FoundFile>(WM_SHOW_HIT, file, row + 1));
}

// Commands ----------------------------------------------------------------

void CResultDialog::OnSave()
{
    runOutput(false);
}

void CResultDialog::OnPrint()
{
    runOutput(true);
}

void CResultDialog::runOutput(bool toPrinter)
{
    // Save is there from the end of the search on, the last batches may
    // still be on their way: the report holds every record.
    flushNotifications();
    std::vector<const FoundFile*> rows;
    rows.reserve(static_cast<std::size_t>(m_fileList->rowCount()));
    for (int row = 0; row < m_fileList->rowCount(); ++row)
        rows.push_back(m_fileList->recordAt(row));
    const CQvConfig& config = m_host.config();
    const ResultsForOutput results{
        .header = {m_request->pathText(), m_request->patternText(), m_request->searchText()},
        .rows = rows,
        .listFont = config.fileListFont(),
        .dosText = config.showASCII() != 0,
    };
    runOutputDialog(this, results, toPrinter);
}

void CResultDialog::OnCopy()
{
    m_fileView->OnCopy();
}

void CResultDialog::OnCopyKey()
{
    // The pane with the focus: a list copies its selected row, the view its
    // selection. The window's own focus child counts also while another
    // window is active.
    const QWidget* focused = focusWidget();
    for (CReportList* list : {static_cast<CReportList*>(m_fileList), static_cast<CReportList*>(m_hitList)}) {
        if (focused != nullptr && (focused == list || list->isAncestorOf(focused))) {
            list->copyText(list->selectedRowText());
            return;
        }
    }
    m_fileView->OnCopy();
}

void CResultDialog::OnMarkAll()
{
    m_fileView->OnMarkAll();
}

void CResultDialog::OnMaximize()
{
    m_fileViewMaximized = !m_fileViewMaximized;
    if (CIconButton* maximize = button(kMaximizeButton))
        maximize->update();
    LayoutPanes(SizeType::Restored, width(), height());
}

void CResultDialog::bringToFront(QWidget* window)
{
    if (window == nullptr)
        return;
    window->show();
    window->raise();
    window->activateWindow();
}

void CResultDialog::OnWindowButton(int command)
{
    const int n = command - (kFirstWindowButton - 1);
    const ResultRegistry& registry = m_host.registry();
    if (n > registry.count())
        return;
    bringToFront(registry.windowAt(n)->resultWidget());
}

void CResultDialog::OnNextWindow()
{
    const ResultRegistry& registry = m_host.registry();
    const int k = position();
    if (k > 0 && k < registry.count())
        bringToFront(registry.windowAt(k + 1)->resultWidget());
    else
        bringToFront(m_host.hostWindow());
}

void CResultDialog::openColorOptions(int role)
{
    m_host.openOptions(this, kColorsPage, role);
}

// Layout and splitters ----------------------------------------------------

CResultDialog::SizeType CResultDialog::currentSizeType() const
{
    if (isMinimized())
        return SizeType::Minimized;
    return isMaximized() ? SizeType::Maximized : SizeType::Restored;
}

void CResultDialog::resizeEvent(QResizeEvent* event)
{
    Dialog::resizeEvent(event);
    if (isCreated())
        LayoutPanes(currentSizeType(), width(), height());
}

void CResultDialog::changeEvent(QEvent* event)
{
    Dialog::changeEvent(event);
    if (!isCreated() || m_tornDown)
        return;
    if (event->type() == QEvent::WindowStateChange) {
        const auto* change = static_cast<QWindowStateChangeEvent*>(event);
        if (isMinimized())
            LayoutPanes(SizeType::Minimized, width(), height());
        else if (change->oldState() & Qt::WindowMinimized)
            LayoutPanes(currentSizeType(), width(), height());
    } else if (event->type() == QEvent::ActivationChange) {
        const int k = position();
        if (k == 0)
            return;
        m_host.registry().setActiveFlag(k, isActiveWindow() ? 1 : 0);
        m_host.registry().refreshWindowButtons(false);
    }
}

void CResultDialog::LayoutPanes(SizeType type, int width, int height)
{
    if (type == SizeType::Minimized) {
        // Later size messages while minimized find the status text in the
        // caption; the summary saved first is the one to restore.
        if (!m_captionSaved) {
            m_savedCaption = windowTitle().left(kMaxSavedCaption);
            m_captionSaved = true;
        }
        return;
    }
    if (type == SizeType::Restored && m_captionSaved) {
        setWindowTitle(m_savedCaption);
        m_captionSaved = false;
        m_savedCaption.clear();
    }

    const int c = m_textHeight;
    const int v = m_verticalSplitter;
    const int s = m_horizontalSplitter;
    const int bottom = height - c - 10;
    if (m_fileViewMaximized) {
        m_fileList->setGeometry(edges(5, kListTop, 5, bottom));
        m_hitList->setGeometry(edges(10, kListTop, width - 5, kListTop));
        m_fileView->setGeometry(edges(6, 30, width - 5, bottom));
    } else {
        m_fileList->setGeometry(edges(5, kListTop, v - 3, bottom));
        m_hitList->setGeometry(edges(v + 3, kListTop, width - 5, s - 3));
        m_fileView->setGeometry(edges(v + 3, s + 3, width - 5, bottom));
    }
    m_statusBar->setGeometry(edges(3, height - 5 - c, width - 1, height - 1));
    m_statusBar->setPaneWidth(0, std::max(width - 220, width / 4));
    for (QWidget* child : {static_cast<QWidget*>(m_fileList), static_cast<QWidget*>(m_hitList),
                           static_cast<QWidget*>(m_fileView), static_cast<QWidget*>(m_statusBar)})
        child->update();
}

int CResultDialog::snapHorizontal(int y) const
{
    // Within one text height of the top or of the status bar the splitter
    // collapses the hit list or the file view.
    if (y < m_textHeight + 4)
        return 4;
    if (y > height() - 5 - m_textHeight)
        return height() - 5;
    return y;
}

int CResultDialog::clampVertical(int x) const
{
    return std::clamp(x, 4, std::max(4, width() - 5));
}

void CResultDialog::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        Dialog::mousePressEvent(event);
        return;
    }
    const QPoint point = event->position().toPoint();
    const bool onVertical = std::abs(point.x() - m_verticalSplitter) <= 3;
    const bool onHorizontal = std::abs(point.y() - m_horizontalSplitter) <= 3;
    if (!onVertical && !onHorizontal)
        return;
    m_draggingVertical = onVertical;
    m_draggingHorizontal = onHorizontal;
    const int c = m_textHeight;
    m_verticalBar = edges(point.x() - 2, c + 3, point.x() + 2, height() - c - 3);
    m_horizontalBar = edges(4, point.y() - 2, width() - 2, point.y() + 2);
    m_dragBars->setBars(m_draggingVertical ? m_verticalBar : QRect(),
                        m_draggingHorizontal ? m_horizontalBar : QRect());
    grabMouse();
}

void CResultDialog::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint point = event->position().toPoint();
    if (!dragging()) {
        if (m_fileViewMaximized)
            return;
        const bool onVertical = std::abs(point.x() - m_verticalSplitter) <= 3;
        const bool onHorizontal = std::abs(point.y() - m_horizontalSplitter) <= 3;
        if (onVertical && onHorizontal)
            setCursor(Qt::SizeAllCursor);
        else if (onVertical)
            setCursor(Qt::SizeHorCursor);
        else if (onHorizontal)
            setCursor(Qt::SizeVerCursor);
        else
            setCursor(Qt::ArrowCursor);
        return;
    }
    if (m_draggingVertical)
        m_verticalBar.moveLeft(clampVertical(point.x()) - 2);
    if (m_draggingHorizontal)
        m_horizontalBar.moveTop(snapHorizontal(point.y()) - 2);
    m_dragBars->setBars(m_draggingVertical ? m_verticalBar : QRect(),
                        m_draggingHorizontal ? m_horizontalBar : QRect());
}

void CResultDialog::mouseReleaseEvent(QMouseEvent* event)
{
    if (!dragging()) {
        Dialog::mouseReleaseEvent(event);
        return;
    }
    if (QWidget::mouseGrabber() == this)
        releaseMouse();
    const QPoint point = event->position().toPoint();
    if (m_draggingVertical)
        m_verticalSplitter = clampVertical(point.x());
    if (m_draggingHorizontal)
        m_horizontalSplitter = snapHorizontal(point.y());
    m_dragBars->setBars(QRect(), QRect());
    m_draggingVertical = false;
    m_draggingHorizontal = false;
    LayoutPanes(SizeType::Restored, width(), height());
}

} // namespace quorliner

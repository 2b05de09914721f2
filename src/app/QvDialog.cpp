#include "app/QvDialog.h"

#include "config/QvConfig.h"
#include "framework/Dialogs.h"
#include "framework/HelpViewer.h"
#include "framework/WindowPlacement.h"
#include "language/LanguageTable.h"
#include "platform/Paths.h"
#include "results/ResultWindow.h"
#include "search/SearchRequest.h"
#include "settings/DlgDir.h"
#include "settings/OptionsSheet.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QScreen>
#include <QShowEvent>
#include <QWindowStateChangeEvent>

#include <algorithm>

namespace quorliner {

namespace {

constexpr int kCodeTextGroup = 1136;
constexpr int kTooManyWindowsText = 1231;
// The request's buffers and the saved caption hold this much.
constexpr qsizetype kMaxCaption = 199;

constexpr int kHistoryOfBox[][2] = {
    {CQvDialog::kPatternBox, HistoryFileNames},
    {CQvDialog::kSearchTextBox, HistorySearchTexts},
    {CQvDialog::kPathBox, HistoryDirectories},
};

ScreenRect toScreenRect(const QRect& rect)
{
    return {rect.left(), rect.top(), rect.left() + rect.width(), rect.top() + rect.height()};
}

DialogTemplate makeTemplate()
{
    using K = ControlKind;
    DialogTemplate dialog;
    dialog.number = CQvDialog::kTemplateNumber;
    dialog.width = 320;
    dialog.height = 92;
    dialog.fontFace = "Helv";
    dialog.pointSize = 8;
    dialog.caption = "Quorliner V2.11";
    dialog.controls = {
        {CQvDialog::kPatternLabel, K::Label, 2, 4, 51, 8, "Dateiname"},
        {CQvDialog::kPatternBox, K::ComboBox, 53, 2, 265, 79},
        {CQvDialog::kSearchTextLabel, K::Label, 2, 20, 45, 8, "Suchtext"},
        {CQvDialog::kSearchTextBox, K::ComboBox, 53, 18, 265, 83},
        {CQvDialog::kSearchPathRadio, K::RadioButton, 2, 36, 48, 10, "Such&pfad"},
        {CQvDialog::kPathBox, K::ComboBox, 53, 34, 265, 64},
        {CQvDialog::kBrowseButton, K::PushButton, 267, 49, 51, 13, "&Durchsuchen"},
        {CQvDialog::kWholeComputerRadio, K::RadioButton, 2, 50, 106, 11, "&Arbeitsplatz durchsuchen"},
        {CQvDialog::kSubdirectoriesBox, K::CheckBox, 3, 63, 137, 10, "auch &Unterverzeichnisse durchsuchen"},
        {CQvDialog::kCaseSensitiveBox, K::CheckBox, 149, 64, 155, 10, "Groß- und Kleinschreibung berücksichtigen"},
        {CQvDialog::kStartSearchButton, K::DefaultPushButton, 3, 77, 59, 14, "&Suche beginnen"},
        {CQvDialog::kOptionsButton, K::PushButton, 67, 77, 59, 14, "&Einstellungen"},
        {CQvDialog::kHelpButton, K::PushButton, 195, 77, 59, 14, "&Hilfe"},
        {kIdCancel, K::PushButton, 259, 77, 59, 14, "&Beenden"},
    };
    // The path radio stands before the path box as the labels stand
    // before theirs.
    dialog.labels = {
        {CQvDialog::kPatternLabel, CQvDialog::kPatternBox},
        {CQvDialog::kSearchTextLabel, CQvDialog::kSearchTextBox},
        {CQvDialog::kSearchPathRadio, CQvDialog::kPathBox},
    };
    return dialog;
}

AcceleratorTable makeAccelerators()
{
    const auto alt = [](int key, int command) { return Accelerator::keyCode(key, Qt::AltModifier, command); };
    return {
        alt(Qt::Key_D, CQvDialog::kBrowseButton),
        alt(Qt::Key_P, CQvDialog::kSearchPathRadio),
        alt(Qt::Key_U, CQvDialog::kSubdirectoriesBox),
        alt(Qt::Key_A, CQvDialog::kWholeComputerRadio),
        alt(Qt::Key_S, CQvDialog::kStartSearchButton),
        alt(Qt::Key_E, CQvDialog::kOptionsButton),
        alt(Qt::Key_B, kIdCancel),
        Accelerator::keyCode(Qt::Key_Tab, Qt::ControlModifier, CQvDialog::kNextWindowCommand),
        Accelerator::keyCode(Qt::Key_F1, Qt::ShiftModifier, CQvDialog::kContextHelpModeCommand),
        Accelerator::keyCode(Qt::Key_F1, Qt::NoModifier, CQvDialog::kFocusHelpCommand),
    };
}

} // namespace

CQvDialog::CQvDialog(CQvConfig& config, QWidget* parent)
    : CDlgLanguage(&dialogTemplate115(), parent), m_config(config),
      m_pictureDirectory(config.programDirectory() + "icons" + platform::kPathSeparator)
{
    // A main window: it can be minimized, and it is no child of anything.
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint
                   | Qt::WindowCloseButtonHint);
    setAccelerators(makeAccelerators());
}

CQvDialog::~CQvDialog()
{
    // The results windows are child windows: they must be gone while the
    // registry they leave still exists.
    m_registry.closeAll();
}

const DialogTemplate& CQvDialog::dialogTemplate115()
{
    static const DialogTemplate dialog = makeTemplate();
    return dialog;
}

const DispatchTable* CQvDialog::dispatchTable() const
{
    static const auto table = CommandMap<CQvDialog>()
                                  .command(kStartSearchButton, &CQvDialog::OnStartSearch)
                                  .command(kSearchPathRadio, &CQvDialog::OnSearchPath)
                                  .command(kWholeComputerRadio, &CQvDialog::OnWholeComputer)
                                  .command(kBrowseButton, &CQvDialog::OnBrowse)
                                  .command(kOptionsButton, &CQvDialog::OnOptions)
                                  .command(kHelpButton, &CQvDialog::OnHelp)
                                  .command(kIdCancel, &CQvDialog::OnClose)
                                  .command(kNextWindowCommand, &CQvDialog::OnNextWindow);
    return &table;
}

bool CQvDialog::onInitDialog()
{
    ApplyLanguageTexts();
    fitLabelColumn();

    if (auto* subdirectories = control<QAbstractButton>(kSubdirectoriesBox))
        subdirectories->setChecked(m_config.includeSubdirectories() == 1);
    // Checking the radio runs its rule, which enables the path controls.
    if (auto* searchPath = control<QAbstractButton>(kSearchPathRadio))
        searchPath->setChecked(true);
    if (auto* caseSensitive = control<QAbstractButton>(kCaseSensitiveBox))
        caseSensitive->setChecked(m_config.caseSensitive() == 1);

    placeWindow();
    fillHistories();
    m_savedCaption = windowTitle().left(kMaxCaption);

    if (QComboBox* patterns = box(kPatternBox))
        patterns->setFocus();
    activateWindow();
    m_registry.clearTitlesAndFlags();
    return true;
}

void CQvDialog::fitLabelColumn()
{
    // The labels before the three boxes get the room their texts need in
    // the dialog font; the boxes keep their right edges.
    const DialogUnits units = dialogUnits();
    int needed = 0;
    for (const int id : {kPatternLabel, kSearchTextLabel, kSearchPathRadio}) {
        const QWidget* label = control(id);
        if (label == nullptr)
            continue;
        // A word-wrapping label would offer a narrower hint than one line.
        const auto* text = qobject_cast<const QLabel*>(label);
        const int width = text != nullptr ? text->fontMetrics().horizontalAdvance(text->text())
                                          : label->sizeHint().width();
        needed = std::max(needed, label->x() + width);
    }
    needed += units.toPixelsX(1);
    for (const int id : {kPatternBox, kSearchTextBox, kPathBox}) {
        QWidget* history = control(id);
        if (history == nullptr || history->x() >= needed)
            continue;
        const int right = history->geometry().right();
        history->setGeometry(needed, history->y(), right - needed + 1, history->height());
    }
}

void CQvDialog::placeWindow()
{
    if (m_config.settingsFileRead()) {
        const ScreenRect stored = m_config.searchDialogRect();
        move(stored.left, stored.top);
        keepOnScreen();
        m_keepOnScreenAtShow = true;
        return;
    }
    m_defaultPlacement = true;
    placeTopRight();
}

void CQvDialog::placeTopRight()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    const QRect workArea = screen != nullptr ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
    move(workArea.left() + workArea.width() - frameGeometry().width(), workArea.top());

    const ScreenRect dialog = toScreenRect(frameGeometry());
    const ScreenRect results{workArea.left(), dialog.bottom + 1, workArea.left() + workArea.width(),
                             workArea.top() + workArea.height()};
    m_config.setResultWindowRect(results);
    m_config.setVerticalSplitter((results.right - results.left) / 3);
    m_config.setHorizontalSplitter((results.bottom - results.top) / 3);
}

void CQvDialog::showEvent(QShowEvent* event)
{
    CDlgLanguage::showEvent(event);
    // The window frame is known only once the window is shown; the default
    // corner is meant for the frame, not the client area.
    if (event->spontaneous())
        return;
    if (m_defaultPlacement) {
        m_defaultPlacement = false;
        placeTopRight();
    } else if (m_keepOnScreenAtShow) {
        // Once the platform has framed the window.
        m_keepOnScreenAtShow = false;
        QMetaObject::invokeMethod(this, [this] { keepOnScreen(); }, Qt::QueuedConnection);
    }
}

void CQvDialog::keepOnScreen()
{
    // A position stored on another screen, or at another scale factor, is
    // brought back whole into the area of the screen it lies most on; the
    // screens give their areas in logical pixels, as the dialog's own
    // position is.
    const QRect framed = withFrame(geometry(), frameMargins(*this));
    const QRect fitted = fitIntoArea(framed, availableAreaFor(framed), framed.size());
    if (fitted.topLeft() != framed.topLeft())
        move(pos() + (fitted.topLeft() - framed.topLeft()));
}

void CQvDialog::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier && m_registry.count() > 0) {
        event->accept();
        return;
    }
    CDlgLanguage::keyPressEvent(event);
}

void CQvDialog::fillHistories()
{
    for (const auto& [boxId, list] : kHistoryOfBox) {
        QComboBox* history = box(boxId);
        if (history == nullptr)
            continue;
        history->clear();
        for (int index = 1; index <= m_config.historyCount(list); ++index)
            history->addItem(QString::fromStdString(*m_config.historyEntry(list, index)));
        if (history->count() > 0)
            history->setCurrentIndex(0);
    }
}

void CQvDialog::insertHistory(QComboBox& box, const QString& text, int saveCount)
{
    if (text.isEmpty())
        return;
    const int existing = box.findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (existing >= 0)
        box.removeItem(existing);
    box.insertItem(0, text);
    // The text just used stays whatever the count says; a count below 1
    // would otherwise take it out of the box the user typed it into.
    if (box.count() > std::max(saveCount, 1))
        box.removeItem(box.count() - 1);
    if (box.count() > 0)
        box.setCurrentIndex(0);
}

std::string CQvDialog::boxText(int id) const
{
    const QComboBox* history = box(id);
    if (history == nullptr)
        return {};
    // Taken whole: a path list cut at a fixed length would search a
    // different directory, and a cut search text could match where the
    // typed one cannot.
    const QByteArray text = history->currentText().toUtf8();
    return std::string(text.constData(), static_cast<std::size_t>(text.size()));
}

void CQvDialog::OnStartSearch()
{
    if (m_registry.isFull()) {
        const char* refusal = LookupText(kCodeTextGroup, kTooManyWindowsText);
        dialogs().messageBox(this, refusal != nullptr ? refusal : "");
        return;
    }

    const std::string pattern = boxText(kPatternBox);
    insertHistory(*box(kPatternBox), QString::fromStdString(pattern), m_config.saveCount());
    const std::string searchText = boxText(kSearchTextBox);
    insertHistory(*box(kSearchTextBox), QString::fromStdString(searchText), m_config.saveCount());
    const bool caseSensitive = isChecked(kCaseSensitiveBox);
    const bool dosText = m_config.searchASCII() != 0;

    std::unique_ptr<SearchRequest> request;
    if (isChecked(kSearchPathRadio)) {
        const std::string path = boxText(kPathBox);
        insertHistory(*box(kPathBox), QString::fromStdString(path), m_config.saveCount());
        request = std::make_unique<SearchRequest>(pattern, searchText, path, isChecked(kSubdirectoriesBox),
                                                  caseSensitive, dosText);
    } else {
        request = std::make_unique<SearchRequest>(pattern, searchText, quorliner::wholeComputerPathText(), true,
                                                  caseSensitive, dosText, true);
    }

    if (request->prepare() == 0) {
        const char* error = request->errorText();
        dialogs().messageBox(this, error != nullptr ? error : "");
        return;
    }
    if (!m_resultFactory)
        return;
    ResultWindow* window = m_resultFactory(*this, std::move(request));
    if (window != nullptr && !m_registry.openWindow(*window))
        window->closeResultWindow();
}

std::vector<std::string> CQvDialog::historyEntries(History history) const
{
    std::vector<std::string> entries;
    if (const QComboBox* entryBox = box(history == History::Patterns ? kPatternBox : kPathBox)) {
        entries.reserve(static_cast<std::size_t>(entryBox->count()));
        for (int i = 0; i < entryBox->count(); ++i)
            entries.push_back(entryBox->itemText(i).toStdString());
    }
    return entries;
}

void CQvDialog::startPathSearch(const std::string& pattern, const std::string& text, const std::string& path)
{
    // The search is one over a path even while the dialog is set to search
    // the whole computer.
    executeCommand(kSearchPathRadio);
    setSearchBoxes(pattern, text, path);
    OnStartSearch();
}

bool CQvDialog::showStatusInCaption(const QString& text)
{
    if (!isMinimized())
        return false;
    setWindowTitle(text);
    return true;
}

void CQvDialog::setSearchBoxes(const std::string& pattern, const std::string& searchText, const std::string& path)
{
    setControlText(box(kPatternBox), QString::fromStdString(pattern));
    setControlText(box(kSearchTextBox), QString::fromStdString(searchText));
    setControlText(box(kPathBox), QString::fromStdString(path));
}

// The radios' rules run when the radio becomes checked, by whatever means
// (the window's command path clicks a radio whose key was pressed).
void CQvDialog::OnSearchPath()
{
    if (isChecked(kSearchPathRadio))
        enablePathControls(true);
}

void CQvDialog::OnWholeComputer()
{
    if (isChecked(kWholeComputerRadio))
        enablePathControls(false);
}

void CQvDialog::enablePathControls(bool enable)
{
    for (const int id : {kPathBox, kBrowseButton, kSubdirectoriesBox}) {
        if (QWidget* widget = control(id))
            widget->setEnabled(enable);
    }
}

void CQvDialog::OnBrowse()
{
    CDlgDir picker(this, platform::currentDirectory(), m_pictureDirectory, m_driveRoots);
    if (picker.runModal() == kIdOk)
        setControlText(box(kPathBox), QString::fromStdString(picker.resultText()));
}

void CQvDialog::OnOptions()
{
    openOptions(this, CPSOption::GeneralPage, 0);
}

void CQvDialog::openOptions(QWidget* parent, int startPage, int role)
{
    openOptionsSheet(*this, parent, startPage, role);
}

void CQvDialog::OnHelp()
{
    if (HelpService* help = HelpService::current())
        help->showContents();
}

void CQvDialog::OnNextWindow()
{
    ResultWindow* first = m_registry.windowAt(1);
    if (first == nullptr)
        return;
    QWidget* widget = first->resultWidget();
    if (widget == nullptr)
        return;
    widget->show();
    widget->raise();
    widget->activateWindow();
}

void CQvDialog::storeHistories()
{
    for (const auto& [boxId, list] : kHistoryOfBox) {
        QComboBox* history = box(boxId);
        if (history == nullptr)
            continue;
        const QString text = history->currentText();
        if (!text.isEmpty() && history->findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive) < 0)
            history->insertItem(0, text);
        m_config.clearHistory(list);
        for (int index = 0; index < history->count(); ++index)
            m_config.appendHistory(list, history->itemText(index).toStdString());
    }
}

void CQvDialog::OnClose()
{
    // Closing the results windows can bring further close requests (their
    // events); the dialog closes once.
    if (m_closing)
        return;
    m_closing = true;

    storeSettings();
    m_registry.closeAll();
    destroyWindow();
}

void CQvDialog::storeSettings()
{
    m_config.setSearchDialogRect(toScreenRect(frameGeometry()));
    storeHistories();
    m_config.setIncludeSubdirectories(isChecked(kSubdirectoriesBox) ? 1 : 0);
    m_config.setCaseSensitive(isChecked(kCaseSensitiveBox) ? 1 : 0);
}

void CQvDialog::changeEvent(QEvent* event)
{
    CDlgLanguage::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow()) {
        if (isMinimized())
            restoreSavedCaption();
        raise();
    } else if (event->type() == QEvent::WindowStateChange) {
        const auto* change = static_cast<QWindowStateChangeEvent*>(event);
        if ((change->oldState() & Qt::WindowMinimized) && !isMinimized())
            restoreSavedCaption();
    }
}

void CQvDialog::restoreSavedCaption()
{
    if (!m_savedCaption.isEmpty())
        setWindowTitle(m_savedCaption);
}

QComboBox* CQvDialog::box(int id) const
{
    return control<QComboBox>(id);
}

bool CQvDialog::isChecked(int id) const
{
    const auto* button = control<QAbstractButton>(id);
    return button != nullptr && button->isChecked();
}

} // namespace quorliner

#include "settings/DlgDir.h"

#include "common/TextLimit.h"
#include "platform/Paths.h"
#include "settings/CBDevice.h"
#include "settings/DirPictures.h"
#include "settings/LBDir.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace quorliner {

namespace {

// The longest root that holds `directory`; -1 when none does.
int driveOf(const CCBDevice& drives, const std::string& directory)
{
    const std::string withSeparator =
        platform::endsWithSeparator(directory) ? directory : directory + platform::kPathSeparator;
    int best = -1;
    qsizetype bestLength = -1;
    for (int index = 0; index < drives.count(); ++index) {
        const std::string root = drives.itemText(index).toStdString();
        if (withSeparator.starts_with(root) && static_cast<qsizetype>(root.size()) > bestLength) {
            best = index;
            bestLength = static_cast<qsizetype>(root.size());
        }
    }
    return best;
}

} // namespace

CDlgDir::CDlgDir(QWidget* parent, std::string startDirectory, std::string pictureDirectory, DriveRootSource roots)
    : CDlgLanguage(parent), m_startDirectory(std::move(startDirectory)),
      m_pictureDirectory(std::move(pictureDirectory)), m_roots(std::move(roots))
{
    setGroup(kTemplateNumber);
    if (!m_roots)
        m_roots = [] { return platform::wholeComputerRoots(); };
}

CDlgDir::~CDlgDir()
{
    // The list borrows the tree's nodes.
    if (m_list != nullptr)
        m_list->clearRows();
}

const DispatchTable* CDlgDir::dispatchTable() const
{
    static const auto table = CommandMap<CDlgDir>()
                                  .command(kOpenButton, &CDlgDir::OnOpen)
                                  .command(kAddButton, &CDlgDir::OnAddDirectory)
                                  .command(kNewSelectionButton, &CDlgDir::OnNewSelection);
    return &table;
}

void CDlgDir::buildControls()
{
    setWindowTitle(QStringLiteral("Verzeichnis auswählen"));
    const int pictureSize = std::max(16, fontMetrics().height());
    m_pictures = std::make_unique<DirPictures>(m_pictureDirectory, pictureSize, devicePixelRatioF());

    auto* directoryLabel = new QLabel(QStringLiteral("Ordner:"), this);
    m_currentText = new QLabel(this);
    m_currentText->setTextFormat(Qt::PlainText);
    m_currentText->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    m_list = new CLBDir(this);
    m_list->setPictures(m_pictures.get());
    m_list->setMinimumSize(fontMetrics().averageCharWidth() * 40, fontMetrics().height() * 12);
    auto* volumeLabel = new QLabel(QStringLiteral("Laufwerk :"), this);
    m_drives = new CCBDevice(this);
    m_drives->setPictures(m_pictures.get());
    auto* selectedLabel = new QLabel(QStringLiteral("Ausgewählte Verzeichnisse:"), this);
    m_selected = new QLineEdit(this);

    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    auto* cancel = new QPushButton(QStringLiteral("Abbrechen"), this);
    auto* open = new QPushButton(QStringLiteral("Öffnen"), this);
    auto* add = new QPushButton(QStringLiteral("Hinzufügen"), this);
    auto* newSelection = new QPushButton(QStringLiteral("Neue Auswahl"), this);

    const std::pair<QWidget*, int> numbered[] = {
        {directoryLabel, kDirectoryLabel}, {m_currentText, kCurrentDirectoryText}, {m_list, kDirectoryList},
        {volumeLabel, kVolumeLabel},       {m_drives, kDriveCombo},                {selectedLabel, kSelectedLabel},
        {m_selected, kSelectedEdit},       {ok, kIdOk},                            {cancel, kIdCancel},
        {open, kOpenButton},               {add, kAddButton},                      {newSelection, kNewSelectionButton},
    };
    for (const auto& [widget, id] : numbered)
        addControl(widget, id);

    auto* buttons = new QVBoxLayout;
    for (QPushButton* button : {ok, cancel, open, add, newSelection})
        buttons->addWidget(button);
    buttons->addStretch();

    auto* grid = new QGridLayout(this);
    grid->addWidget(directoryLabel, 0, 0);
    grid->addWidget(m_currentText, 0, 1);
    grid->addWidget(m_list, 1, 0, 1, 2);
    grid->addWidget(volumeLabel, 2, 0);
    grid->addWidget(m_drives, 2, 1);
    grid->addWidget(selectedLabel, 3, 0, 1, 2);
    grid->addWidget(m_selected, 4, 0, 1, 3);
    grid->addLayout(buttons, 0, 2, 4, 1);
    grid->setColumnStretch(1, 1);
    grid->setRowStretch(1, 1);

    ok->setDefault(true);
    connect(m_drives, &QComboBox::currentIndexChanged, this, [this](int index) { OnDriveChange(index); });
    // Handled once the click is over: the list is filled anew.
    connect(m_list, &QAbstractItemView::doubleClicked, this,
            [this](const QModelIndex& index) { OnDoubleClick(index.row()); }, Qt::QueuedConnection);
}

bool CDlgDir::onInitDialog()
{
    buildControls();
    ApplyLanguageTexts();

    m_filling = true;
    m_drives->fillDrives(m_roots());
    int drive = driveOf(*m_drives, m_startDirectory);
    if (drive < 0 && m_drives->count() > 0)
        drive = 0;
    m_drives->setCurrentIndex(drive);
    m_filling = false;

    if (drive >= 0)
        newRoot(m_drives->itemText(drive).toStdString(), m_drives->pictureAt(drive));
    else
        newRoot(std::string(platform::kPathSeparatorText), DirPicture::Fixed);
    m_list->setFocus();
    return true;
}

void CDlgDir::newRoot(const std::string& rootPath, DirPicture picture)
{
    m_list->clearRows();
    m_current = nullptr;
    m_root = std::make_unique<DirNode>();
    m_root->name = rootPath;
    m_root->open(rootPath);
    m_root->picture = picture;
    fillList();
}

void CDlgDir::fillList()
{
    m_list->clearRows();
    m_currentText->clear();
    DirListing listing = listChain(*m_root);
    m_current = listing.current;
    m_currentText->setText(QString::fromStdString(m_current->fullPath));
    m_currentText->setToolTip(m_currentText->text());
    m_list->setRows(std::move(listing.rows));
}

void CDlgDir::OnDriveChange(int index)
{
    if (m_filling || index < 0)
        return;
    newRoot(m_drives->itemText(index).toStdString(), m_drives->pictureAt(index));
}

void CDlgDir::OnOpen()
{
    DirNode* node = m_list->selectedNode();
    if (node == nullptr)
        return;
    if (!node->opened)
        node->open(node->path());
    else if (node->hasOpenedChild)
        node->openedChild()->close();
    else
        return;
    fillList();
}

void CDlgDir::OnDoubleClick(int row)
{
    const DirNode* node = m_list->nodeAt(row);
    if (node == nullptr)
        return;
    if (!node->opened || node->hasOpenedChild)
        executeCommand(kOpenButton);
    else
        executeCommand(kAddButton);
}

std::string CDlgDir::chosenPath() const
{
    if (const DirNode* selected = m_list->selectedNode())
        return selected->path();
    return m_current != nullptr ? m_current->fullPath : std::string();
}

void CDlgDir::OnAddDirectory()
{
    if (!m_selected->text().isEmpty())
        m_selected->insert(QStringLiteral(","));
    m_selected->insert(QString::fromStdString(chosenPath()));
}

void CDlgDir::OnNewSelection()
{
    m_selected->selectAll();
    m_selected->clear();
}

void CDlgDir::onOk()
{
    const QByteArray collected = m_selected->text().toUtf8();
    m_result = utf8Prefix(std::string_view(collected.constData(), static_cast<std::size_t>(collected.size())),
                          kMaxResult);
    if (m_result.empty())
        m_result = chosenPath();
    m_list->clearRows();
    m_current = nullptr;
    m_root.reset();
    CDlgLanguage::onOk();
}

void CDlgDir::onCancel()
{
    m_result.clear();
    m_list->clearRows();
    m_current = nullptr;
    m_root.reset();
    CDlgLanguage::onCancel();
}

} // namespace quorliner

#include "settings/DlgDir.h"

#include "common/TextLimit.h"
#include "framework/Accessibility.h"
#include "platform/Paths.h"
#include "settings/CBDevice.h"
#include "settings/DriveTree.h"
#include "settings/LBDir.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace quorliner {

CDlgDir::CDlgDir(QWidget* parent, std::string startDirectory, std::string pictureDirectory, DriveRootSource roots)
    : CDlgLanguage(parent), m_startDirectory(std::move(startDirectory)),
      m_pictureDirectory(std::move(pictureDirectory)), m_roots(std::move(roots))
{
    setGroup(kTemplateNumber);
    if (!m_roots)
        m_roots = [] { return platform::wholeComputerRoots(); };
}

CDlgDir::~CDlgDir() = default;

DirNode* CDlgDir::root() const
{
    return m_tree ? m_tree->root() : nullptr;
}

CLBDir* CDlgDir::directoryList() const
{
    return m_tree ? m_tree->list() : nullptr;
}

CCBDevice* CDlgDir::driveCombo() const
{
    return m_tree ? m_tree->drives() : nullptr;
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
    m_tree = std::make_unique<DriveTree>(this, m_pictureDirectory);
    CLBDir* list = m_tree->list();

    auto* directoryLabel = new QLabel(QStringLiteral("Ordner:"), this);
    m_currentText = new QLabel(this);
    m_currentText->setTextFormat(Qt::PlainText);
    m_currentText->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    auto* volumeLabel = new QLabel(QStringLiteral("Laufwerk :"), this);
    auto* selectedLabel = new QLabel(QStringLiteral("Ausgewählte Verzeichnisse:"), this);
    m_selected = new QLineEdit(this);

    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    auto* cancel = new QPushButton(QStringLiteral("Abbrechen"), this);
    auto* open = new QPushButton(QStringLiteral("Öffnen"), this);
    auto* add = new QPushButton(QStringLiteral("Hinzufügen"), this);
    auto* newSelection = new QPushButton(QStringLiteral("Neue Auswahl"), this);

    const std::pair<QWidget*, int> numbered[] = {
        {directoryLabel, kDirectoryLabel}, {m_currentText, kCurrentDirectoryText}, {list, kDirectoryList},
        {volumeLabel, kVolumeLabel},       {m_tree->drives(), kDriveCombo},                {selectedLabel, kSelectedLabel},
        {m_selected, kSelectedEdit},       {ok, kIdOk},                            {cancel, kIdCancel},
        {open, kOpenButton},               {add, kAddButton},                      {newSelection, kNewSelectionButton},
    };
    for (const auto& [widget, id] : numbered)
        addControl(widget, id);
    setLabelFor(directoryLabel, list);
    setLabelFor(volumeLabel, m_tree->drives());
    setLabelFor(selectedLabel, m_selected);

    auto* buttons = new QVBoxLayout;
    for (QPushButton* button : {ok, cancel, open, add, newSelection})
        buttons->addWidget(button);
    buttons->addStretch();

    auto* grid = new QGridLayout(this);
    grid->addWidget(directoryLabel, 0, 0);
    grid->addWidget(m_currentText, 0, 1);
    grid->addWidget(list, 1, 0, 1, 2);
    grid->addWidget(volumeLabel, 2, 0);
    grid->addWidget(m_tree->drives(), 2, 1);
    grid->addWidget(selectedLabel, 3, 0, 1, 2);
    grid->addWidget(m_selected, 4, 0, 1, 3);
    grid->addLayout(buttons, 0, 2, 4, 1);
    grid->setColumnStretch(1, 1);
    grid->setRowStretch(1, 1);

    ok->setDefault(true);
    m_tree->setFilledHandler([this](const DirNode& current) {
        m_currentText->setText(QString::fromStdString(current.fullPath));
        m_currentText->setToolTip(m_currentText->text());
    });
    // Handled once the click is over: the list is filled anew.
    connect(list, &QAbstractItemView::doubleClicked, this,
            [this](const QModelIndex& index) { OnDoubleClick(index.row()); }, Qt::QueuedConnection);
}

bool CDlgDir::onInitDialog()
{
    buildControls();
    ApplyLanguageTexts();

    m_tree->showDrives(m_roots(), [this](const CCBDevice& drives) { return drives.driveIndexOf(m_startDirectory); });
    m_tree->list()->setFocus();
    return true;
}

void CDlgDir::OnOpen()
{
    m_tree->openSelected();
}

void CDlgDir::OnDoubleClick(int row)
{
    const DirNode* node = m_tree->list()->nodeAt(row);
    if (node == nullptr)
        return;
    if (!node->opened || node->hasOpenedChild)
        executeCommand(kOpenButton);
    else
        executeCommand(kAddButton);
}

std::string CDlgDir::chosenPath() const
{
    if (const DirNode* selected = m_tree->list()->selectedNode())
        return selected->path();
    return m_tree->current() != nullptr ? m_tree->current()->fullPath : std::string();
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
    m_tree->clear();
    CDlgLanguage::onOk();
}

void CDlgDir::onCancel()
{
    m_result.clear();
    m_tree->clear();
    CDlgLanguage::onCancel();
}

} // namespace quorliner

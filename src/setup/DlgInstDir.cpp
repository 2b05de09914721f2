#include "setup/DlgInstDir.h"

#include "platform/Paths.h"
#include "settings/CBDevice.h"
#include "settings/DriveTree.h"
#include "settings/LBDir.h"
#include "common/TextLimit.h"
#include "setup/DialogPrompter.h"
#include "setup/SetupControls.h"
#include "setup/SetupPrompter.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace quorliner {

LibCDlgInstDir::LibCDlgInstDir(QWidget* parent, std::string startPath, bool preferNetwork, std::string proposedName,
                               std::string pictureDirectory, SetupPrompter& prompter, DriveRootSource roots)
    : CDlgLanguage(parent), m_startPath(std::move(startPath)), m_preferNetwork(preferNetwork),
      m_proposedName(std::move(proposedName)), m_pictureDirectory(std::move(pictureDirectory)),
      m_prompter(prompter), m_roots(std::move(roots))
{
    setGroup(kTemplateNumber);
    if (!m_roots)
        m_roots = [] { return platform::wholeComputerRoots(); };
}

LibCDlgInstDir::~LibCDlgInstDir() = default;

CLBDir* LibCDlgInstDir::directoryList() const
{
    return m_tree ? m_tree->list() : nullptr;
}

CCBDevice* LibCDlgInstDir::driveCombo() const
{
    return m_tree ? m_tree->drives() : nullptr;
}

const DispatchTable* LibCDlgInstDir::dispatchTable() const
{
    static const auto table = CommandMap<LibCDlgInstDir>().command(kOpenButton, &LibCDlgInstDir::OnOpen);
    return &table;
}

void LibCDlgInstDir::buildControls()
{
    setWindowTitle(QStringLiteral("Verzeichnis auswählen"));
    auto* directoryLabel = new QLabel(QStringLiteral("Ordner:"), this);
    m_folder = new QLineEdit(this);
    m_tree = std::make_unique<DriveTree>(this, m_pictureDirectory);
    CLBDir* list = m_tree->list();
    CCBDevice* drives = m_tree->drives();
    auto* volumeLabel = new QLabel(QStringLiteral("Laufwerk :"), this);
    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    auto* cancel = new QPushButton(QStringLiteral("Abbrechen"), this);
    auto* open = new QPushButton(QStringLiteral("Öffnen"), this);

    const std::pair<QWidget*, int> numbered[] = {
        {directoryLabel, kDirectoryLabel}, {m_folder, kFolderEdit}, {list, kDirectoryList},
        {volumeLabel, kVolumeLabel},       {drives, kDriveCombo}, {ok, kIdOk},
        {cancel, kIdCancel},               {open, kOpenButton},
    };
    for (const auto& [widget, id] : numbered)
        addControl(widget, id);
    directoryLabel->setBuddy(m_folder);
    volumeLabel->setBuddy(drives);

    auto* buttons = new QVBoxLayout;
    for (QPushButton* button : {ok, cancel, open})
        buttons->addWidget(button);
    buttons->addStretch();

    auto* grid = new QGridLayout(this);
    grid->addWidget(directoryLabel, 0, 0, 1, 2);
    grid->addWidget(m_folder, 1, 0, 1, 2);
    grid->addWidget(list, 2, 0, 1, 2);
    grid->addWidget(volumeLabel, 3, 0);
    grid->addWidget(drives, 3, 1);
    grid->addLayout(buttons, 1, 2, 3, 1);
    grid->setColumnStretch(1, 1);
    grid->setRowStretch(2, 1);

    ok->setDefault(true);
    // Whenever the current directory changes, the proposal follows it.
    m_tree->setFilledHandler([this](const DirNode& current) {
        m_folder->setText(QString::fromStdString(current.fullPath + m_proposedName));
    });
    // Handled once the click is over: the list is filled anew.
    connect(list, &QAbstractItemView::doubleClicked, this, [this] { executeCommand(kOpenButton); },
            Qt::QueuedConnection);
}

int LibCDlgInstDir::startDrive(const CCBDevice& drives) const
{
    if (!m_startPath.empty())
        return drives.driveIndexOf(platform::fullPath(m_startPath));
    if (m_preferNetwork) {
        for (int index = 0; index < drives.count(); ++index) {
            if (drives.pictureAt(index) == DirPicture::Network)
                return index;
        }
    }
    return 0;
}

bool LibCDlgInstDir::onInitDialog()
{
    buildControls();
    ApplyLanguageTexts();
    nameControls(this, {{kFolderEdit, kDirectoryLabel}, {kDirectoryList, kDirectoryLabel}, {kDriveCombo, kVolumeLabel}});

    m_tree->showDrives(m_roots(), [this](const CCBDevice& drives) { return startDrive(drives); });
    m_tree->list()->setFocus();
    return true;
}

void LibCDlgInstDir::OnOpen()
{
    m_tree->openSelected();
}

void LibCDlgInstDir::onOk()
{
    const QByteArray typed = m_folder->text().toUtf8();
    const std::string path(utf8Prefix(std::string_view(typed.constData(), static_cast<std::size_t>(typed.size())), kMaxPath));
    switch (CheckInstallDir(path, true, m_prompter)) {
    case DirectoryCheck::Ready:
        m_result = path;
        m_tree->clear();
        CDlgLanguage::onOk();
        return;
    case DirectoryCheck::Declined:
        onCancel();
        return;
    case DirectoryCheck::Failed:
        return;
    }
}

void LibCDlgInstDir::onCancel()
{
    m_result.clear();
    m_tree->clear();
    CDlgLanguage::onCancel();
}

std::optional<std::string> chooseInstallDirectory(QWidget* parent, const std::string& setupDirectory,
                                                  const std::string& start, bool preferNetwork)
{
    DialogPrompter prompter(parent);
    LibCDlgInstDir picker(parent, start, preferNetwork, "Quorlin", setupDirectory + "icons/", prompter);
    if (picker.runModal() != kIdOk)
        return std::nullopt;
    return picker.resultPath();
}

} // namespace quorliner

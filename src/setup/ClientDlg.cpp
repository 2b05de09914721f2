#include "setup/ClientDlg.h"

#include "setup/ClientSetup.h"
#include "setup/DialogPrompter.h"
#include "setup/DlgInstDir.h"
#include "setup/SetupControls.h"
#include "setup/SetupDlg.h"
#include "setup/SetupTexts.h"

#include <QCheckBox>
#include <QEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace quorliner {

CClientDlg::CClientDlg(std::string networkDirectory, QWidget* parent)
    : CDlgLanguage(parent), m_networkDirectory(std::move(networkDirectory))
{
    setGroup(kTemplateNumber);
    m_chooser = [this](const std::string& start) {
        return chooseInstallDirectory(this, m_networkDirectory, start, false);
    };
}

const DispatchTable* CClientDlg::dispatchTable() const
{
    static const auto table = CommandMap<CClientDlg>()
                                  .command(kExecuteButton, &CClientDlg::OnExecute)
                                  .command(kBrowseButton, &CClientDlg::OnBrowse)
                                  .command(kHelpButton, &CClientDlg::OnHelp);
    return &table;
}

void CClientDlg::buildControls()
{
    setWindowTitle(QStringLiteral("Quorliner Arbeitsplatz Setup"));

    auto* pathLabel = new QLabel(this);
    auto* pathEdit = new QLineEdit(this);
    auto* browse = new QPushButton(this);
    pathLabel->setBuddy(pathEdit);
    pathEdit->setMinimumWidth(fontMetrics().averageCharWidth() * 50);
    pathEdit->installEventFilter(this);

    const BoxGroup links = makeBoxGroup(this, false);
    const BoxGroup action = makeBoxGroup(this, true);
    const ButtonRow buttons = makeButtonRow(this);

    auto* pathRow = new QHBoxLayout;
    pathRow->addWidget(pathLabel);
    pathRow->addWidget(pathEdit, 1);
    pathRow->addWidget(browse);
    auto* groups = new QHBoxLayout;
    groups->addWidget(links.group, 1);
    groups->addWidget(action.group, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(pathRow);
    layout->addLayout(groups);
    layout->addLayout(buttons.layout);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    numberControls(*this, {
        {pathLabel, kPathLabel},   {pathEdit, kPathEdit},       {browse, kBrowseButton},
        {links.group, kLinksGroup},   {links.first, kStartMenuBox},   {links.second, kDesktopBox},
        {action.group, kActionGroup}, {action.first, kCreateRadio},   {action.second, kRemoveRadio},
        {buttons.help, kHelpButton},  {buttons.action, kExecuteButton}, {buttons.cancel, kIdCancel},
    });
    for (QAbstractButton* radio : {action.first, action.second})
        onStateChange(radio, [this] { applyUpdateRule(); });
}

bool CClientDlg::onInitDialog()
{
    buildControls();
    ApplyLanguageTexts();
    nameControls(this, {{kPathEdit, kPathLabel}});

    for (const int id : {kCreateRadio, kStartMenuBox, kDesktopBox})
        control<QAbstractButton>(id)->setChecked(true);
    setControlText(control(kPathEdit), QString::fromStdString(defaultInstallPath()));
    if (auto* execute = control<QPushButton>(kExecuteButton))
        execute->setDefault(true);
    applyUpdateRule();
    if (QWidget* path = control(kPathEdit))
        path->setFocus();
    return true;
}

bool CClientDlg::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::FocusOut && watched == control(kPathEdit))
        applyUpdateRule();
    return CDlgLanguage::eventFilter(watched, event);
}

bool CClientDlg::isChecked(int id) const
{
    return isBoxChecked(this, id);
}

std::string CClientDlg::pathText() const
{
    return controlText(control(kPathEdit)).toStdString();
}

void CClientDlg::applyUpdateRule()
{
    ++m_ruleRuns;
    const bool create = isChecked(kCreateRadio);
    for (const int id : {kStartMenuBox, kDesktopBox}) {
        if (QWidget* box = control(id))
            box->setEnabled(create);
    }
    auto* remove = control<QAbstractButton>(kRemoveRadio);
    if (remove == nullptr)
        return;
    const bool client = isClientDirectory(pathText());
    // Removal is offered for a client directory only; a path changed away
    // from one goes back to creating.
    if (!client && remove->isChecked())
        control<QAbstractButton>(kCreateRadio)->setChecked(true);
    remove->setEnabled(client);
}

void CClientDlg::OnBrowse()
{
    if (const std::optional<std::string> chosen = m_chooser(pathText()))
        setControlText(control(kPathEdit), QString::fromStdString(*chosen));
    applyUpdateRule();
}

void CClientDlg::OnHelp()
{
    showSetupHelp();
}

void CClientDlg::OnExecute()
{
    if (isChecked(kRemoveRadio))
        removeClient();
    else
        createClient();
}

void CClientDlg::createClient()
{
    DialogPrompter prompter(this);
    const std::string path = pathText();
    if (!path.empty() && isNetworkDirectory(path)) {
        prompter.message(setupText(TextClientInNetworkPath));
        return;
    }
    const std::string full = fullClientPath(path);
    if (CheckInstallDir(full, true, prompter) != DirectoryCheck::Ready)
        return;
    // A link that cannot be written is not told; no entries are made then.
    createClientLinks(m_networkDirectory, full, isChecked(kStartMenuBox), isChecked(kDesktopBox));
    prompter.message(setupText(TextInstallationFinished));
    destroyWindow();
}

void CClientDlg::removeClient()
{
    quorliner::removeClient(pathText());
    DialogPrompter(this).message(setupText(TextClientRemoved));
    // Checking "Create Client" runs the update rule.
    if (auto* create = control<QAbstractButton>(kCreateRadio); !create->isChecked())
        create->setChecked(true);
    else
        applyUpdateRule();
}

} // namespace quorliner

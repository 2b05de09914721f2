#include "setup/SetupDlg.h"

#include "platform/Paths.h"
#include "setup/ClientSetup.h"
#include "setup/DialogPrompter.h"
#include "setup/DlgInstDir.h"
#include "setup/ProgressDlg.h"
#include "setup/SetupControls.h"
#include "setup/SetupTexts.h"
#include "setup/ShellLink.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace quorliner {

namespace {

constexpr const char* kProposedFolder = "Quorlin";

QString informationText(int item)
{
    const char* text = LookupText(CSetupDlg::kTemplateNumber, item);
    // The texts break their heading line with CR LF.
    return QString::fromUtf8(text != nullptr ? text : "").replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
}

} // namespace

std::string defaultInstallPath()
{
    const std::string home = homeDirectory();
    return home.empty() ? std::string(kProposedFolder) : platform::joinPath(home, kProposedFolder);
}

CSetupDlg::CSetupDlg(std::string setupDirectory, QWidget* parent)
    : CDlgLanguage(parent), m_setupDirectory(std::move(setupDirectory))
{
    setGroup(kTemplateNumber);
    m_chooser = [this](const std::string& start, bool preferNetwork) {
        return chooseInstallDirectory(this, m_setupDirectory, start, preferNetwork);
    };
    m_runner = [this](InstallRequest& request) { return runInstallationDialog(this, request); };
}

const DispatchTable* CSetupDlg::dispatchTable() const
{
    static const auto table = CommandMap<CSetupDlg>()
                                  .command(kInstallButton, &CSetupDlg::OnInstall)
                                  .command(kHelpButton, &CSetupDlg::OnHelp)
                                  .commandRange(kPathBrowse, kPathBrowse, &CSetupDlg::OnBrowse)
                                  .commandRange(kNetworkBrowse, kNetworkBrowse, &CSetupDlg::OnBrowse)
                                  .commandRange(kClientBrowse, kClientBrowse, &CSetupDlg::OnBrowse);
    return &table;
}

void CSetupDlg::buildControls()
{
    setWindowTitle(QStringLiteral("Quorliner V2.11 Setup"));

    auto* information = new QGroupBox(this);
    auto* informationText = new QLabel(information);
    informationText->setTextFormat(Qt::PlainText);
    informationText->setWordWrap(true);
    informationText->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    auto* informationLayout = new QVBoxLayout(information);
    informationLayout->addWidget(informationText);

    auto* directories = new QGroupBox(this);
    auto* single = new QRadioButton(directories);
    auto* pathLabel = new QLabel(directories);
    auto* pathEdit = new QLineEdit(directories);
    auto* pathBrowse = new QPushButton(directories);
    auto* network = new QRadioButton(directories);
    auto* networkLabel = new QLabel(directories);
    auto* networkEdit = new QLineEdit(directories);
    auto* networkBrowse = new QPushButton(directories);
    auto* client = new QCheckBox(directories);
    auto* clientEdit = new QLineEdit(directories);
    auto* clientBrowse = new QPushButton(directories);
    pathLabel->setBuddy(pathEdit);
    networkLabel->setBuddy(networkEdit);

    const int indent = fontMetrics().averageCharWidth() * 3;
    auto* grid = new QGridLayout(directories);
    grid->setColumnMinimumWidth(0, indent);
    grid->addWidget(single, 0, 0, 1, 4);
    grid->addWidget(pathLabel, 1, 1);
    grid->addWidget(pathEdit, 1, 2);
    grid->addWidget(pathBrowse, 1, 3);
    grid->addWidget(network, 2, 0, 1, 4);
    grid->addWidget(networkLabel, 3, 1);
    grid->addWidget(networkEdit, 3, 2);
    grid->addWidget(networkBrowse, 3, 3);
    grid->addWidget(client, 4, 1);
    grid->addWidget(clientEdit, 4, 2);
    grid->addWidget(clientBrowse, 4, 3);
    grid->setColumnStretch(2, 1);

    const BoxGroup links = makeBoxGroup(this, false);
    const ButtonRow buttons = makeButtonRow(this);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(information);
    layout->addWidget(directories);
    layout->addWidget(links.group);
    layout->addLayout(buttons.layout);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    numberControls(*this, {
        {information, kInformationGroup}, {informationText, kInformationText}, {directories, kDirectoriesGroup},
        {single, kSingleRadio},           {pathLabel, kPathLabel},             {pathEdit, kPathEdit},
        {pathBrowse, kPathBrowse},        {network, kNetworkRadio},            {networkLabel, kNetworkLabel},
        {networkEdit, kNetworkEdit},      {networkBrowse, kNetworkBrowse},     {client, kClientBox},
        {clientEdit, kClientEdit},        {clientBrowse, kClientBrowse},       {links.group, kLinksGroup},
        {links.first, kStartMenuBox},     {links.second, kDesktopBox},         {buttons.help, kHelpButton},
        {buttons.action, kInstallButton}, {buttons.cancel, kIdCancel},
    });
    for (QAbstractButton* box : std::initializer_list<QAbstractButton*>{single, network, client})
        onStateChange(box, [this] { applyEnableRules(); });
}

bool CSetupDlg::onInitDialog()
{
    buildControls();
    ApplyLanguageTexts();

    // Room for the longer of the two explanations, so switching the mode
    // does not resize the window.
    auto* information = control<QLabel>(kInformationText);
    const int width = fontMetrics().averageCharWidth() * 72;
    int height = 0;
    for (const int item : {kSingleUserInfo, kNetworkInfo})
        height = std::max(height, information->fontMetrics()
                                      .boundingRect(QRect(0, 0, width, 10000), Qt::TextWordWrap, informationText(item))
                                      .height());
    information->setFixedSize(width, height);

    if (auto* install = control<QPushButton>(kInstallButton))
        install->setDefault(true);
    control<QAbstractButton>(kSingleRadio)->setChecked(true);
    setControlText(control(kPathEdit), QString::fromStdString(defaultInstallPath()));
    setControlText(control(kClientEdit), QString::fromStdString(defaultInstallPath()));
    for (const int id : {kClientBox, kStartMenuBox, kDesktopBox})
        control<QAbstractButton>(id)->setChecked(true);
    applyEnableRules();
    nameControls(this, {{kPathEdit, kPathLabel},
                        {kNetworkEdit, kNetworkLabel},
                        {kClientEdit, kClientBox},
                        {kInformationText, kInformationGroup}});
    if (QWidget* path = control(kPathEdit))
        path->setFocus();
    return true;
}

bool CSetupDlg::isChecked(int id) const
{
    return isBoxChecked(this, id);
}

std::string CSetupDlg::editText(int id) const
{
    return controlText(control(id)).toStdString();
}

void CSetupDlg::applyEnableRules()
{
    ++m_ruleRuns;
    const bool single = isChecked(kSingleRadio);
    const bool client = isChecked(kClientBox);
    const auto enable = [this](std::initializer_list<int> ids, bool enabled) {
        for (const int id : ids) {
            if (QWidget* widget = control(id))
                widget->setEnabled(enabled);
        }
    };
    enable({kPathLabel, kPathEdit, kPathBrowse}, single);
    enable({kNetworkLabel, kNetworkEdit, kNetworkBrowse, kClientBox}, !single);
    enable({kClientEdit, kClientBrowse}, !single && client);
    enable({kStartMenuBox, kDesktopBox}, single || client);
    if (auto* information = control<QLabel>(kInformationText)) {
        information->setText(informationText(single ? kSingleUserInfo : kNetworkInfo));
        information->setAccessibleDescription(spokenText(information->text()));
    }
}

void CSetupDlg::OnBrowse(int command)
{
    const int edit = command == kPathBrowse ? kPathEdit : command == kNetworkBrowse ? kNetworkEdit : kClientEdit;
    if (const std::optional<std::string> chosen = m_chooser(editText(edit), command == kNetworkBrowse))
        setControlText(control(edit), QString::fromStdString(*chosen));
}

void CSetupDlg::OnHelp()
{
    showSetupHelp();
}

void CSetupDlg::OnInstall()
{
    DialogPrompter prompter(this);
    const bool single = isChecked(kSingleRadio);
    const std::string path = editText(single ? kPathEdit : kNetworkEdit);
    if (path.empty()) {
        prompter.message(setupText(single ? TextEnterPath : TextEnterNetworkPath));
        return;
    }
    DirectoryCheck check = CheckInstallDir(path, true, prompter);
    const bool createClient = !single && isChecked(kClientBox);
    std::string clientPath;
    if (check == DirectoryCheck::Ready && createClient) {
        clientPath = editText(kClientEdit);
        if (clientPath.empty()) {
            prompter.message(setupText(TextEnterClientPath));
            return;
        }
        // The program refuses to start in its network directory, so that
        // directory cannot be a client as well.
        if (isSameDirectory(path, clientPath)) {
            prompter.message(setupText(TextClientInNetworkPath));
            return;
        }
        check = CheckInstallDir(clientPath, true, prompter);
    }
    if (check != DirectoryCheck::Ready)
        return;

    InstallRequest request;
    prepareRequest(request, single ? InstallMode::SingleUser : InstallMode::Network);
    request.targetPath = platform::fullPath(path);
    request.clientPath = createClient ? platform::fullPath(clientPath) : std::string();
    request.createClient = createClient;
    request.startMenu = isChecked(kStartMenuBox);
    request.desktop = isChecked(kDesktopBox);
    request.mediumDirectory = m_setupDirectory;
    request.language = CurrentLanguage();
    if (!m_runner(request)) {
        prompter.message(setupText(TextInstallationAborted));
        return;
    }
    prompter.message(setupText(TextInstallationFinished));
    destroyWindow();
}

} // namespace quorliner

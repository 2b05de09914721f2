#include "setup/SetupControls.h"

#include "framework/Controls.h"
#include "framework/Dialog.h"
#include "framework/HelpViewer.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <QWidget>

namespace quorliner {

namespace {

constexpr int kSetupHelpTopic = 10;

} // namespace

void numberControls(Dialog& window, std::initializer_list<std::pair<QWidget*, int>> controls)
{
    for (const auto& [control, id] : controls)
        window.addControl(control, id);
}

BoxGroup makeBoxGroup(QWidget* parent, bool radios)
{
    auto* group = new QGroupBox(parent);
    const auto make = [group, radios]() -> QAbstractButton* {
        if (radios)
            return new QRadioButton(group);
        return new QCheckBox(group);
    };
    BoxGroup boxes{group, make(), make()};
    auto* layout = new QVBoxLayout(group);
    layout->addWidget(boxes.first);
    layout->addWidget(boxes.second);
    return boxes;
}

ButtonRow makeButtonRow(QWidget* parent)
{
    ButtonRow row{new QHBoxLayout, new QPushButton(parent), new QPushButton(parent), new QPushButton(parent)};
    row.layout->addWidget(row.help);
    row.layout->addStretch();
    row.layout->addWidget(row.action);
    row.layout->addWidget(row.cancel);
    return row;
}

bool isBoxChecked(const QWidget* window, int id)
{
    const auto* box = findControl<QAbstractButton>(window, id);
    return box != nullptr && box->isChecked();
}

void showSetupHelp()
{
    if (HelpService* help = HelpService::current())
        help->showTopic(kSetupHelpTopic);
}

void nameControls(QWidget* window, std::initializer_list<std::pair<int, int>> labelled)
{
    for (QWidget* control : window->findChildren<QWidget*>()) {
        const int id = controlId(control);
        if (id == 0)
            continue;
        control->setAccessibleName(spokenText(controlText(control)));
    }
    for (const auto& [named, namer] : labelled)
        setLabelFor(findControl(window, namer), findControl(window, named));
}

} // namespace quorliner

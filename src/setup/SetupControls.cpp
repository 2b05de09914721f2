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
    for (const auto& [control, id] : controls) {
        if (qobject_cast<QCheckBox*>(control) != nullptr || qobject_cast<QRadioButton*>(control) != nullptr)
            setControlId(control, id);
        else
            window.addControl(control, id);
    }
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

QString spokenText(const QString& text)
{
    QString spoken;
    spoken.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text.at(i) == u'&' && i + 1 < text.size())
            ++i;
        spoken += text.at(i);
    }
    spoken.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    spoken.replace(u'\n', u' ');
    return spoken.trimmed();
}

void nameControls(QWidget* window, std::initializer_list<std::pair<int, int>> labelled)
{
    for (QWidget* control : window->findChildren<QWidget*>()) {
        const int id = controlId(control);
        if (id == 0)
            continue;
        int namedBy = id;
        for (const auto& [controlNumber, label] : labelled) {
            if (controlNumber == id)
                namedBy = label;
        }
        const QWidget* source = namedBy == id ? control : findControl(window, namedBy);
        if (source != nullptr)
            control->setAccessibleName(spokenText(controlText(source)));
    }
}

void onStateChange(QAbstractButton* box, std::function<void()> rule)
{
    const bool radio = qobject_cast<QRadioButton*>(box) != nullptr;
    QObject::connect(box, &QAbstractButton::toggled, box, [radio, rule = std::move(rule)](bool checked) {
        if (checked || !radio)
            rule();
    });
}

} // namespace quorliner

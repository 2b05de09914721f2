#include "framework/LanguageChoice.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace quorliner {

LanguageChoiceDialog::LanguageChoiceDialog(QWidget* parent, const char* prompt, Option first, Option second)
    : Dialog(parent), m_prompt(prompt), m_first(first), m_second(second), m_language(first.language)
{
}

bool LanguageChoiceDialog::onInitDialog()
{
    setWindowTitle(QStringLiteral("Quorliner"));

    auto* label = new QLabel(QString::fromUtf8(m_prompt), this);
    auto* first = new QRadioButton(QString::fromUtf8(m_first.text), this);
    auto* second = new QRadioButton(QString::fromUtf8(m_second.text), this);
    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    addControl(first, m_first.id);
    addControl(second, m_second.id);
    addControl(ok, kIdOk);
    first->setChecked(true);
    ok->setDefault(true);
    for (QWidget* control : std::initializer_list<QWidget*>{first, second, ok})
        control->setAccessibleName(control->property("text").toString());

    auto* choices = new QVBoxLayout;
    choices->addWidget(label);
    choices->addWidget(first);
    choices->addWidget(second);
    auto* buttons = new QVBoxLayout;
    buttons->addWidget(ok);
    buttons->addStretch();
    auto* layout = new QHBoxLayout(this);
    layout->addLayout(choices);
    layout->addSpacing(fontMetrics().averageCharWidth() * 4);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    first->setFocus();
    return true;
}

void LanguageChoiceDialog::onOk()
{
    const auto* second = control<QRadioButton>(m_second.id);
    m_language = second != nullptr && second->isChecked() ? m_second.language : m_first.language;
    Dialog::onOk();
}

} // namespace quorliner

#include "app/DlgSelLanguage.h"

#include "language/LanguageTable.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace quorliner {

CDlgSelLanguage::CDlgSelLanguage(QWidget* parent) : Dialog(parent) {}

bool CDlgSelLanguage::onInitDialog()
{
    setWindowTitle(QStringLiteral("Quorliner"));

    auto* label = new QLabel(QStringLiteral("Select Language"), this);
    auto* english = new QRadioButton(QStringLiteral("English"), this);
    auto* german = new QRadioButton(QStringLiteral("Deutsch"), this);
    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    addControl(english, kEnglishButton);
    addControl(german, kGermanButton);
    addControl(ok, kIdOk);
    english->setChecked(true);
    ok->setDefault(true);

    auto* choices = new QVBoxLayout;
    choices->addWidget(label);
    choices->addWidget(english);
    choices->addWidget(german);
    auto* buttons = new QVBoxLayout;
    buttons->addWidget(ok);
    buttons->addStretch();
    auto* layout = new QHBoxLayout(this);
    layout->addLayout(choices);
    layout->addSpacing(fontMetrics().averageCharWidth() * 4);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    english->setFocus();
    return true;
}

void CDlgSelLanguage::onOk()
{
    const auto* english = control<QRadioButton>(kEnglishButton);
    m_language = english != nullptr && english->isChecked() ? LanguageEnglish : LanguageGerman;
    Dialog::onOk();
}

} // namespace quorliner

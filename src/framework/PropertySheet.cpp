#include "framework/PropertySheet.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace quorliner {

PropertyPage::PropertyPage(const DialogTemplate* dialogTemplate) : m_template(dialogTemplate) {}

PropertyPage::~PropertyPage()
{
    if (m_sheet != nullptr)
        m_sheet->forgetPage(this);
}

void PropertyPage::setCaption(const QString& caption)
{
    m_caption = caption;
    if (m_sheet != nullptr)
        m_sheet->setPageCaption(this, caption);
}

void PropertyPage::ensureCreated()
{
    if (m_created)
        return;
    m_created = true;
    if (m_template != nullptr) {
        // A page made when its tab is first chosen is already visible, and
        // children added to a visible widget stay hidden until shown.
        for (QWidget* control : buildControls(this, *m_template, this))
            control->show();
        setMinimumSize(size());
    }
    onInitDialog();
}

QSize PropertyPage::sizeHint() const
{
    if (m_template == nullptr)
        return CommandWidget<QWidget>::sizeHint();
    const DialogUnits units(dialogFont(*m_template));
    return {units.toPixelsX(m_template->width), units.toPixelsY(m_template->height)};
}

QSize PropertyPage::minimumSizeHint() const
{
    return m_template != nullptr ? sizeHint() : CommandWidget<QWidget>::minimumSizeHint();
}

void PropertyPage::setModified(bool modified)
{
    m_modified = modified;
    if (m_sheet != nullptr)
        m_sheet->updateApplyButton();
}

PropertySheet::PropertySheet(const QString& caption, QWidget* parent, int startPage)
    : Dialog(parent), m_tabs(new QTabWidget(this)), m_applyButton(new QPushButton(QStringLiteral("Übernehmen"), this)),
      m_helpButton(new QPushButton(QStringLiteral("Hilfe"), this)), m_startPage(startPage)
{
    setWindowTitle(caption);
    // The pages' tabs are read by their captions; what holds them, by the
    // sheet's.
    m_tabs->setAccessibleName(caption);
    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    auto* cancel = new QPushButton(QStringLiteral("Abbrechen"), this);
    ok->setDefault(true);
    addControl(ok, kIdOk);
    addControl(cancel, kIdCancel);
    addControl(m_applyButton, kApplyCommand);
    addControl(m_helpButton, kHelpButton);
    m_applyButton->setEnabled(false);
    m_helpButton->hide();

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    for (QPushButton* button : {ok, cancel, m_applyButton, m_helpButton})
        buttons->addWidget(button);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_tabs, 1);
    layout->addLayout(buttons);

    connect(m_tabs, &QTabWidget::currentChanged, this, [this](int index) { showPage(index); });
}

PropertySheet::~PropertySheet()
{
    // Pages owned elsewhere (members of a derived sheet) are already gone or
    // go after us; either way they must not call back into this sheet.
    for (PropertyPage* page : m_pages)
        page->m_sheet = nullptr;
}

void PropertySheet::addPage(PropertyPage* page)
{
    page->m_sheet = this;
    m_pages.push_back(page);
    m_tabs->addTab(page, page->caption());
}

PropertyPage* PropertySheet::page(int index) const
{
    return index >= 0 && index < pageCount() ? m_pages[static_cast<std::size_t>(index)] : nullptr;
}

int PropertySheet::activeIndex() const
{
    return m_tabs->currentIndex();
}

void PropertySheet::setActivePage(int index)
{
    if (page(index) == nullptr)
        return;
    m_tabs->setCurrentIndex(index);
    showPage(index);
}

void PropertySheet::setPageCaption(PropertyPage* page, const QString& caption)
{
    const int index = m_tabs->indexOf(page);
    if (index >= 0 && !caption.isEmpty())
        m_tabs->setTabText(index, caption);
}

void PropertySheet::setHelpButtonShown(bool shown)
{
    m_helpButton->setVisible(shown);
}

void PropertySheet::updateApplyButton()
{
    m_applyButton->setEnabled(std::any_of(m_pages.begin(), m_pages.end(), [](const PropertyPage* page) {
        return page->isModified();
    }));
}

bool PropertySheet::onInitDialog()
{
    setActivePage(page(m_startPage) != nullptr ? m_startPage : 0);
    return true;
}

void PropertySheet::onOk()
{
    for (PropertyPage* page : m_pages) {
        if (page->isCreated() && !page->onApply())
            return;
    }
    endDialog(kIdOk);
}

void PropertySheet::onCancel()
{
    for (PropertyPage* page : m_pages) {
        if (page->isCreated())
            page->onCancel();
    }
    endDialog(kIdCancel);
}

void PropertySheet::onApplyNow()
{
    for (PropertyPage* page : m_pages) {
        if (page->isCreated() && page->onApply())
            page->m_modified = false;
    }
    updateApplyButton();
}

bool PropertySheet::onUnhandledCommand(int command)
{
    if (command == kApplyCommand) {
        onApplyNow();
        return true;
    }
    return Dialog::onUnhandledCommand(command);
}

void PropertySheet::forgetPage(PropertyPage* page)
{
    m_pages.erase(std::remove(m_pages.begin(), m_pages.end(), page), m_pages.end());
}

void PropertySheet::showPage(int index)
{
    // Adding the first page makes it current before the sheet is shown.
    if (!isCreated())
        return;
    if (PropertyPage* shown = page(index))
        shown->ensureCreated();
}

} // namespace quorliner

#include "framework/LanguageDialogs.h"

#include "framework/Accessibility.h"
#include "language/LanguageTable.h"

#include <QString>
#include <QWidget>

namespace quorliner {

void applyLanguageGroup(QWidget* window, QWidget* captionOf, int group)
{
    int item = 0;
    int cursor = 0;
    while (const char* text = NextGroupText(group, item, cursor)) {
        const QString shown = QString::fromUtf8(text);
        if (item == kCaptionItem) {
            if (captionOf != nullptr)
                captionOf->setWindowTitle(shown);
        } else if (QWidget* control = findControl(window, item)) {
            setControlText(control, shown);
        }
    }
    // The names that follow from the texts, in their language.
    nameByTabOrder(window);
}

bool CDlgLanguage::ApplyLanguageTexts()
{
    applyLanguageGroup(this, this, m_group);
    return true;
}

bool CPPLanguage::ApplyLanguageTexts()
{
    // A page has no caption of its own: its tab's text is chosen when the
    // sheet is built.
    applyLanguageGroup(this, nullptr, m_group);
    m_initialised = true;
    return true;
}

} // namespace quorliner

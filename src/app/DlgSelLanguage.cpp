#include "app/DlgSelLanguage.h"

#include "language/LanguageTable.h"

namespace quorliner {

CDlgSelLanguage::CDlgSelLanguage(QWidget* parent)
    : LanguageChoiceDialog(parent, "Select Language", {kEnglishButton, "English", LanguageEnglish},
                           {kGermanButton, "Deutsch", LanguageGerman})
{
}

} // namespace quorliner

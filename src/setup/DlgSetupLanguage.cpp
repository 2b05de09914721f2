#include "setup/DlgSetupLanguage.h"

#include "language/LanguageTable.h"

namespace quorliner {

CDlgSetupLanguage::CDlgSetupLanguage(QWidget* parent)
    : LanguageChoiceDialog(parent, "Select Language :", {kGermanButton, "Deutsch", LanguageGerman},
                           {kEnglishButton, "English", LanguageEnglish})
{
}

} // namespace quorliner

#pragma once

// The set-up's language choice, before any language is known: its texts
// are fixed.

#include "framework/LanguageChoice.h"

namespace quorliner {

class CDlgSetupLanguage final : public LanguageChoiceDialog {
public:
    static constexpr int kDialogNumber = 1137;
    static constexpr int kGermanButton = 138;
    static constexpr int kEnglishButton = 139;

    // 0 for "Deutsch", 1 for "English"; German is preselected.
    explicit CDlgSetupLanguage(QWidget* parent = nullptr);
};

} // namespace quorliner

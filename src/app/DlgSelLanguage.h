#pragma once

// The language choice of the first start. It runs before any language is
// known, so its texts are fixed and English.

#include "framework/LanguageChoice.h"

namespace quorliner {

class CDlgSelLanguage : public LanguageChoiceDialog {
public:
    static constexpr int kDialogNumber = 208;
    static constexpr int kEnglishButton = 209;
    static constexpr int kGermanButton = 210;

    // 1 for "English", 0 for "Deutsch"; without OK the preselected English
    // stays.
    explicit CDlgSelLanguage(QWidget* parent = nullptr);
};

} // namespace quorliner

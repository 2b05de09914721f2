#pragma once

// The language choice of the first start. It runs before any language is
// known, so its texts are fixed and English.

#include "framework/Dialog.h"

namespace quorliner {

class CDlgSelLanguage : public Dialog {
public:
    static constexpr int kDialogNumber = 208;
    static constexpr int kEnglishButton = 209;
    static constexpr int kGermanButton = 210;

    explicit CDlgSelLanguage(QWidget* parent = nullptr);

    // The language the dialog was ended with: 1 for "English", 0 for
    // "Deutsch"; without OK the preselected English stays.
    int chosenLanguage() const { return m_language; }

protected:
    bool onInitDialog() override;
    void onOk() override;

private:
    int m_language = 1;
};

} // namespace quorliner

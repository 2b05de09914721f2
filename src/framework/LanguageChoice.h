#pragma once

// The choice of a language before any language is known: a prompt, two
// radio buttons and OK, all with fixed texts.

#include "framework/Dialog.h"

namespace quorliner {

class LanguageChoiceDialog : public Dialog {
public:
    struct Option {
        int id;            // the radio button's number
        const char* text;  // the language's own name
        int language;
    };

    // `first` is listed first and starts checked.
    LanguageChoiceDialog(QWidget* parent, const char* prompt, Option first, Option second);

    // The language of the radio button checked when OK was pressed; the
    // first one's before.
    int chosenLanguage() const { return m_language; }

protected:
    bool onInitDialog() override;
    void onOk() override;

private:
    const char* m_prompt;
    Option m_first;
    Option m_second;
    int m_language;
};

} // namespace quorliner

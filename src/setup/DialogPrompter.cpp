#include "setup/DialogPrompter.h"

#include "framework/Dialogs.h"

namespace quorliner {

void DialogPrompter::message(const std::string& text)
{
    dialogs().messageBox(m_parent, text, MessageButtons::Ok);
}

PromptAnswer DialogPrompter::ask(const std::string& text)
{
    switch (dialogs().messageBox(m_parent, text, MessageButtons::YesNoCancel)) {
    case DialogAnswer::Yes:
        return PromptAnswer::Yes;
    case DialogAnswer::No:
        return PromptAnswer::No;
    default:
        return PromptAnswer::Cancel;
    }
}

} // namespace quorliner

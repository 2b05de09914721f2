#pragma once

// The set-up's messages and questions as message boxes over a window.

#include "setup/SetupPrompter.h"

class QWidget;

namespace quorliner {

class DialogPrompter final : public SetupPrompter {
public:
    explicit DialogPrompter(QWidget* parent) : m_parent(parent) {}

    void message(const std::string& text) override;
    PromptAnswer ask(const std::string& text) override;

private:
    QWidget* m_parent;
};

} // namespace quorliner

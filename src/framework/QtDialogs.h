#pragma once

// The dialogs of the desktop, for the running program.

#include "framework/Dialogs.h"

namespace quorliner {

class QtDialogs final : public Dialogs {
public:
    DialogAnswer messageBox(QWidget* parent, const std::string& text, MessageButtons buttons) override;
    std::optional<std::string> saveFileName(QWidget* parent, const std::string& title, const std::string& initialPath,
                                            const std::string& filter) override;
    std::optional<std::string> openFileName(QWidget* parent, const std::string& title, const std::string& initialPath,
                                            const std::string& filter) override;
    std::optional<FontDescription> chooseFont(QWidget* parent, const FontDescription& initial) override;
    std::optional<RgbColor> chooseColor(QWidget* parent, RgbColor initial) override;
    std::optional<std::string> chooseDirectory(QWidget* parent, const std::string& title, const std::string& start) override;
    bool setUpPrinter(QWidget* parent, QPrinter& printer) override;
};

} // namespace quorliner

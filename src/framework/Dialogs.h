#pragma once

// The one way the program asks the user something in a modal platform
// dialog: message boxes, file names, fonts, directories, printing. Windows
// call `dialogs()`; tests install a `ScriptedDialogs` that records every
// question and answers as the test says.

#include "config/ColorPalette.h"
#include "config/ConfigTypes.h"

#include <optional>
#include <string>

class QPrinter;
class QWidget;

namespace quorliner {

enum class MessageButtons { Ok, OkCancel, YesNo, YesNoCancel };

// The numbers the platform gives the answers.
enum class DialogAnswer : int { Ok = 1, Cancel = 2, Yes = 6, No = 7 };

inline constexpr const char* kApplicationTitle = "Quorliner V2.11";

class Dialogs {
public:
    virtual ~Dialogs() = default;

    // Captioned with the application title.
    virtual DialogAnswer messageBox(QWidget* parent, const std::string& text, MessageButtons buttons = MessageButtons::Ok) = 0;
    // Null when the user cancels.
    virtual std::optional<std::string> saveFileName(QWidget* parent, const std::string& title, const std::string& initialPath,
                                                    const std::string& filter) = 0;
    virtual std::optional<std::string> openFileName(QWidget* parent, const std::string& title, const std::string& initialPath,
                                                    const std::string& filter) = 0;
    // Screen fonts, without effects (no underline or strike-out to choose).
    virtual std::optional<FontDescription> chooseFont(QWidget* parent, const FontDescription& initial) = 0;
    virtual std::optional<RgbColor> chooseColor(QWidget* parent, RgbColor initial) = 0;
    virtual std::optional<std::string> chooseDirectory(QWidget* parent, const std::string& title, const std::string& start) = 0;
    // Lets the user set up `printer`; false when the user cancels.
    virtual bool setUpPrinter(QWidget* parent, QPrinter& printer) = 0;

    // "Quorliner V2.11" unless a program sets its own ("Quorliner Setup").
    void setApplicationTitle(std::string title) { m_title = std::move(title); }
    const std::string& applicationTitle() const { return m_title; }

private:
    std::string m_title = kApplicationTitle;
};

// The service in use: the Qt dialogs unless another one is installed.
Dialogs& dialogs();
// Installs `service` (not owned) for the whole program; null restores the
// Qt dialogs.
void setDialogs(Dialogs* service);

// Installs a service for one scope (a test) and restores the previous one.
class ScopedDialogs {
public:
    explicit ScopedDialogs(Dialogs& service);
    ~ScopedDialogs();
    ScopedDialogs(const ScopedDialogs&) = delete;
    ScopedDialogs& operator=(const ScopedDialogs&) = delete;

private:
    Dialogs* m_previous;
};

} // namespace quorliner

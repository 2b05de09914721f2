#pragma once

// A `Dialogs` for tests: it records every question and gives the answers
// the test queued, in order. A question without a queued answer is
// recorded as unanswered and dismissed (Cancel where there is one).

#include "framework/Dialogs.h"

#include <deque>
#include <vector>

namespace quorliner {

class ScriptedDialogs final : public Dialogs {
public:
    enum class Kind { MessageBox, SaveFile, OpenFile, Font, Color, Directory, Print };

    struct Question {
        Kind kind;
        std::string title;
        std::string text; // the message, or the initial path, font face or colour (#rrggbb)
        MessageButtons buttons = MessageButtons::Ok;
        bool answered = false;
    };

    struct Answer {
        std::optional<DialogAnswer> button;
        std::optional<std::string> path;        // file or directory name; also a PDF file to print to
        std::optional<FontDescription> font;
        bool accepted = true;                   // false: the user cancels
        std::optional<RgbColor> color;

        static Answer with(DialogAnswer answer) { return {answer, std::nullopt, std::nullopt, true, std::nullopt}; }
        static Answer choosing(std::string path) { return {std::nullopt, std::move(path), std::nullopt, true, std::nullopt}; }
        static Answer choosing(FontDescription font)
        {
            return {std::nullopt, std::nullopt, std::move(font), true, std::nullopt};
        }
        static Answer choosing(RgbColor color) { return {std::nullopt, std::nullopt, std::nullopt, true, color}; }
        // Accepts the print dialog, printing to a PDF file.
        static Answer printingTo(std::string pdfFile)
        {
            return {std::nullopt, std::move(pdfFile), std::nullopt, true, std::nullopt};
        }
        static Answer cancel() { return {std::nullopt, std::nullopt, std::nullopt, false, std::nullopt}; }
    };

    void queue(Answer answer) { m_answers.push_back(std::move(answer)); }
    const std::vector<Question>& questions() const { return m_questions; }
    std::size_t pendingAnswers() const { return m_answers.size(); }
    void clear();

    DialogAnswer messageBox(QWidget* parent, const std::string& text, MessageButtons buttons) override;
    std::optional<std::string> saveFileName(QWidget* parent, const std::string& title, const std::string& initialPath,
                                            const std::string& filter) override;
    std::optional<std::string> openFileName(QWidget* parent, const std::string& title, const std::string& initialPath,
                                            const std::string& filter) override;
    std::optional<FontDescription> chooseFont(QWidget* parent, const FontDescription& initial) override;
    // An accepted answer without a colour keeps the initial one.
    std::optional<RgbColor> chooseColor(QWidget* parent, RgbColor initial) override;
    std::optional<std::string> chooseDirectory(QWidget* parent, const std::string& title, const std::string& start) override;
    bool setUpPrinter(QWidget* parent, QPrinter& printer) override;

private:
    // Records the question and takes the next answer, if there is one.
    std::optional<Answer> ask(Kind kind, std::string title, std::string text, MessageButtons buttons = MessageButtons::Ok);
    std::optional<std::string> pathAnswer(Kind kind, const std::string& title, const std::string& initial);

    std::vector<Question> m_questions;
    std::deque<Answer> m_answers;
};

} // namespace quorliner

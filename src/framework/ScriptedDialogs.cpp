#include "framework/ScriptedDialogs.h"

#include <QPrinter>

#include <cstdio>

namespace quorliner {

namespace {

DialogAnswer dismissAnswer(MessageButtons buttons)
{
    switch (buttons) {
    case MessageButtons::Ok:
        return DialogAnswer::Ok;
    case MessageButtons::YesNo:
        return DialogAnswer::No;
    case MessageButtons::OkCancel:
    case MessageButtons::YesNoCancel:
        break;
    }
    return DialogAnswer::Cancel;
}

} // namespace

void ScriptedDialogs::clear()
{
    m_questions.clear();
    m_answers.clear();
}

std::optional<ScriptedDialogs::Answer> ScriptedDialogs::ask(Kind kind, std::string title, std::string text,
                                                            MessageButtons buttons)
{
    m_questions.push_back({kind, std::move(title), std::move(text), buttons, !m_answers.empty()});
    if (m_answers.empty())
        return std::nullopt;
    Answer answer = std::move(m_answers.front());
    m_answers.pop_front();
    return answer;
}

DialogAnswer ScriptedDialogs::messageBox(QWidget*, const std::string& text, MessageButtons buttons)
{
    const std::optional<Answer> answer = ask(Kind::MessageBox, applicationTitle(), text, buttons);
    if (!answer || !answer->accepted || !answer->button)
        return dismissAnswer(buttons);
    return *answer->button;
}

std::optional<std::string> ScriptedDialogs::pathAnswer(Kind kind, const std::string& title, const std::string& initial)
{
    const std::optional<Answer> answer = ask(kind, title, initial);
    if (!answer || !answer->accepted)
        return std::nullopt;
    return answer->path;
}

std::optional<std::string> ScriptedDialogs::saveFileName(QWidget*, const std::string& title, const std::string& initialPath,
                                                         const std::string&)
{
    return pathAnswer(Kind::SaveFile, title, initialPath);
}

std::optional<std::string> ScriptedDialogs::openFileName(QWidget*, const std::string& title, const std::string& initialPath,
                                                         const std::string&)
{
    return pathAnswer(Kind::OpenFile, title, initialPath);
}

std::optional<FontDescription> ScriptedDialogs::chooseFont(QWidget*, const FontDescription& initial)
{
    const std::optional<Answer> answer = ask(Kind::Font, std::string(), initial.faceName);
    if (!answer || !answer->accepted)
        return std::nullopt;
    return answer->font ? answer->font : std::optional<FontDescription>(initial);
}

std::optional<RgbColor> ScriptedDialogs::chooseColor(QWidget*, RgbColor initial)
{
    char text[8];
    std::snprintf(text, sizeof text, "#%02x%02x%02x", initial.red, initial.green, initial.blue);
    const std::optional<Answer> answer = ask(Kind::Color, std::string(), text);
    if (!answer || !answer->accepted)
        return std::nullopt;
    return answer->color ? answer->color : std::optional<RgbColor>(initial);
}

std::optional<std::string> ScriptedDialogs::chooseDirectory(QWidget*, const std::string& title, const std::string& start)
{
    return pathAnswer(Kind::Directory, title, start);
}

bool ScriptedDialogs::setUpPrinter(QWidget*, QPrinter& printer)
{
    const std::optional<Answer> answer = ask(Kind::Print, std::string(), printer.printerName().toStdString());
    if (!answer || !answer->accepted)
        return false;
    if (answer->path) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(QString::fromStdString(*answer->path));
    }
    return true;
}

} // namespace quorliner

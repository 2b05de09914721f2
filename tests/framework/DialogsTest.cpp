#include "framework/QtDialogs.h"
#include "framework/ScriptedDialogs.h"

#include <QPrinter>

#include <gtest/gtest.h>

namespace quorliner {
namespace {

using Kind = ScriptedDialogs::Kind;
using Answer = ScriptedDialogs::Answer;

TEST(ScriptedDialogs, RecordsEveryQuestionAndGivesTheQueuedAnswers)
{
    ScriptedDialogs script;
    ScopedDialogs installed(script);
    script.queue(Answer::with(DialogAnswer::Yes));
    script.queue(Answer::choosing(std::string("results/report.fnd")));
    script.queue(Answer::cancel());
    FontDescription chosen;
    chosen.faceName = "DejaVu Sans Mono";
    chosen.height = -14;
    script.queue(Answer::choosing(chosen));

    // Windows ask through the installed service.
    EXPECT_EQ(dialogs().messageBox(nullptr, "The directory /x does not exist. Create it ?", MessageButtons::YesNoCancel),
              DialogAnswer::Yes);
    EXPECT_EQ(dialogs().saveFileName(nullptr, "Save", "/quorlin.fnd", "*.fnd"), "results/report.fnd");
    EXPECT_EQ(dialogs().chooseDirectory(nullptr, "Directory", "/home"), std::nullopt);
    EXPECT_EQ(dialogs().chooseFont(nullptr, FontDescription{}), chosen);

    const std::vector<ScriptedDialogs::Question>& asked = script.questions();
    ASSERT_EQ(asked.size(), 4u);
    EXPECT_EQ(asked[0].kind, Kind::MessageBox);
    EXPECT_EQ(asked[0].title, "Quorliner V2.11");
    EXPECT_EQ(asked[0].text, "The directory /x does not exist. Create it ?");
    EXPECT_EQ(asked[0].buttons, MessageButtons::YesNoCancel);
    EXPECT_EQ(asked[1].kind, Kind::SaveFile);
    EXPECT_EQ(asked[1].text, "/quorlin.fnd");
    EXPECT_EQ(asked[2].kind, Kind::Directory);
    EXPECT_EQ(asked[3].kind, Kind::Font);
    for (const auto& question : asked)
        EXPECT_TRUE(question.answered);
    EXPECT_EQ(script.pendingAnswers(), 0u);
}

TEST(ScriptedDialogs, UnansweredQuestionsAreRecordedAndDismissed)
{
    ScriptedDialogs script;
    script.setApplicationTitle("Quorliner Setup");
    const struct {
        MessageButtons buttons;
        DialogAnswer dismissed;
    } cases[] = {
        {MessageButtons::Ok, DialogAnswer::Ok},
        {MessageButtons::OkCancel, DialogAnswer::Cancel},
        {MessageButtons::YesNo, DialogAnswer::No},
        {MessageButtons::YesNoCancel, DialogAnswer::Cancel},
    };
    for (const auto& c : cases)
        EXPECT_EQ(script.messageBox(nullptr, "?", c.buttons), c.dismissed);
    EXPECT_EQ(script.openFileName(nullptr, "Open", "", ""), std::nullopt);
    ASSERT_EQ(script.questions().size(), 5u);
    EXPECT_FALSE(script.questions().front().answered);
    EXPECT_EQ(script.questions().front().title, "Quorliner Setup");
}

TEST(ScriptedDialogs, APrintAnswerSendsThePrinterToAPdfFile)
{
    ScriptedDialogs script;
    script.queue(Answer::printingTo("results/out.pdf"));
    script.queue(Answer::cancel());
    QPrinter printer;
    EXPECT_TRUE(script.setUpPrinter(nullptr, printer));
    EXPECT_EQ(printer.outputFormat(), QPrinter::PdfFormat);
    EXPECT_EQ(printer.outputFileName(), QStringLiteral("results/out.pdf"));
    EXPECT_FALSE(script.setUpPrinter(nullptr, printer));
    EXPECT_EQ(script.questions().back().kind, Kind::Print);
}

TEST(ScriptedDialogs, TheQtServiceReturnsWhenTheScopeEnds)
{
    Dialogs* before = &dialogs();
    {
        ScriptedDialogs script;
        ScopedDialogs installed(script);
        EXPECT_EQ(&dialogs(), &script);
    }
    EXPECT_EQ(&dialogs(), before);
    EXPECT_NE(dynamic_cast<QtDialogs*>(&dialogs()), nullptr);
}

} // namespace
} // namespace quorliner

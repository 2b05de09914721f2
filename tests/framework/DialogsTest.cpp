#include "framework/Fonts.h"
#include "framework/QtDialogs.h"
#include "framework/ScriptedDialogs.h"
#include "support/ModalWatch.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QFontDialog>
#include <QFontInfo>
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

TEST(QtDialogs, TheFontDialogStartsAtTheStoredFontAndOffersNoEffects)
{
    // A face of the other platform: the dialog shows what stands in for it,
    // upright, and OK without a change keeps it so.
    const FontDescription stored{.faceName = "Courier New", .height = -12, .weight = 400};
    const QFontInfo shown(makeFont(stored));
    QString family;
    bool italic = true;
    int visibleEffects = -1;
    const testing::ModalWatch watch = testing::whenModal<QFontDialog>([&](QFontDialog& dialog) {
        family = dialog.currentFont().family();
        italic = QFontInfo(dialog.currentFont()).italic() || QFontInfo(dialog.currentFont()).style() != QFont::StyleNormal;
        visibleEffects = 0;
        for (const QCheckBox* box : dialog.findChildren<QCheckBox*>())
            visibleEffects += box->isVisibleTo(&dialog) ? 1 : 0;
        dialog.accept();
    });
    QtDialogs qt;
    const std::optional<FontDescription> chosen = qt.chooseFont(nullptr, stored);
    EXPECT_EQ(family, shown.family());
    EXPECT_FALSE(italic);
    EXPECT_EQ(visibleEffects, 0);
    ASSERT_TRUE(chosen);
    EXPECT_EQ(chosen->italic, 0);
    EXPECT_EQ(chosen->underline, 0);
    EXPECT_EQ(chosen->weight, 400);
}

TEST(QtDialogs, TheColourDialogGivesTheChosenColour)
{
    std::optional<RgbColor> chosen;
    QtDialogs qt;
    {
        const testing::ModalWatch watch = testing::whenModal<QColorDialog>([](QColorDialog& dialog) {
            EXPECT_EQ(dialog.currentColor(), QColor(10, 20, 30));
            dialog.setCurrentColor(QColor(200, 100, 50));
            dialog.accept();
        });
        chosen = qt.chooseColor(nullptr, {10, 20, 30});
    }
    EXPECT_EQ(chosen, (RgbColor{200, 100, 50}));
    {
        const testing::ModalWatch watch = testing::whenModal<QColorDialog>([](QColorDialog& dialog) { dialog.reject(); });
        chosen = qt.chooseColor(nullptr, {10, 20, 30});
    }
    EXPECT_FALSE(chosen);
}

} // namespace
} // namespace quorliner

// The output dialog driven by its controls, with the platform's file, font,
// print and message dialogs scripted.

#include "output/DlgPrint.h"

#include "framework/Controls.h"
#include "framework/Fonts.h"
#include "framework/ScriptedDialogs.h"
#include "language/LanguageTable.h"
#include "platform/Paths.h"
#include "support/TempDir.h"

#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>
#include <QPrinter>
#include <QPrinterInfo>

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace quorliner::testing {
namespace {

const FontDescription kListFont{.faceName = "DejaVu Sans", .height = 14};

class DlgPrintTest : public ::testing::Test {
protected:
    void SetUp() override { useLanguage(LanguageEnglish); }
    void TearDown() override { useLanguage(LanguageEnglish); }

    void useLanguage(int language) { InitLanguage(1, kMainLanguageRowCount, kMainLanguageTable, language); }

    // The dialog as Save (false) or Print (true) opens it.
    std::unique_ptr<CDlgPrint> open(bool toPrinter)
    {
        auto dialog = std::make_unique<CDlgPrint>(nullptr, kListFont, toPrinter);
        dialog->createWindow();
        dialog->show();
        return dialog;
    }

    static bool enabled(const CDlgPrint& dialog, int id) { return dialog.control(id)->isEnabled(); }
    static bool checked(const CDlgPrint& dialog, int id) { return dialog.control<QAbstractButton>(id)->isChecked(); }
    static void click(CDlgPrint& dialog, int id) { dialog.control<QAbstractButton>(id)->click(); }
    static std::string text(const CDlgPrint& dialog, int id) { return controlText(dialog.control(id)).toStdString(); }

    ScriptedDialogs m_scripted;
    ScopedDialogs m_installed{m_scripted};
};

TEST_F(DlgPrintTest, PrintOpensWithThePrinterAndSaveWithTheFile)
{
    for (const bool toPrinter : {true, false}) {
        SCOPED_TRACE(toPrinter ? "Print" : "Save");
        const auto dialog = open(toPrinter);
        EXPECT_EQ(checked(*dialog, CDlgPrint::kPrinterRadio), toPrinter);
        EXPECT_EQ(checked(*dialog, CDlgPrint::kFileRadio), !toPrinter);
        for (int id : {CDlgPrint::kFontSample, CDlgPrint::kChangeFont, CDlgPrint::kChangePrinter, CDlgPrint::kPrinterName,
                       CDlgPrint::kMarkedGrayCheck})
            EXPECT_EQ(enabled(*dialog, id), toPrinter) << id;
        for (int id : {CDlgPrint::kChangeFile, CDlgPrint::kFileName})
            EXPECT_EQ(enabled(*dialog, id), !toPrinter) << id;

        // The same defaults at every opening.
        EXPECT_TRUE(checked(*dialog, CDlgPrint::kFileNamesAndHits));
        EXPECT_FALSE(checked(*dialog, CDlgPrint::kFileNamesOnly));
        for (int id : {246, 237, 238, 239, 240, 241, 242, 245, 248, 247})
            EXPECT_TRUE(checked(*dialog, id)) << id;
        EXPECT_EQ(text(*dialog, CDlgPrint::kFileName), platform::currentDirectory() + "/quorlin.fnd");
        if (QPrinterInfo::defaultPrinterName().isEmpty())
            EXPECT_EQ(text(*dialog, CDlgPrint::kPrinterName), platform::currentDirectory() + "/quorlin.pdf");
        else
            EXPECT_EQ(text(*dialog, CDlgPrint::kPrinterName), QPrinterInfo::defaultPrinterName().toStdString());
        EXPECT_EQ(dialog->control<QLabel>(CDlgPrint::kFontSample)->font().family(), makeFont(kListFont).family());
        EXPECT_EQ(dialog->windowTitle(), "Print / Write Search Hits");
        EXPECT_EQ(text(*dialog, CDlgPrint::kOutputGroup), "Send Data to ... ");
        EXPECT_EQ(text(*dialog, CDlgPrint::kFileNamesOnly), "Filenames only");
    }
}

TEST_F(DlgPrintTest, FileNamesOnlyDisablesTheHitColumnsAndBack)
{
    for (const bool toPrinter : {true, false}) {
        SCOPED_TRACE(toPrinter ? "Print" : "Save");
        const auto dialog = open(toPrinter);
        click(*dialog, CDlgPrint::kFileNamesOnly);
        for (int id : {CDlgPrint::kRowCheck, CDlgPrint::kColumnCheck, CDlgPrint::kTextLineCheck, CDlgPrint::kMarkedGrayCheck})
            EXPECT_FALSE(enabled(*dialog, id)) << id;
        for (int id : {246, 237, 238, 239, 240, 247})
            EXPECT_TRUE(enabled(*dialog, id)) << id;

        click(*dialog, CDlgPrint::kFileNamesAndHits);
        for (int id : {CDlgPrint::kRowCheck, CDlgPrint::kColumnCheck, CDlgPrint::kTextLineCheck})
            EXPECT_TRUE(enabled(*dialog, id)) << id;
        EXPECT_EQ(enabled(*dialog, CDlgPrint::kMarkedGrayCheck), toPrinter);
    }
}

TEST_F(DlgPrintTest, SwitchingTheOutputSwitchesItsControls)
{
    const auto dialog = open(true);
    click(*dialog, CDlgPrint::kFileRadio);
    EXPECT_FALSE(enabled(*dialog, CDlgPrint::kChangePrinter));
    EXPECT_FALSE(enabled(*dialog, CDlgPrint::kMarkedGrayCheck));
    EXPECT_TRUE(enabled(*dialog, CDlgPrint::kChangeFile));
    click(*dialog, CDlgPrint::kPrinterRadio);
    EXPECT_TRUE(enabled(*dialog, CDlgPrint::kChangePrinter));
    EXPECT_TRUE(enabled(*dialog, CDlgPrint::kMarkedGrayCheck));
    EXPECT_FALSE(enabled(*dialog, CDlgPrint::kChangeFile));
}

TEST_F(DlgPrintTest, OkAsksBeforeAnExistingFileIsOverwrittenAndNoKeepsTheDialog)
{
    TempDir dir;
    const std::string existing = dir.file("old.fnd");
    writeFile(existing, "old");
    const auto dialog = open(false);
    m_scripted.queue(ScriptedDialogs::Answer::choosing(existing));
    click(*dialog, CDlgPrint::kChangeFile);
    EXPECT_EQ(text(*dialog, CDlgPrint::kFileName), existing);

    m_scripted.clear();
    m_scripted.queue(ScriptedDialogs::Answer::with(DialogAnswer::No));
    click(*dialog, kIdOk);
    ASSERT_EQ(m_scripted.questions().size(), 1u);
    EXPECT_EQ(m_scripted.questions()[0].text, "The file " + existing + " will be overwritten !! Continue ?");
    EXPECT_EQ(m_scripted.questions()[0].buttons, MessageButtons::YesNo);
    EXPECT_TRUE(dialog->isVisible()) << "No keeps the dialog open";
    EXPECT_EQ(dialog->result(), 0);

    m_scripted.queue(ScriptedDialogs::Answer::with(DialogAnswer::Yes));
    click(*dialog, kIdOk);
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(dialog->result(), kIdOk);
    EXPECT_EQ(dialog->options().fileName, existing);
    EXPECT_EQ(readFile(existing), "old") << "the dialog only asks; the report writes";

    // A new file, or the printer, asks nothing.
    for (const bool toPrinter : {false, true}) {
        m_scripted.clear();
        const auto again = open(toPrinter);
        if (!toPrinter) {
            m_scripted.queue(ScriptedDialogs::Answer::choosing(dir.file("new.fnd")));
            click(*again, CDlgPrint::kChangeFile);
            m_scripted.clear();
        }
        click(*again, kIdOk);
        EXPECT_TRUE(m_scripted.questions().empty());
        EXPECT_EQ(again->result(), kIdOk);
        EXPECT_EQ(again->options().toPrinter, toPrinter);
    }
}

TEST_F(DlgPrintTest, OkReadsEveryChoice)
{
    struct Case {
        int check;
        bool ReportOptions::*field;
    };
    const Case cases[] = {
        {CDlgPrint::kIncludePathCheck, &ReportOptions::includePath},
        {CDlgPrint::kHitCountCheck, &ReportOptions::hitCount},
        {CDlgPrint::kSizeCheck, &ReportOptions::size},
        {CDlgPrint::kLastWriteCheck, &ReportOptions::lastWriteDate},
        {CDlgPrint::kCreationCheck, &ReportOptions::creationDate},
        {CDlgPrint::kRowCheck, &ReportOptions::row},
        {CDlgPrint::kColumnCheck, &ReportOptions::column},
        {CDlgPrint::kTextLineCheck, &ReportOptions::textLine},
        {CDlgPrint::kMarkedGrayCheck, &ReportOptions::hitsMarkedGray},
        {CDlgPrint::kWithHeaderCheck, &ReportOptions::withHeader},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.check);
        const auto dialog = open(true);
        click(*dialog, c.check);
        click(*dialog, kIdOk);
        ASSERT_EQ(dialog->result(), kIdOk);
        for (const Case& other : cases)
            EXPECT_EQ(dialog->options().*other.field, other.check != c.check) << other.check;
        EXPECT_TRUE(dialog->options().toPrinter);
        EXPECT_FALSE(dialog->options().fileNamesOnly);
    }

    const auto dialog = open(true);
    click(*dialog, CDlgPrint::kFileNamesOnly);
    click(*dialog, CDlgPrint::kFileRadio);
    click(*dialog, kIdOk);
    EXPECT_TRUE(dialog->options().fileNamesOnly);
    EXPECT_FALSE(dialog->options().toPrinter);

    const auto cancelled = open(false);
    click(*cancelled, kIdCancel);
    EXPECT_EQ(cancelled->result(), kIdCancel);
}

TEST_F(DlgPrintTest, ChangeButtonsAskTheDialogsServiceAndCancelChangesNothing)
{
    TempDir dir;
    const auto dialog = open(true);
    const std::string printerBefore = text(*dialog, CDlgPrint::kPrinterName);

    m_scripted.queue(ScriptedDialogs::Answer::cancel());
    click(*dialog, CDlgPrint::kChangePrinter);
    EXPECT_EQ(text(*dialog, CDlgPrint::kPrinterName), printerBefore);
    m_scripted.queue(ScriptedDialogs::Answer::printingTo(dir.file("chosen.pdf")));
    click(*dialog, CDlgPrint::kChangePrinter);
    EXPECT_EQ(text(*dialog, CDlgPrint::kPrinterName), dir.file("chosen.pdf"));
    EXPECT_EQ(dialog->printer().outputFormat(), QPrinter::PdfFormat);

    FontDescription chosen{.faceName = "DejaVu Serif", .height = -20, .weight = 700, .italic = 1};
    m_scripted.queue(ScriptedDialogs::Answer::cancel());
    click(*dialog, CDlgPrint::kChangeFont);
    EXPECT_EQ(dialog->printFont(), kListFont);
    m_scripted.queue(ScriptedDialogs::Answer::choosing(chosen));
    click(*dialog, CDlgPrint::kChangeFont);
    EXPECT_EQ(dialog->printFont(), chosen);
    EXPECT_EQ(m_scripted.questions().back().text, kListFont.faceName) << "the font dialog starts from the print font";
    const QFont sample = dialog->control<QLabel>(CDlgPrint::kFontSample)->font();
    EXPECT_EQ(sample.family(), makeFont(chosen).family());
    EXPECT_TRUE(sample.italic());

    click(*dialog, CDlgPrint::kFileRadio);
    const std::string fileBefore = text(*dialog, CDlgPrint::kFileName);
    m_scripted.queue(ScriptedDialogs::Answer::cancel());
    click(*dialog, CDlgPrint::kChangeFile);
    EXPECT_EQ(text(*dialog, CDlgPrint::kFileName), fileBefore);
    EXPECT_EQ(m_scripted.questions().back().text, fileBefore) << "the file dialog starts at the file";
    m_scripted.queue(ScriptedDialogs::Answer::choosing(dir.file("a/../hits.fnd")));
    click(*dialog, CDlgPrint::kChangeFile);
    EXPECT_EQ(text(*dialog, CDlgPrint::kFileName), dir.file("hits.fnd"));
}

TEST_F(DlgPrintTest, GermanTexts)
{
    useLanguage(LanguageGerman);
    TempDir dir;
    writeFile(dir.file("alt.fnd"), "");
    const auto dialog = open(false);
    EXPECT_EQ(dialog->windowTitle(), "Ausgabe der Suchergebnisse");
    EXPECT_EQ(text(*dialog, CDlgPrint::kPrinterRadio), "Drucker");
    EXPECT_EQ(text(*dialog, CDlgPrint::kMarkedGrayCheck), "Fundstellen grau unterlegen");
    EXPECT_EQ(text(*dialog, kIdCancel), "Abbrechen");
    m_scripted.queue(ScriptedDialogs::Answer::choosing(dir.file("alt.fnd")));
    click(*dialog, CDlgPrint::kChangeFile);
    click(*dialog, kIdOk);
    ASSERT_EQ(m_scripted.questions().size(), 2u);
    EXPECT_EQ(m_scripted.questions()[1].text,
              "Die Datei " + dir.file("alt.fnd") + " wird überschrieben !! Fortfahren ?");
}

} // namespace
} // namespace quorliner::testing

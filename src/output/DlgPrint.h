#pragma once

// The output dialog: printer or file, which printer, which file, the print
// font, and which parts of the results go into the report. Every opening
// starts from the same defaults; nothing is remembered.

#include "config/ConfigTypes.h"
#include "framework/LanguageDialogs.h"
#include "output/ReportOptions.h"

#include <memory>
#include <string>

class QPrinter;

namespace quorliner {

class CDlgPrint final : public CDlgLanguage {
public:
    static constexpr int kDialogNumber = 1162;

    static constexpr int kPrinterRadio = 227;
    static constexpr int kFileRadio = 228;
    static constexpr int kPrinterName = 229;
    static constexpr int kFileName = 230;
    static constexpr int kChangePrinter = 231;
    static constexpr int kChangeFile = 232;
    static constexpr int kFontSample = 233;
    static constexpr int kChangeFont = 234;
    static constexpr int kFileNamesAndHits = 236;
    static constexpr int kHitCountCheck = 237;
    static constexpr int kSizeCheck = 238;
    static constexpr int kLastWriteCheck = 239;
    static constexpr int kCreationCheck = 240;
    static constexpr int kRowCheck = 241;
    static constexpr int kColumnCheck = 242;
    static constexpr int kFileNamesOnly = 243;
    static constexpr int kTextLineCheck = 245;
    static constexpr int kIncludePathCheck = 246;
    static constexpr int kWithHeaderCheck = 247;
    static constexpr int kMarkedGrayCheck = 248;
    static constexpr int kOutputGroup = 290;
    static constexpr int kSettingsGroup = 291;

    // Language texts of the overwrite question (table 1136).
    static constexpr int kOverwriteFirstText = 1221;
    static constexpr int kOverwriteSecondText = 1222;

    // The print font starts as a copy of `listFont` (the file list's).
    CDlgPrint(QWidget* parent, const FontDescription& listFont, bool toPrinter);
    ~CDlgPrint() override;

    // The choices, read when the dialog ends with OK; before that the
    // initial ones.
    const ReportOptions& options() const { return m_options; }
    const FontDescription& printFont() const { return m_font; }
    QPrinter& printer() const { return *m_printer; }
    // What edit 229 shows for a printer: its queue, or for PDF output the
    // file the document goes to.
    static std::string printerDescription(const QPrinter& printer);

protected:
    const DispatchTable* dispatchTable() const override;
    bool onInitDialog() override;
    void onOk() override;

private:
    void OnPrinterOutput();
    void OnFileOutput();
    void OnFileNamesOnly();
    void OnFileNamesAndHits();
    void OnChangePrinter();
    void OnChangeFile();
    void OnChangeFont();

    void createControls();
    void applyOutputRule(bool toPrinter);
    void applyContentRule(bool fileNamesOnly);
    void enable(int id, bool enabled);
    bool checked(int id) const;
    void setChecked(int id, bool on);
    void showPrinter();
    void showFont();
    void readChoices();

    FontDescription m_font;
    ReportOptions m_options;
    std::unique_ptr<QPrinter> m_printer;
};

} // namespace quorliner

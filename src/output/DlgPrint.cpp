#include "output/DlgPrint.h"

#include "framework/Accessibility.h"
#include "framework/Dialogs.h"
#include "framework/Fonts.h"
#include "language/LanguageTable.h"
#include "platform/FileSystem.h"
#include "platform/Paths.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace quorliner {

namespace {

constexpr int kCodeTextGroup = 1136;
constexpr const char* kReportFileName = "quorlin.fnd";
// Where Print goes on a machine without a print queue.
constexpr const char* kPdfFileName = "quorlin.pdf";
constexpr int kNameEditCharacters = 44;

// Every check box of the settings, ticked at every opening.
constexpr int kInitiallyTicked[] = {
    CDlgPrint::kIncludePathCheck, CDlgPrint::kHitCountCheck, CDlgPrint::kSizeCheck,
    CDlgPrint::kLastWriteCheck,   CDlgPrint::kCreationCheck, CDlgPrint::kRowCheck,
    CDlgPrint::kColumnCheck,      CDlgPrint::kTextLineCheck, CDlgPrint::kMarkedGrayCheck,
    CDlgPrint::kWithHeaderCheck,
};

QString fromText(const std::string& text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

std::string codeText(int item)
{
    const char* text = LookupText(kCodeTextGroup, item);
    return text != nullptr ? text : "";
}

// The printer the dialog starts with: the system's default queue, or PDF
// output into the current directory when the system names none, so that
// Print always produces something.
std::unique_ptr<QPrinter> initialPrinter()
{
    auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    if (QPrinterInfo::defaultPrinterName().isEmpty() || !printer->isValid()) {
        printer->setOutputFormat(QPrinter::PdfFormat);
        printer->setOutputFileName(fromText(platform::joinPath(platform::currentDirectory(), kPdfFileName)));
    }
    return printer;
}

} // namespace

CDlgPrint::CDlgPrint(QWidget* parent, const FontDescription& listFont, bool toPrinter)
    : CDlgLanguage(parent), m_font(listFont)
{
    setGroup(kDialogNumber);
    m_options.toPrinter = toPrinter;
}

CDlgPrint::~CDlgPrint() = default;

std::string CDlgPrint::printerDescription(const QPrinter& printer)
{
    if (printer.outputFormat() == QPrinter::PdfFormat)
        return printer.outputFileName().toStdString();
    return printer.printerName().toStdString();
}

const DispatchTable* CDlgPrint::dispatchTable() const
{
    static const auto table = CommandMap<CDlgPrint>()
                                  .command(kPrinterRadio, &CDlgPrint::OnPrinterOutput)
                                  .command(kFileRadio, &CDlgPrint::OnFileOutput)
                                  .command(kFileNamesOnly, &CDlgPrint::OnFileNamesOnly)
                                  .command(kFileNamesAndHits, &CDlgPrint::OnFileNamesAndHits)
                                  .command(kChangePrinter, &CDlgPrint::OnChangePrinter)
                                  .command(kChangeFile, &CDlgPrint::OnChangeFile)
                                  .command(kChangeFont, &CDlgPrint::OnChangeFont);
    return &table;
}

void CDlgPrint::createControls()
{
    auto makeButton = [this](int id, const char* text) {
        auto* button = new QPushButton(QString::fromUtf8(text), this);
        addControl(button, id);
        return button;
    };
    auto makeRadio = [this](int id, const char* text) {
        auto* radio = new QRadioButton(QString::fromUtf8(text), this);
        addControl(radio, id);
        return radio;
    };
    auto makeCheck = [this](int id, const char* text) {
        auto* check = new QCheckBox(QString::fromUtf8(text), this);
        addControl(check, id);
        return check;
    };
    auto makeNameEdit = [this](int id) {
        auto* edit = new QLineEdit(this);
        edit->setReadOnly(true);
        edit->setMinimumWidth(fontMetrics().averageCharWidth() * kNameEditCharacters);
        addControl(edit, id);
        return edit;
    };

    // German defaults, as a template carries them; the language texts
    // replace them.
    auto* output = new QGroupBox(QStringLiteral(" Ausgabe auf ... "), this);
    addControl(output, kOutputGroup);
    auto* outputGrid = new QGridLayout(output);
    // Each name box is read out with the radio that chooses it; left to
    // itself an edit inside a group box is named by the box's title, the
    // same for both.
    auto addOutputRow = [&](int row, int radioId, const char* radioText, int nameId, int changeId) {
        auto* radio = makeRadio(radioId, radioText);
        auto* name = makeNameEdit(nameId);
        setLabelFor(radio, name);
        outputGrid->addWidget(radio, row, 0);
        outputGrid->addWidget(name, row, 1);
        outputGrid->addWidget(makeButton(changeId, "Ändern"), row, 2);
    };
    addOutputRow(0, kPrinterRadio, "Drucker", kPrinterName, kChangePrinter);
    addOutputRow(1, kFileRadio, "Datei", kFileName, kChangeFile);
    outputGrid->setColumnStretch(1, 1);

    auto* settings = new QGroupBox(QStringLiteral("Einstellungen "), this);
    addControl(settings, kSettingsGroup);
    auto* settingsGrid = new QGridLayout(settings);
    auto* sample = new QLabel(QStringLiteral("Dies ist ein Beispielsatz"), this);
    sample->setFrameShape(QFrame::StyledPanel);
    sample->setMinimumHeight(fontMetrics().height() * 2);
    addControl(sample, kFontSample);
    settingsGrid->addWidget(sample, 0, 0, 1, 2);
    auto* fontButton = makeButton(kChangeFont, "Ändern");
    settingsGrid->addWidget(fontButton, 0, 2, Qt::AlignTop);
    settingsGrid->addWidget(makeRadio(kFileNamesOnly, "Nur Dateinamen"), 1, 0, 1, 3);
    settingsGrid->addWidget(makeRadio(kFileNamesAndHits, "Dateinamen und Fundstellen"), 2, 0, 1, 3);
    const std::pair<int, const char*> fileColumns[] = {
        {kIncludePathCheck, "Dateinamen inklusive Pfad"}, {kHitCountCheck, "Anzahl der Fundstellen"},
        {kSizeCheck, "Dateigröße"},                       {kLastWriteCheck, "Änderungsdatum"},
        {kCreationCheck, "Erstellungsdatum"},
    };
    const std::pair<int, const char*> hitColumns[] = {
        {kRowCheck, "Zeile"},
        {kColumnCheck, "Spalte"},
        {kTextLineCheck, "Textzeile"},
        {kMarkedGrayCheck, "Fundstellen grau unterlegen"},
        {kWithHeaderCheck, "mit Kopf ausgeben"},
    };
    int row = 3;
    for (const auto& [id, text] : fileColumns)
        settingsGrid->addWidget(makeCheck(id, text), row++, 0);
    row = 3;
    for (const auto& [id, text] : hitColumns)
        settingsGrid->addWidget(makeCheck(id, text), row++, 1, 1, 2);
    settingsGrid->setColumnStretch(0, 1);
    settingsGrid->setColumnStretch(1, 1);

    auto* ok = makeButton(kIdOk, "OK");
    ok->setDefault(true);
    auto* cancel = makeButton(kIdCancel, "Abbrechen");
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(output);
    layout->addWidget(settings);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

bool CDlgPrint::onInitDialog()
{
    setWindowTitle(QStringLiteral("Ausgabe der Suchergebnisse"));
    createControls();
    CDlgLanguage::onInitDialog();

    m_printer = initialPrinter();
    showPrinter();
    m_options.fileName = platform::joinPath(platform::currentDirectory(), kReportFileName);
    control<QLineEdit>(kFileName)->setText(fromText(m_options.fileName));

    for (int id : kInitiallyTicked)
        setChecked(id, true);
    setChecked(kFileNamesAndHits, true);
    applyContentRule(false);
    setChecked(m_options.toPrinter ? kPrinterRadio : kFileRadio, true);
    applyOutputRule(m_options.toPrinter);
    showFont();
    return true;
}

// Control rules ------------------------------------------------------------

void CDlgPrint::applyOutputRule(bool toPrinter)
{
    for (int id : {kFontSample, kChangeFont, kChangePrinter, kPrinterName})
        enable(id, toPrinter);
    for (int id : {kChangeFile, kFileName})
        enable(id, !toPrinter);
    enable(kMarkedGrayCheck, toPrinter);
}

void CDlgPrint::applyContentRule(bool fileNamesOnly)
{
    for (int id : {kRowCheck, kColumnCheck, kTextLineCheck})
        enable(id, !fileNamesOnly);
    if (checked(kPrinterRadio))
        enable(kMarkedGrayCheck, !fileNamesOnly);
}

void CDlgPrint::OnPrinterOutput()
{
    applyOutputRule(true);
}

void CDlgPrint::OnFileOutput()
{
    applyOutputRule(false);
}

void CDlgPrint::OnFileNamesOnly()
{
    applyContentRule(true);
}

void CDlgPrint::OnFileNamesAndHits()
{
    applyContentRule(false);
}

// Buttons ------------------------------------------------------------------

void CDlgPrint::OnChangePrinter()
{
    // The print dialog changes the printer only when the user accepts it.
    if (dialogs().setUpPrinter(this, *m_printer))
        showPrinter();
}

void CDlgPrint::OnChangeFile()
{
    const std::optional<std::string> chosen = dialogs().saveFileName(this, std::string(), m_options.fileName, std::string());
    if (!chosen)
        return;
    m_options.fileName = platform::fullPath(*chosen);
    control<QLineEdit>(kFileName)->setText(fromText(m_options.fileName));
}

void CDlgPrint::OnChangeFont()
{
    const std::optional<FontDescription> chosen = dialogs().chooseFont(this, m_font);
    if (!chosen)
        return;
    m_font = *chosen;
    showFont();
}

void CDlgPrint::onOk()
{
    const bool toPrinter = checked(kPrinterRadio);
    if (!toPrinter && platform::fileExists(m_options.fileName)) {
        const std::string question = codeText(kOverwriteFirstText) + m_options.fileName + codeText(kOverwriteSecondText);
        if (dialogs().messageBox(this, question, MessageButtons::YesNo) != DialogAnswer::Yes)
            return;
    }
    readChoices();
    CDlgLanguage::onOk();
}

void CDlgPrint::readChoices()
{
    m_options.toPrinter = checked(kPrinterRadio);
    m_options.fileNamesOnly = checked(kFileNamesOnly);
    m_options.includePath = checked(kIncludePathCheck);
    m_options.hitCount = checked(kHitCountCheck);
    m_options.size = checked(kSizeCheck);
    m_options.lastWriteDate = checked(kLastWriteCheck);
    m_options.creationDate = checked(kCreationCheck);
    m_options.row = checked(kRowCheck);
    m_options.column = checked(kColumnCheck);
    m_options.hitsMarkedGray = checked(kMarkedGrayCheck);
    m_options.textLine = checked(kTextLineCheck);
    m_options.withHeader = checked(kWithHeaderCheck);
}

// Helpers ------------------------------------------------------------------

void CDlgPrint::enable(int id, bool enabled)
{
    if (QWidget* widget = control(id))
        widget->setEnabled(enabled);
}

bool CDlgPrint::checked(int id) const
{
    const auto* button = control<QAbstractButton>(id);
    return button != nullptr && button->isChecked();
}

void CDlgPrint::setChecked(int id, bool on)
{
    if (auto* button = control<QAbstractButton>(id))
        button->setChecked(on);
}

void CDlgPrint::showPrinter()
{
    control<QLineEdit>(kPrinterName)->setText(fromText(printerDescription(*m_printer)));
}

void CDlgPrint::showFont()
{
    control<QLabel>(kFontSample)->setFont(makeFont(m_font));
}

} // namespace quorliner

#include "settings/DlgOption.h"

#include "common/NumberText.h"
#include "config/ConfigFile.h"
#include "config/QvConfig.h"
#include "framework/Dialogs.h"
#include "results/OpenInEditor.h"
#include "settings/OptionsLayout.h"

#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>
#include <QSlider>

#include <algorithm>

namespace quorliner {

namespace {

DialogTemplate makeTemplate()
{
    using K = ControlKind;
    using P = CDlgOption;
    DialogTemplate page;
    page.number = P::kTemplateNumber;
    page.width = kOptionsPageWidth;
    page.height = kOptionsPageHeight;
    page.caption = "Allgemein";
    // Three groups of radio buttons: text format, language, date format.
    // The editor command stands in the page's bottom band.
    page.controls = {
        {P::kSettingsGroup, K::GroupBox, 7, 4, 276, 126, " Einstellungen "},
        {P::kSaveActDirBox, K::CheckBox, 14, 16, 262, 10, "Einstellungen im aktuellen Verzeichnis speichern"},
        {P::kSaveCountEdit, K::Edit, 14, 30, 30, 12},
        {P::kSaveCountLabel, K::Label, 48, 32, 228, 8, "Namen,Texte und Pfade speichern "},
        {P::kSearchInLabel, K::Label, 14, 49, 150, 8, "Suche in"},
        {P::kNativeTextRadio, K::RadioButton, 20, 59, 256, 10, "ANSI-Format ( Windows-Textdateien )", 1},
        {P::kDosTextRadio, K::RadioButton, 20, 70, 256, 10, "ASCII-Format ( DOS-Textdateien )", 1},
        {P::kPriorityLabel, K::Label, 14, 87, 130, 8, "Suchpriorität"},
        {P::kPriorityBar, K::TrackBar, 14, 97, 132, 16},
        {P::kLowLabel, K::Label, 14, 115, 44, 8, "niedrig"},
        {P::kNormalLabel, K::Label, 58, 115, 44, 8, "normal"},
        {P::kHighLabel, K::Label, 102, 115, 44, 8, "hoch"},
        {P::kLanguageLabel, K::Label, 170, 87, 106, 8, "Sprache"},
        {P::kGermanRadio, K::RadioButton, 176, 98, 100, 10, "Deutsch", 2},
        {P::kEnglishRadio, K::RadioButton, 176, 110, 100, 10, "Englisch", 2},
        {P::kResultWindowGroup, K::GroupBox, 7, 136, 276, 62, "Einstellungen im Ergebnisfenster"},
        {P::kHighlightingBox, K::CheckBox, 14, 148, 262, 10, "Syntax-Highliting verwenden"},
        {P::kFocusColorBox, K::CheckBox, 14, 160, 262, 10, "Aktuelle Hintergrundfarbe verwenden"},
        {P::kDateFormatLabel, K::Label, 14, 178, 70, 8, "Datumsformat"},
        {P::kDayMonthRadio, K::RadioButton, 88, 177, 80, 10, "TT.MM.JJ", 3},
        {P::kMonthDayRadio, K::RadioButton, 172, 177, 80, 10, "MM/TT/JJ", 3},
        {P::kEditorLabel, K::Label, 7, 205, 276, 8, "Editor ({file} {line} {column}; leer: Standardprogramm)"},
        {P::kEditorEdit, K::Edit, 7, 215, 276, 12},
    };
    // The count's label stands after its edit.
    page.labels = {{P::kSaveCountLabel, P::kSaveCountEdit}};
    return page;
}

} // namespace

CDlgOption::CDlgOption(CQvConfig& config, int captionResource)
    : CPPLanguage(&dialogTemplate125(), captionResource), m_config(config)
{
}

const DialogTemplate& CDlgOption::dialogTemplate125()
{
    static const DialogTemplate page = makeTemplate();
    return page;
}

bool CDlgOption::isChecked(int id) const
{
    const auto* button = findControl<QAbstractButton>(this, id);
    return button != nullptr && button->isChecked();
}

void CDlgOption::setChecked(int id, bool checked)
{
    if (auto* button = findControl<QAbstractButton>(this, id))
        button->setChecked(checked);
}

bool CDlgOption::onInitDialog()
{
    ApplyLanguageTexts();

    // A value read from the file outside 0 and 1 checks neither radio;
    // apply then keeps it.
    setChecked(kDayMonthRadio, m_config.dateFormat() == 0);
    setChecked(kMonthDayRadio, m_config.dateFormat() == 1);

    // A network installation always keeps the settings in the user's
    // client directory.
    setChecked(kSaveActDirBox, m_config.saveActDir() != 0 || m_config.networkInstallation());
    if (QWidget* saveActDir = findControl(this, kSaveActDirBox))
        saveActDir->setEnabled(!m_config.networkInstallation());

    if (auto* saveCount = findControl<QLineEdit>(this, kSaveCountEdit)) {
        saveCount->setMaxLength(kSaveCountWidth);
        saveCount->setText(QString::fromStdString(formatNumberField(m_config.saveCount(), kSaveCountWidth)));
    }

    if (auto* priority = findControl<QSlider>(this, kPriorityBar)) {
        priority->setRange(0, kHighestPriority);
        priority->setPageStep(1);
        priority->setTickPosition(QSlider::TicksBelow);
        priority->setTickInterval(1);
        priority->setValue(m_config.priority());
    }
    if (auto* normal = findControl<QLabel>(this, kNormalLabel))
        normal->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    if (auto* high = findControl<QLabel>(this, kHighLabel))
        high->setAlignment(Qt::AlignRight | Qt::AlignTop);

    setChecked(kFocusColorBox, m_config.useFocus() != 0);
    setChecked(kNativeTextRadio, m_config.searchASCII() == 0);
    setChecked(kDosTextRadio, m_config.searchASCII() != 0);
    setChecked(m_config.language() == 0 ? kGermanRadio : kEnglishRadio, true);
    setChecked(kHighlightingBox, m_config.useHilighting() != 0);
    if (auto* editor = findControl<QLineEdit>(this, kEditorEdit)) {
        editor->setMaxLength(static_cast<int>(ConfigFile::kMaxValueLength));
        editor->setText(QString::fromStdString(m_config.editorCommand()));
        editor->setPlaceholderText(QStringLiteral("gedit +{line}:{column} {file}"));
    }
    return true;
}

bool CDlgOption::onApply()
{
    // Checked first, so that a refused command leaves every setting as it
    // was.
    std::string editorCommand = m_config.editorCommand();
    if (const auto* editor = findControl<QLineEdit>(this, kEditorEdit)) {
        // A command pasted over several lines is one line of words.
        editorCommand = editor->text().toStdString();
        std::replace_if(editorCommand.begin(), editorCommand.end(),
                        [](char c) { return c == '\r' || c == '\n' || c == '\0'; }, ' ');
        if (const std::string problem = editorCommandProblem(editorCommand); !problem.empty()) {
            dialogs().messageBox(this, problem);
            return false;
        }
    }
    m_config.setEditorCommand(editorCommand);
    m_config.setSaveActDir(isChecked(kSaveActDirBox) ? 1 : 0);
    if (const auto* saveCount = findControl<QLineEdit>(this, kSaveCountEdit))
        m_config.setSaveCount(parseDecimal(saveCount->text().toStdString()));
    m_config.setUseFocus(isChecked(kFocusColorBox) ? 1 : 0);
    // One choice governs both reading and showing files.
    const int dosText = isChecked(kDosTextRadio) ? 1 : 0;
    m_config.setSearchASCII(dosText);
    m_config.setShowASCII(dosText);
    if (const auto* priority = findControl<QSlider>(this, kPriorityBar))
        m_config.setPriority(priority->value());
    m_config.setUseHilighting(isChecked(kHighlightingBox) ? 1 : 0);
    // Takes effect at the next start: the texts of this run stay.
    m_config.setLanguage(isChecked(kGermanRadio) ? 0 : 1);
    if (isChecked(kDayMonthRadio))
        m_config.setDateFormat(0);
    else if (isChecked(kMonthDayRadio))
        m_config.setDateFormat(1);
    return true;
}

} // namespace quorliner

#pragma once

// The General page of the options sheet: where the settings file goes, how
// many history entries are kept, DOS or native text, the search thread's
// priority, the language, and the results window's highlighting, focus
// colour and date format, and the command that opens a file in the user's
// editor. It keeps no data of its own: its controls show
// the configuration's values and write them back on apply.

#include "framework/LanguageDialogs.h"

namespace quorliner {

class CQvConfig;

class CDlgOption final : public CPPLanguage {
public:
    static constexpr int kTemplateNumber = 125;

    // Control numbers of template 125.
    static constexpr int kSettingsGroup = 255;
    static constexpr int kSaveActDirBox = 127;
    static constexpr int kSaveCountEdit = 128;
    static constexpr int kSaveCountLabel = 256;
    static constexpr int kSearchInLabel = 257;
    static constexpr int kNativeTextRadio = 130;
    static constexpr int kDosTextRadio = 131;
    static constexpr int kPriorityLabel = 201;
    static constexpr int kPriorityBar = 199;
    static constexpr int kLowLabel = 258;
    static constexpr int kNormalLabel = 259;
    static constexpr int kHighLabel = 260;
    static constexpr int kLanguageLabel = 261;
    static constexpr int kGermanRadio = 210;
    static constexpr int kEnglishRadio = 209;
    static constexpr int kResultWindowGroup = 313;
    static constexpr int kHighlightingBox = 252;
    static constexpr int kFocusColorBox = 254;
    static constexpr int kDateFormatLabel = 314;
    static constexpr int kDayMonthRadio = 315;
    static constexpr int kMonthDayRadio = 316;
    static constexpr int kEditorLabel = 320;
    static constexpr int kEditorEdit = 321;

    static constexpr int kSaveCountWidth = 5;
    static constexpr int kHighestPriority = 4;

    // `captionResource` is the tab caption's text number.
    CDlgOption(CQvConfig& config, int captionResource);

    static const DialogTemplate& dialogTemplate125();

    // Copies the controls into the configuration. An editor command that
    // cannot be used is told, and then nothing is taken over (false).
    bool onApply() override;

protected:
    bool onInitDialog() override;

private:
    bool isChecked(int id) const;
    void setChecked(int id, bool checked);

    CQvConfig& m_config;
};

} // namespace quorliner

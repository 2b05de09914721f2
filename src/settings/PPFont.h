#pragma once

// The Fonts page of the options sheet: the fonts of the file list, the hit
// list and the file view, each with a sample and a button that opens the
// font dialog. The page works on copies; apply hands all three to the
// configuration.

#include "config/ConfigTypes.h"
#include "framework/LanguageDialogs.h"

#include <array>

namespace quorliner {

class CQvConfig;

class CPPFont final : public CPPLanguage {
public:
    static constexpr int kTemplateNumber = 225;

    // One row per font: its group box, sample label and button.
    enum FontRow : int { FileListRow = 0, HitListRow = 1, FileViewRow = 2 };
    static constexpr int kRowCount = 3;
    struct RowControls {
        int group;
        int sample;
        int button;
    };
    static constexpr std::array<RowControls, kRowCount> kRows = {{{216, 222, 213}, {220, 223, 214}, {221, 224, 215}}};

    explicit CPPFont(CQvConfig& config);

    static const DialogTemplate& dialogTemplate225();

    const FontDescription& font(int row) const { return m_fonts[static_cast<std::size_t>(row)]; }

    // Change Font (213, 214, 215).
    void OnChangeFont(int command);

    bool onApply() override;

protected:
    bool onInitDialog() override;
    const DispatchTable* dispatchTable() const override;

private:
    void showSample(int row);

    CQvConfig& m_config;
    std::array<FontDescription, kRowCount> m_fonts;
};

} // namespace quorliner

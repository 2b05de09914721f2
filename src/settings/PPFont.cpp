#include "settings/PPFont.h"

#include "config/QvConfig.h"
#include "framework/Dialogs.h"
#include "framework/Fonts.h"
#include "settings/OptionsLayout.h"

#include <QLabel>

#include <optional>

namespace quorliner {

namespace {

DialogTemplate makeTemplate()
{
    using K = ControlKind;
    using P = CPPFont;
    DialogTemplate page;
    page.number = P::kTemplateNumber;
    page.width = kOptionsPageWidth;
    page.height = kOptionsPageHeight;
    page.caption = "Fonts";
    const char* titles[] = {"Font in der Dateienliste", "Font in der Fundstellenliste", "Font in der Dateienansicht"};
    for (int row = 0; row < P::kRowCount; ++row) {
        const P::RowControls& ids = P::kRows[static_cast<std::size_t>(row)];
        const int top = 4 + 62 * row;
        page.controls.push_back({ids.group, K::GroupBox, 7, top, 276, 56, titles[row]});
        page.controls.push_back({ids.sample, K::Label, 14, top + 14, 190, 36, "Dies ist ein Beispielsatz"});
        page.controls.push_back({ids.button, K::PushButton, 210, top + 22, 66, 14, "Font ändern"});
    }
    return page;
}

} // namespace

CPPFont::CPPFont(CQvConfig& config) : CPPLanguage(&dialogTemplate225(), 0), m_config(config) {}

const DialogTemplate& CPPFont::dialogTemplate225()
{
    static const DialogTemplate page = makeTemplate();
    return page;
}

const DispatchTable* CPPFont::dispatchTable() const
{
    static const auto table = CommandMap<CPPFont>().commandRange(kRows[0].button, kRows[2].button, &CPPFont::OnChangeFont);
    return &table;
}

bool CPPFont::onInitDialog()
{
    ApplyLanguageTexts();
    m_fonts = {m_config.fileListFont(), m_config.hitListFont(), m_config.fileViewFont()};
    for (int row = 0; row < kRowCount; ++row) {
        if (auto* sample = findControl<QLabel>(this, kRows[static_cast<std::size_t>(row)].sample)) {
            // A sample in a large font shows its top line, not a wrapped
            // half of the text.
            sample->setWordWrap(false);
            sample->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        }
        showSample(row);
    }
    return true;
}

void CPPFont::showSample(int row)
{
    if (auto* sample = findControl<QLabel>(this, kRows[static_cast<std::size_t>(row)].sample)) {
        sample->setFont(makeFont(m_fonts[static_cast<std::size_t>(row)]));
        sample->update();
    }
}

void CPPFont::OnChangeFont(int command)
{
    int row = 0;
    while (row < kRowCount && kRows[static_cast<std::size_t>(row)].button != command)
        ++row;
    if (row == kRowCount)
        return;
    FontDescription& current = m_fonts[static_cast<std::size_t>(row)];
    const std::optional<FontDescription> chosen = dialogs().chooseFont(this, current);
    if (!chosen)
        return;
    current = *chosen;
    showSample(row);
    setModified();
}

bool CPPFont::onApply()
{
    // All three, changed or not: the configuration holds equal copies then.
    m_config.setFileListFont(m_fonts[FileListRow]);
    m_config.setHitListFont(m_fonts[HitListRow]);
    m_config.setFileViewFont(m_fonts[FileViewRow]);
    return true;
}

} // namespace quorliner

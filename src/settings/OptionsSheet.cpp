#include "settings/OptionsSheet.h"

#include "config/QvConfig.h"
#include "language/LanguageTable.h"
#include "results/ResultHost.h"

#include <QWidget>

#include <array>

namespace quorliner {

namespace {

constexpr int kCodeTextGroup = 1136;
constexpr int kSheetCaptionText = 1220;
constexpr int kCancelText = 2;
constexpr int kApplyText = 1256;
constexpr int kHelpText = 9;

// The tab captions exist as a German and an English resource.
struct TabCaption {
    int english;
    int german;
};
constexpr TabCaption kGeneralCaption = {1212, 1213};
constexpr TabCaption kColorsCaption = {1214, 1215};

struct StringResource {
    int number;
    const char* text;
};
constexpr std::array<StringResource, 4> kStringResources = {{
    {1212, "General"},
    {1213, "Allgemein"},
    {1214, "Colors"},
    {1215, "Farben"},
}};

QString stringResource(int number)
{
    for (const StringResource& resource : kStringResources) {
        if (resource.number == number)
            return QString::fromUtf8(resource.text);
    }
    return {};
}

QString codeText(int item)
{
    const char* text = LookupText(kCodeTextGroup, item);
    return text != nullptr ? QString::fromUtf8(text) : QString();
}

// The tabs follow the stored language, which a change on the General page
// sets for the next start; everything else speaks the language of this run.
int captionResource(const CQvConfig& config, TabCaption caption)
{
    return config.language() == LanguageGerman ? caption.german : caption.english;
}

// Clears the one-sheet flag for its lifetime.
class SheetOpen {
public:
    explicit SheetOpen(CQvConfig& config) : m_config(config) { m_config.setOptionsSheetAllowed(false); }
    ~SheetOpen() { m_config.setOptionsSheetAllowed(true); }
    SheetOpen(const SheetOpen&) = delete;
    SheetOpen& operator=(const SheetOpen&) = delete;

private:
    CQvConfig& m_config;
};

} // namespace

CPSOption::CPSOption(ResultHost& host, QWidget* parent, int startPage, int preselectedRole)
    : PropertySheet(codeText(kSheetCaptionText), parent, startPage), m_host(host),
      m_general(host.config(), captionResource(host.config(), kGeneralCaption)),
      m_colors(host.config(), captionResource(host.config(), kColorsCaption)), m_fonts(host.config())
{
    if (preselectedRole != 0)
        m_colors.setPreselectedRole(preselectedRole);
    for (CPPLanguage* page : std::initializer_list<CPPLanguage*>{&m_general, &m_colors, &m_fonts}) {
        const QString caption = page->captionResource() != 0 ? stringResource(page->captionResource())
                                                               : QString::fromUtf8(page->dialogTemplate()->caption);
        page->setCaption(caption);
        addPage(page);
    }
}

CPSOption::~CPSOption() = default;

bool CPSOption::onInitDialog()
{
    setControlText(findControl(this, kIdCancel), codeText(kCancelText));
    setControlText(findControl(this, kApplyCommand), codeText(kApplyText));
    setControlText(findControl(this, kHelpButton), codeText(kHelpText));
    return PropertySheet::onInitDialog();
}

void CPSOption::onApplyNow()
{
    for (CPPLanguage* page : std::initializer_list<CPPLanguage*>{&m_colors, &m_fonts, &m_general}) {
        if (!page->initialised())
            continue;
        page->onApply();
        page->setModified(false);
    }
    updateApplyButton();
    m_host.applySettings();
}

bool openOptionsSheet(ResultHost& host, QWidget* parent, int startPage, int preselectedRole)
{
    CQvConfig& config = host.config();
    if (!config.optionsSheetAllowed())
        return false;
    bool confirmed = false;
    {
        const SheetOpen open(config);
        CPSOption sheet(host, parent, startPage, preselectedRole);
        confirmed = sheet.runModal() == kIdOk;
        if (confirmed)
            host.applySettings();
    }
    return confirmed;
}

} // namespace quorliner

#pragma once

// The options sheet: General, Colors and Fonts, in this tab order. The
// pages write into the configuration on OK and on Apply, never before;
// after either the host's open results windows take over the settings. At
// most one sheet is open at a time.

#include "framework/PropertySheet.h"
#include "settings/DlgOption.h"
#include "settings/PPFont.h"
#include "settings/PPQuorlinColor.h"

class QWidget;

namespace quorliner {

class ResultHost;

class CPSOption final : public PropertySheet {
public:
    enum Page : int { GeneralPage = 0, ColorsPage = 1, FontsPage = 2 };

    // `preselectedRole` 1 … 14 is selected on the Colors page; 0 selects
    // nothing. A start page outside 0 … 2 opens the General page.
    CPSOption(ResultHost& host, QWidget* parent, int startPage, int preselectedRole);
    ~CPSOption() override;

    CDlgOption& generalPage() { return m_general; }
    CPPQuorlinColor& colorsPage() { return m_colors; }
    CPPFont& fontsPage() { return m_fonts; }

protected:
    bool onInitDialog() override;
    // Colors, Fonts, then General, each only when it was shown; then every
    // results window takes over the settings.
    void onApplyNow() override;

private:
    ResultHost& m_host;
    CDlgOption m_general;
    CPPQuorlinColor m_colors;
    CPPFont m_fonts;
};

// Opens the options sheet modally unless one is open already (then nothing
// happens); after OK every results window of `host` takes over the
// settings. True when the sheet ended with OK.
bool openOptionsSheet(ResultHost& host, QWidget* parent, int startPage, int preselectedRole);

} // namespace quorliner

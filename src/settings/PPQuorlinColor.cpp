#include "settings/PPQuorlinColor.h"

#include "config/QvConfig.h"
#include "language/LanguageTable.h"
#include "settings/ColorControls.h"

namespace quorliner {

CPPQuorlinColor::CPPQuorlinColor(CQvConfig& config, int captionResource, int preselectedRole)
    : CPPColor(config.colorPalette(), captionResource), m_config(config), m_preselectedRole(preselectedRole)
{
}

bool CPPQuorlinColor::onInitDialog()
{
    CPPColor::onInitDialog();
    colorPalette().copyFreeColors(m_config.colorPalette());
    CLBPPColor* list = roleList();
    if (list == nullptr)
        return true;
    for (int role = 0; role < kColorRoleCount; ++role) {
        const char* text = LookupText(kRoleTextGroup, role);
        list->addItem({role, m_config.roleSlot(role, RoleForeground), m_config.roleSlot(role, RoleBackground),
                       text != nullptr ? text : ""});
    }
    // Role 0 cannot be preselected: 0 means none.
    if (m_preselectedRole >= 1 && m_preselectedRole < kColorRoleCount)
        list->selectRow(m_preselectedRole);
    else
        list->clearSelection();
    return true;
}

bool CPPQuorlinColor::onApply()
{
    CPPColor::onApply();
    m_config.colorPalette().copyFreeColors(colorPalette());
    if (const CLBPPColor* list = roleList()) {
        for (int row = 0; row < list->count(); ++row) {
            const ColorRoleItem& item = list->itemAt(row);
            m_config.setRoleSlot(item.role, RoleForeground, item.foreground);
            m_config.setRoleSlot(item.role, RoleBackground, item.background);
        }
    }
    m_config.recomputeDerived();
    return true;
}

} // namespace quorliner

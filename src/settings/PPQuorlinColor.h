#pragma once

// The Colors page of the options sheet: the colour machinery bound to the
// configuration. Its role list holds the 15 colour roles with their slots;
// apply hands the free colours and the roles' slots to the configuration.

#include "settings/PPColor.h"

namespace quorliner {

class CQvConfig;

class CPPQuorlinColor final : public CPPColor {
public:
    // The role names are this group's texts 0 … 14.
    static constexpr int kRoleTextGroup = 1139;

    // `preselectedRole` 1 … 14 is selected when the page is first shown;
    // any other value selects nothing.
    CPPQuorlinColor(CQvConfig& config, int captionResource, int preselectedRole = 0);

    void setPreselectedRole(int role) { m_preselectedRole = role; }
    int preselectedRole() const { return m_preselectedRole; }

    bool onApply() override;

protected:
    bool onInitDialog() override;

private:
    CQvConfig& m_config;
    int m_preselectedRole;
};

} // namespace quorliner

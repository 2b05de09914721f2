#include "framework/Dialogs.h"

#include "framework/QtDialogs.h"

namespace quorliner {

namespace {

Dialogs* g_installed = nullptr;

} // namespace

Dialogs& dialogs()
{
    static QtDialogs qtDialogs;
    return g_installed != nullptr ? *g_installed : qtDialogs;
}

void setDialogs(Dialogs* service)
{
    g_installed = service;
}

ScopedDialogs::ScopedDialogs(Dialogs& service) : m_previous(g_installed)
{
    g_installed = &service;
}

ScopedDialogs::~ScopedDialogs()
{
    g_installed = m_previous;
}

} // namespace quorliner

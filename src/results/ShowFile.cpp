#include "results/ShowFile.h"

#include "config/QvConfig.h"
#include "framework/Fonts.h"
#include "results/RowPainting.h"
#include "search/FoundFile.h"

#include <QPainter>

namespace quorliner {

CShowFile::CShowFile(CQvConfig& config, QWidget* parent) : CommandWidget<QFrame>(parent), m_config(config)
{
    setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    setFocusPolicy(Qt::StrongFocus);
    SetViewFont();
}

const DispatchTable* CShowFile::dispatchTable() const
{
    static const auto table = CommandMap<CShowFile>().message(WM_SHOW_HIT, &CShowFile::OnShowHit);
    return &table;
}

void CShowFile::loadFile(FoundFile* file)
{
    if (m_hooks.textCommandsEnabled)
        m_hooks.textCommandsEnabled(false);
    if (file != nullptr && file->isFile() && m_hooks.loadFinished)
        m_hooks.loadFinished(*file, false);
}

void CShowFile::forgetFile(const FoundFile* file)
{
    if (m_file == file) {
        m_file = nullptr;
        m_hit = -1;
    }
}

void CShowFile::SetViewFont()
{
    setFont(makeFont(m_config.fileViewFont()));
    update();
}

void CShowFile::OnShowHit(Message& message)
{
    m_file = message.payload<const FoundFile>();
    m_hit = static_cast<int>(message.param());
    ++m_showHitCount;
    update();
}

void CShowFile::paintEvent(QPaintEvent* event)
{
    {
        QPainter painter(this);
        painter.fillRect(contentsRect(), toQColor(m_config.controlBrush(RoleViewText, hasFocus())));
    }
    CommandWidget<QFrame>::paintEvent(event);
}

} // namespace quorliner

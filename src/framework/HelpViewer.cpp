#include "framework/HelpViewer.h"

#include "framework/Controls.h"
#include "framework/Dialogs.h"
#include "language/LanguageTable.h"

#include <QApplication>
#include <QFile>
#include <QScrollBar>
#include <QWidget>

namespace quorliner {

namespace {

HelpService* g_current = nullptr;

QString unreadableNotice(const QString& path)
{
    const QString escaped = path.toHtmlEscaped();
    if (CurrentLanguage() == LanguageGerman)
        return QStringLiteral("<p>Die Hilfedatei <b>%1</b> konnte nicht geöffnet werden.</p>").arg(escaped);
    return QStringLiteral("<p>The help file <b>%1</b> could not be opened.</p>").arg(escaped);
}

// The control F1 asks about: the focused widget or, for the inner parts of
// a compound control (the edit of a combo box), the numbered control it
// belongs to.
const QWidget* numberedControl(const QWidget* widget)
{
    for (const QWidget* w = widget; w != nullptr; w = w->parentWidget()) {
        if (helpTopicFor(w) != 0)
            return w;
        if (w->isWindow())
            break;
    }
    return widget;
}

} // namespace

QString helpTopicAnchor(int topic)
{
    return QStringLiteral("topic-%1").arg(topic);
}

HelpViewer::HelpViewer(QWidget* parent) : QTextBrowser(parent)
{
    setOpenExternalLinks(false);
    setOpenLinks(true);
    resize(640, 560);
}

bool HelpViewer::loadFile(const QString& path)
{
    m_file = path;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        m_html.clear();
        setHtml(unreadableNotice(path));
        setWindowTitle(QString::fromUtf8(kApplicationTitle));
        return false;
    }
    m_html = QString::fromUtf8(file.readAll());
    setHtml(m_html);
    const QString title = documentTitle();
    setWindowTitle(title.isEmpty() ? QString::fromUtf8(kApplicationTitle) : title);
    return true;
}

bool HelpViewer::hasTopic(int topic) const
{
    const QString anchor = helpTopicAnchor(topic);
    return m_html.contains(QStringLiteral("id=\"%1\"").arg(anchor))
        || m_html.contains(QStringLiteral("name=\"%1\"").arg(anchor));
}

void HelpViewer::showTopic(int topic)
{
    if (!hasTopic(topic)) {
        showContents();
        return;
    }
    scrollToAnchor(helpTopicAnchor(topic));
}

void HelpViewer::showContents()
{
    verticalScrollBar()->setValue(0);
}

HelpService::HelpService() : m_previous(g_current)
{
    g_current = this;
}

HelpService::~HelpService()
{
    if (g_current == this)
        g_current = m_previous;
}

HelpService* HelpService::current()
{
    return g_current;
}

HelpViewer& HelpService::openViewer()
{
    if (!m_viewer)
        m_viewer = std::make_unique<HelpViewer>();
    const QString path = QString::fromStdString(m_helpFile);
    // Read again when it is opened anew, so an edited help file shows.
    if (m_viewer->loadedFile() != path || !m_viewer->isVisible())
        m_viewer->loadFile(path);
    m_viewer->show();
    m_viewer->raise();
    m_viewer->activateWindow();
    return *m_viewer;
}

void HelpService::showContents()
{
    openViewer().showContents();
}

void HelpService::showTopic(int topic)
{
    openViewer().showTopic(topic);
}

bool HelpService::showHelpForFocusedControl()
{
    const QWidget* focused = QApplication::focusWidget();
    if (focused == nullptr)
        return false;
    const int topic = helpTopicFor(numberedControl(focused));
    if (topic == 0)
        showContents();
    else
        showTopic(topic);
    return true;
}

} // namespace quorliner

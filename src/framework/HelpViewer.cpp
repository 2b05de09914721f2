#include "framework/HelpViewer.h"

#include "framework/Controls.h"
#include "framework/Dialogs.h"
#include "language/LanguageTable.h"

#include <QApplication>
#include <QFile>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QPushButton>
#include <QScrollBar>
#include <QShortcut>
#include <QUrl>
#include <QVBoxLayout>

namespace quorliner {

namespace {

HelpService* g_current = nullptr;

bool german()
{
    return CurrentLanguage() == LanguageGerman;
}

// The help serves both programs, each with a table of its own: its few
// texts stand here in both languages.
QString languageText(const char* germanText, const char* englishText)
{
    return QString::fromUtf8(german() ? germanText : englishText);
}

QString unreadableNotice(const QString& path)
{
    const QString escaped = path.toHtmlEscaped();
    if (german())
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

// The viewer.

HelpViewer::HelpViewer(QWidget* parent) : QTextBrowser(parent)
{
    setOpenExternalLinks(false);
    // Links are followed here, so that Back knows where each one came from.
    setOpenLinks(false);
    connect(this, &QTextBrowser::anchorClicked, this, [this](const QUrl& link) { followLink(link); });
}

bool HelpViewer::loadFile(const QString& path)
{
    m_file = path;
    m_back.clear();
    m_forward.clear();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        m_html.clear();
        setHtml(unreadableNotice(path));
        setWindowTitle(QString::fromUtf8(kApplicationTitle));
        tellHistory();
        return false;
    }
    m_html = QString::fromUtf8(file.readAll());
    setHtml(m_html);
    const QString title = documentTitle();
    setWindowTitle(title.isEmpty() ? QString::fromUtf8(kApplicationTitle) : title);
    tellHistory();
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
    moveRemembered([this, topic] { scrollToAnchor(helpTopicAnchor(topic)); });
}

void HelpViewer::showContents()
{
    moveRemembered([this] { verticalScrollBar()->setValue(0); });
}

void HelpViewer::followLink(const QUrl& link)
{
    // The help files link only to their own anchors; nothing else is
    // opened from the help.
    if (!link.hasFragment() || !link.scheme().isEmpty() || !link.path().isEmpty())
        return;
    const QString anchor = link.fragment();
    moveRemembered([this, &anchor] { scrollToAnchor(anchor); });
}

void HelpViewer::moveRemembered(const std::function<void()>& move)
{
    const int from = verticalScrollBar()->value();
    move();
    if (verticalScrollBar()->value() == from)
        return;
    m_back.push_back(from);
    m_forward.clear();
    tellHistory();
}

void HelpViewer::goBack()
{
    retrace(m_back, m_forward);
}

void HelpViewer::goForward()
{
    retrace(m_forward, m_back);
}

void HelpViewer::retrace(std::vector<int>& way, std::vector<int>& opposite)
{
    if (way.empty())
        return;
    opposite.push_back(verticalScrollBar()->value());
    verticalScrollBar()->setValue(way.back());
    way.pop_back();
    tellHistory();
}

void HelpViewer::tellHistory()
{
    if (m_historyListener)
        m_historyListener();
}

// The window.

HelpWindow::HelpWindow()
    : m_viewer(new HelpViewer(this)), m_back(new QPushButton(languageText("Zurück", "Back"), this)),
      m_forward(new QPushButton(languageText("Vorwärts", "Forward"), this)),
      m_contents(new QPushButton(languageText("Inhalt", "Contents"), this))
{
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_back);
    buttons->addWidget(m_forward);
    buttons->addWidget(m_contents);
    buttons->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(buttons);
    layout->addWidget(m_viewer, 1);

    connect(m_back, &QPushButton::clicked, this, [this] { m_viewer->goBack(); });
    connect(m_forward, &QPushButton::clicked, this, [this] { m_viewer->goForward(); });
    connect(m_contents, &QPushButton::clicked, this, [this] { m_viewer->showContents(); });
    connect(m_viewer, &QWidget::windowTitleChanged, this, &QWidget::setWindowTitle);
    m_viewer->setHistoryListener([this] { updateButtons(); });
    // Window-wide, so they work wherever the focus is, on the buttons too.
    const auto key = [this](const QKeySequence& sequence, const std::function<void()>& action) {
        connect(new QShortcut(sequence, this), &QShortcut::activated, this, action);
    };
    key(QKeySequence(Qt::ALT | Qt::Key_Left), [this] { m_viewer->goBack(); });
    key(QKeySequence(Qt::ALT | Qt::Key_Right), [this] { m_viewer->goForward(); });
    key(QKeySequence(Qt::Key_Home), [this] { m_viewer->showContents(); });
    key(QKeySequence(Qt::Key_Escape), [this] { close(); });
    updateButtons();
    m_viewer->setFocus();
    resize(640, 600);
}

void HelpWindow::updateButtons()
{
    m_back->setEnabled(m_viewer->canGoBack());
    m_forward->setEnabled(m_viewer->canGoForward());
}

// The service.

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
    if (!m_window)
        m_window = std::make_unique<HelpWindow>();
    HelpViewer& viewer = m_window->viewer();
    const QString path = QString::fromStdString(m_helpFile);
    // Read again when it is opened anew, so an edited help file shows.
    if (viewer.loadedFile() != path || !m_window->isVisible())
        viewer.loadFile(path);
    m_window->show();
    m_window->raise();
    m_window->activateWindow();
    return viewer;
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

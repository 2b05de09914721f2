#pragma once

// The help of the program: an HTML help file per language, shown in a
// window of its own with Back, Forward and Contents as help browsers have
// them. Topic N is the anchor "topic-N"; the contents are the top of the
// file.

#include <QString>
#include <QTextBrowser>
#include <QWidget>

#include <functional>
#include <memory>
#include <string>
#include <vector>

class QPushButton;

namespace quorliner {

QString helpTopicAnchor(int topic);

// The text of the help. Every move to a link, a topic or the contents is
// remembered, so that Back and Forward retrace the reader's way.
class HelpViewer final : public QTextBrowser {
public:
    explicit HelpViewer(QWidget* parent = nullptr);

    // Reads the file and forgets the way read so far; an unreadable one
    // shows a notice in place of the help.
    bool loadFile(const QString& path);
    QString loadedFile() const { return m_file; }
    bool hasTopic(int topic) const;

    // Scroll so that the topic's heading is at the top; a topic the file
    // lacks shows the contents.
    void showTopic(int topic);
    void showContents();

    bool canGoBack() const { return !m_back.empty(); }
    bool canGoForward() const { return !m_forward.empty(); }
    void goBack();
    void goForward();

    // Told whenever Back or Forward become possible or impossible.
    void setHistoryListener(std::function<void()> listener) { m_historyListener = std::move(listener); }

private:
    // Does the move and remembers where the reader was, when it went
    // somewhere else.
    void moveRemembered(const std::function<void()>& move);
    void followLink(const QUrl& link);
    // One step along `way`, remembered on the `opposite` way.
    void retrace(std::vector<int>& way, std::vector<int>& opposite);
    void tellHistory();

    QString m_file;
    QString m_html;
    // Scroll positions: the way back, nearest last, and the way forward.
    std::vector<int> m_back;
    std::vector<int> m_forward;
    std::function<void()> m_historyListener;
};

// The help window: Back, Forward and Contents above the text. Alt+Left,
// Alt+Right and Home do the same; Esc closes it.
class HelpWindow final : public QWidget {
public:
    HelpWindow();

    HelpViewer& viewer() { return *m_viewer; }
    QPushButton* backButton() const { return m_back; }
    QPushButton* forwardButton() const { return m_forward; }
    QPushButton* contentsButton() const { return m_contents; }

private:
    void updateButtons();

    HelpViewer* m_viewer;
    QPushButton* m_back;
    QPushButton* m_forward;
    QPushButton* m_contents;
};

// The help file of this run and the one window that shows it. The
// application owns one; the framework's help calls reach it through
// `current()`.
class HelpService {
public:
    HelpService();
    ~HelpService();
    HelpService(const HelpService&) = delete;
    HelpService& operator=(const HelpService&) = delete;

    static HelpService* current();

    void setHelpFile(std::string path) { m_helpFile = std::move(path); }
    const std::string& helpFile() const { return m_helpFile; }

    void showContents();
    void showTopic(int topic);
    // F1: the topic of the control that has the keyboard focus (its
    // context help number or its control number); nothing without a focus.
    // True when help was shown.
    bool showHelpForFocusedControl();

    // None before help was first shown.
    HelpViewer* viewer() const { return m_window ? &m_window->viewer() : nullptr; }
    HelpWindow* window() const { return m_window.get(); }

private:
    HelpViewer& openViewer();

    std::string m_helpFile;
    std::unique_ptr<HelpWindow> m_window;
    HelpService* m_previous;
};

} // namespace quorliner

#pragma once

// The help of the program: an HTML help file per language, shown in a
// browser window of its own. Topic N is the anchor "topic-N"; the contents
// are the top of the file.

#include <QString>
#include <QTextBrowser>

#include <memory>
#include <string>

class QWidget;

namespace quorliner {

QString helpTopicAnchor(int topic);

class HelpViewer final : public QTextBrowser {
public:
    explicit HelpViewer(QWidget* parent = nullptr);

    // Reads the file; an unreadable one shows a notice in place of the help.
    bool loadFile(const QString& path);
    QString loadedFile() const { return m_file; }
    bool hasTopic(int topic) const;

    // Scroll so that the topic's heading is at the top; a topic the file
    // lacks shows the contents.
    void showTopic(int topic);
    void showContents();

private:
    QString m_file;
    QString m_html;
};

// The help file of this run and the one viewer that shows it. The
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

    HelpViewer* viewer() const { return m_viewer.get(); }

private:
    HelpViewer& openViewer();

    std::string m_helpFile;
    std::unique_ptr<HelpViewer> m_viewer;
    HelpService* m_previous;
};

} // namespace quorliner

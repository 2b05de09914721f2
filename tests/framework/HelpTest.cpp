#include "framework/Dialog.h"
#include "framework/HelpViewer.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTest>
#include <QTextBlock>
#include <QUrl>

#include <gtest/gtest.h>

#include <set>

namespace quorliner {
namespace {

const char* const kHelpFiles[] = {"quorlin.hlp", "english.hlp"};

std::string helpPath(const char* name)
{
    return std::string(QUORLINER_DATA_DIR) + "/" + name;
}

QString readHelp(const char* name)
{
    QFile file(QString::fromStdString(helpPath(name)));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name;
    return QString::fromUtf8(file.readAll());
}

// Every topic the program opens: the set-up's Help buttons (10), and F1 on
// each control of the search dialog and of a results window, which opens
// the topic numbered like the control.
std::vector<int> addressedTopics()
{
    std::vector<int> topics = {10,
                               105, 106, 107, 109, 110, 111, 113, 116, 122, 151, 2, 253,
                               203, 226, 121, 1165, 1168, 1171, 1174, 1177, 1180};
    for (int button = 1201; button <= 1209; ++button)
        topics.push_back(button);
    return topics;
}

TEST(HelpFiles, EveryAddressedTopicHasItsAnchorInBothLanguages)
{
    for (const char* name : kHelpFiles) {
        const QString html = readHelp(name);
        for (int topic : addressedTopics())
            EXPECT_TRUE(html.contains(QStringLiteral("name=\"%1\"").arg(helpTopicAnchor(topic)))) << name << " topic " << topic;
    }
}

TEST(HelpFiles, LinksLeadToAnchorsThatExistAndAnchorsAreUnique)
{
    const QRegularExpression anchor(QStringLiteral("name=\"([^\"]+)\""));
    const QRegularExpression link(QStringLiteral("href=\"#([^\"]+)\""));
    for (const char* name : kHelpFiles) {
        const QString html = readHelp(name);
        std::set<QString> anchors;
        for (const QRegularExpressionMatch& match : anchor.globalMatch(html))
            EXPECT_TRUE(anchors.insert(match.captured(1)).second) << name << " twice: " << match.captured(1).toStdString();
        for (const QRegularExpressionMatch& match : link.globalMatch(html))
            EXPECT_TRUE(anchors.count(match.captured(1)) == 1) << name << " dangling link " << match.captured(1).toStdString();
    }
    // Both languages address the same places.
    std::set<QString> german;
    std::set<QString> english;
    for (const QRegularExpressionMatch& match : anchor.globalMatch(readHelp("quorlin.hlp")))
        german.insert(match.captured(1));
    for (const QRegularExpressionMatch& match : anchor.globalMatch(readHelp("english.hlp")))
        english.insert(match.captured(1));
    EXPECT_EQ(german, english);
}

// The text of the line at the top of the viewer.
QString topLine(const HelpViewer& viewer)
{
    return viewer.cursorForPosition(QPoint(4, 4)).block().text();
}

TEST(HelpViewer, OpensATopicAtItsHeadingAndTheContentsAtTheTop)
{
    HelpService help;
    help.setHelpFile(helpPath("english.hlp"));
    help.showTopic(1177);
    ASSERT_NE(help.viewer(), nullptr);
    EXPECT_TRUE(help.viewer()->isVisible());
    EXPECT_EQ(topLine(*help.viewer()), QStringLiteral("Abort Search"));
    EXPECT_EQ(help.viewer()->windowTitle(), QStringLiteral("Quorliner V2.11 Help"));

    help.showContents();
    EXPECT_EQ(help.viewer()->verticalScrollBar()->value(), 0);
    EXPECT_EQ(topLine(*help.viewer()), QStringLiteral("Quorliner V2.11 Help"));

    // A topic the file lacks shows the contents rather than nothing.
    help.showTopic(1209);
    help.showTopic(4711);
    EXPECT_EQ(help.viewer()->verticalScrollBar()->value(), 0);

    // The German file for the German program.
    help.setHelpFile(helpPath("quorlin.hlp"));
    help.showTopic(253);
    EXPECT_EQ(topLine(*help.viewer()), QStringLiteral("Groß- und Kleinschreibung berücksichtigen"));
}

TEST(HelpViewer, BackForwardAndContentsRetraceTheWayByButtonsAndKeys)
{
    HelpService help;
    help.setHelpFile(helpPath("english.hlp"));
    help.showContents();
    HelpWindow& window = *help.window();
    HelpViewer& viewer = *help.viewer();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window, 1000));
    EXPECT_FALSE(window.backButton()->isEnabled());
    EXPECT_FALSE(window.forwardButton()->isEnabled());

    // Two links followed, as a click on each reports it.
    emit viewer.anchorClicked(QUrl(QStringLiteral("#topic-203")));
    const QString first = topLine(viewer);
    emit viewer.anchorClicked(QUrl(QStringLiteral("#topic-1177")));
    EXPECT_EQ(topLine(viewer), QStringLiteral("Abort Search"));
    EXPECT_NE(first, topLine(viewer));
    EXPECT_TRUE(window.backButton()->isEnabled());

    window.backButton()->click();
    EXPECT_EQ(topLine(viewer), first);
    EXPECT_TRUE(window.forwardButton()->isEnabled());
    QTest::keyClick(&viewer, Qt::Key_Left, Qt::AltModifier);
    EXPECT_EQ(viewer.verticalScrollBar()->value(), 0) << "back at the contents";
    EXPECT_FALSE(window.backButton()->isEnabled());

    QTest::keyClick(&viewer, Qt::Key_Right, Qt::AltModifier);
    window.forwardButton()->click();
    EXPECT_EQ(topLine(viewer), QStringLiteral("Abort Search"));
    EXPECT_FALSE(window.forwardButton()->isEnabled());

    // Contents is one more step of the way, which Back undoes.
    QTest::keyClick(&viewer, Qt::Key_Home);
    EXPECT_EQ(viewer.verticalScrollBar()->value(), 0);
    window.contentsButton()->click();
    window.backButton()->click();
    EXPECT_EQ(topLine(viewer), QStringLiteral("Abort Search"));

    QTest::keyClick(window.backButton(), Qt::Key_Escape);
    EXPECT_FALSE(window.isVisible());
    // Opened again, it starts a new way.
    help.showContents();
    EXPECT_TRUE(window.isVisible());
    EXPECT_FALSE(window.backButton()->isEnabled());
    EXPECT_FALSE(window.forwardButton()->isEnabled());
}

TEST(HelpViewer, AMissingFileShowsANoticeInsteadOfTheHelp)
{
    HelpService help;
    help.setHelpFile(helpPath("missing.hlp"));
    help.showContents();
    ASSERT_NE(help.viewer(), nullptr);
    EXPECT_TRUE(help.viewer()->toPlainText().contains(QStringLiteral("missing.hlp")));
}

TEST(HelpViewer, F1OpensTheTopicOfTheFocusedControl)
{
    const DialogTemplate search = {115, 200, 40, "Helv", 8, "", {{106, ControlKind::ComboBox, 2, 2, 120, 60, ""},
                                                                   {116, ControlKind::PushButton, 2, 20, 50, 14, "Start"}}};
    Dialog dialog(&search, nullptr);
    dialog.createWindow();
    dialog.show();
    QApplication::setActiveWindow(&dialog);

    HelpService help;
    help.setHelpFile(helpPath("english.hlp"));
    // The focus is in the combo box's own edit, which has no number.
    auto* combo = dialog.control<QComboBox>(106);
    combo->lineEdit()->setFocus();
    QApplication::processEvents();
    ASSERT_TRUE(help.showHelpForFocusedControl());
    EXPECT_EQ(topLine(*help.viewer()), QStringLiteral("Searchpattern"));

    // A control's own help number wins over its control number.
    QApplication::processEvents();
    QApplication::setActiveWindow(&dialog);
    setContextHelpId(dialog.control(116), 0x10000 | 2);
    dialog.control(116)->setFocus();
    ASSERT_TRUE(help.showHelpForFocusedControl());
    EXPECT_EQ(topLine(*help.viewer()), QStringLiteral("Close"));
}

} // namespace
} // namespace quorliner

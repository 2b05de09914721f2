// Opening a found file in the user's editor and its folder in the file
// manager: from the hit list, the file list and the file view, with an
// editor command or the desktop's opener, and what the user is told when
// that fails.

#include "ResultTestSupport.h"

#include "fileview/FileViewIds.h"
#include "fileview/ShowText.h"
#include "framework/Menus.h"
#include "results/ListFiles.h"
#include "results/ListText.h"
#include "results/OpenInEditor.h"
#include "search/FoundFile.h"

#include <QMenu>
#include <QMouseEvent>
#include <QTest>

#include <cstdlib>
#include <optional>
#include <thread>

#include <sys/stat.h>

namespace quorliner::testing {
namespace {

using Words = std::vector<std::string>;

// Sets environment variables for one test and puts the old values back.
class ScopedEnvironment {
public:
    ~ScopedEnvironment()
    {
        for (auto it = m_saved.rbegin(); it != m_saved.rend(); ++it) {
            if (it->second)
                setenv(it->first.c_str(), it->second->c_str(), 1);
            else
                unsetenv(it->first.c_str());
        }
    }
    void set(const std::string& name, const std::string& value)
    {
        const char* old = std::getenv(name.c_str());
        m_saved.emplace_back(name, old != nullptr ? std::optional<std::string>(old) : std::nullopt);
        setenv(name.c_str(), value.c_str(), 1);
    }

private:
    std::vector<std::pair<std::string, std::optional<std::string>>> m_saved;
};

class OpenInEditorTest : public ResultWindowFixture {
protected:
    void SetUp() override
    {
        ResultWindowFixture::SetUp();
        // A program that writes its arguments (each ended by a NUL) to the
        // file "record" beside it, whole or not at all.
        m_recorder = m_tools.write("bin/recorder",
                                   "#!/bin/sh\nout=\"$(dirname \"$0\")/record\"\n"
                                   "for a in \"$@\"; do printf '%s\\0' \"$a\"; done > \"$out.part\"\n"
                                   "mv \"$out.part\" \"$out\"\n");
        ::chmod(m_recorder.c_str(), 0755);
        // The desktop's opener is the recorder too, and the desktop knows
        // no application for any type.
        const std::string opener = m_tools.file("bin/xdg-open");
        ::symlink(m_recorder.c_str(), opener.c_str());
        const char* path = std::getenv("PATH");
        m_environment.set("PATH", m_tools.file("bin") + ":" + (path != nullptr ? path : "/usr/bin:/bin"));
        for (const char* name : {"XDG_CONFIG_HOME", "XDG_CONFIG_DIRS", "XDG_DATA_HOME", "XDG_DATA_DIRS"})
            m_environment.set(name, m_tools.makeDirectory("empty"));
    }

    void useEditor(const std::string& arguments)
    {
        ASSERT_TRUE(config().setEditorCommand("'" + m_recorder + "' " + arguments));
    }

    // The arguments the last started program received; empty when none
    // came within a while.
    Words takeRecord()
    {
        const std::string record = m_tools.file("bin/record");
        const bool arrived = waitUntil([&] { return ::access(record.c_str(), F_OK) == 0; }, std::chrono::seconds(20));
        Words words;
        if (!arrived)
            return words;
        const std::string bytes = readFile(record);
        ::unlink(record.c_str());
        std::size_t start = 0;
        for (std::size_t end; (end = bytes.find('\0', start)) != std::string::npos; start = end + 1)
            words.push_back(bytes.substr(start, end - start));
        return words;
    }

    std::vector<std::string> messages() const
    {
        std::vector<std::string> texts;
        for (const auto& question : m_answers.questions())
            texts.push_back(question.text);
        return texts;
    }

    static void activate(CReportList& list, int row)
    {
        list.setFocus();
        list.selectRow(row);
        QTest::keyClick(&list, Qt::Key_Return);
    }

    TempDir m_tools;
    TempDir m_tree;
    std::string m_recorder;
    ScopedEnvironment m_environment;
};

TEST_F(OpenInEditorTest, EnterAndDoubleClickOpenTheHitAtItsLineAndCharacterColumn)
{
    const std::string file = m_tree.write("src dir/it's $x.c", "first\n  \xc3\xa4 needle\nneedle\n");
    useEditor("--goto={line}:{column} {file}");
    CResultDialog* window = searchToEnd("*.c", "needle", m_tree.path());
    ASSERT_NE(window, nullptr);
    CListText& hits = window->hitList();
    ASSERT_EQ(hits.rowCount(), 2);

    activate(hits, 0);
    EXPECT_EQ(takeRecord(), (Words{"--goto=2:5", file}));
    // Down, up, double-click, up: the platform's order of a double-click.
    const QPoint second = hits.visualRect(hits.model()->index(1, 2)).center();
    QTest::mousePress(hits.viewport(), Qt::LeftButton, Qt::NoModifier, second);
    QTest::mouseRelease(hits.viewport(), Qt::LeftButton, Qt::NoModifier, second);
    QMouseEvent doubleClick(QEvent::MouseButtonDblClick, QPointF(second), hits.viewport()->mapToGlobal(QPointF(second)),
                            Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(hits.viewport(), &doubleClick);
    QTest::mouseRelease(hits.viewport(), Qt::LeftButton, Qt::NoModifier, second);
    EXPECT_EQ(takeRecord(), (Words{"--goto=3:1", file}));
    EXPECT_TRUE(messages().empty());
}

TEST_F(OpenInEditorTest, AFileRowOpensAtItsFirstHitAndADirectoryRowOpensNothing)
{
    const std::string file = m_tree.write("a.txt", "x needle\n");
    useEditor("+{line}:{column}");
    CResultDialog* window = searchToEnd("*.txt", "needle", m_tree.path());
    ASSERT_NE(window, nullptr);
    CListFiles& files = window->fileList();
    ASSERT_EQ(files.rowCount(), 2);

    activate(files, 1);
    EXPECT_EQ(takeRecord(), (Words{"+1:3", file}));
    // A directory row is no file; a command that cannot start would say so
    // had it been tried.
    ASSERT_TRUE(config().setEditorCommand("quorliner-no-such-editor {file}"));
    activate(files, 0);
    QCoreApplication::processEvents();
    EXPECT_TRUE(messages().empty());
}

TEST_F(OpenInEditorTest, WithoutAnEditorCommandTheDesktopsOpenerOpensTheFileAndTheFolder)
{
    const std::string file = m_tree.write("sub/notes.txt", "needle\n");
    CResultDialog* window = searchToEnd("*.txt", "needle", m_tree.path());
    ASSERT_NE(window, nullptr);
    ASSERT_EQ(config().editorCommand(), "");

    activate(window->hitList(), 0);
    EXPECT_EQ(takeRecord(), (Words{file}));

    CListFiles& files = window->fileList();
    files.selectRow(1);
    std::unique_ptr<QMenu> menu = files.makeContextMenu();
    EXPECT_TRUE(findMenuCommand(menu.get(), kOpenInEditorCommand)->isEnabled());
    EXPECT_TRUE(findMenuCommand(menu.get(), kOpenFolderCommand)->isEnabled());
    files.executeCommand(kOpenFolderCommand);
    EXPECT_EQ(takeRecord(), (Words{m_tree.path() + "/sub"}));
    // A directory row opens itself in the file manager, not in the editor.
    files.selectRow(0);
    menu = files.makeContextMenu();
    EXPECT_FALSE(findMenuCommand(menu.get(), kOpenInEditorCommand)->isEnabled());
    files.executeCommand(kOpenFolderCommand);
    EXPECT_EQ(takeRecord(), (Words{files.recordAt(0)->fullPath()}));

    files.selectRow(1);
    window->hitList().selectRow(0);
    window->hitList().executeCommand(kOpenFolderCommand);
    EXPECT_EQ(takeRecord(), (Words{m_tree.path() + "/sub"}));
    EXPECT_TRUE(messages().empty());
}

TEST_F(OpenInEditorTest, TheFileViewOpensTheFileAtItsCaret)
{
    const std::string file = m_tree.write("view.c", "int x;\nint needle;\n");
    useEditor("{file} {line} {column}");
    CResultDialog* window = searchToEnd("*.c", "needle", m_tree.path());
    ASSERT_NE(window, nullptr);
    CShowText& view = window->fileView();
    ASSERT_TRUE(waitUntil([&] { return view.textLoaded() && !view.isLoading(); }));
    view.setFocus();
    QTest::keyClick(&view, Qt::Key_Right);
    view.executeCommand(kViewOpenInEditorCommand);
    EXPECT_EQ(takeRecord(), (Words{file, "2", "6"}));
}

TEST_F(OpenInEditorTest, WhatCannotStartIsToldByName)
{
    m_tree.write("a.txt", "needle\n");
    CResultDialog* window = searchToEnd("*.txt", "needle", m_tree.path());
    ASSERT_NE(window, nullptr);

    ASSERT_TRUE(config().setEditorCommand("quorliner-no-such-editor +{line} {file}"));
    activate(window->hitList(), 0);
    ASSERT_TRUE(config().setEditorCommand("gedit '{file}"));
    activate(window->hitList(), 0);
    ASSERT_TRUE(config().setEditorCommand("{file}"));
    activate(window->hitList(), 0);
    EXPECT_EQ(messages(), (Words{"The editor could not be started: \"quorliner-no-such-editor\": No such file or directory",
                                 "The editor setting cannot be used: a quote is not closed.\ngedit '{file}",
                                 "The editor setting cannot be used: {file}, {line} and {column} cannot be part of the "
                                 "program name.\n{file}"}));

    // Without the desktop's opener the folder cannot be shown either.
    m_environment.set("PATH", m_tools.makeDirectory("nothing"));
    window->fileList().selectRow(1);
    window->fileList().executeCommand(kOpenFolderCommand);
    ASSERT_EQ(messages().size(), 4u);
    EXPECT_EQ(messages()[3], "The folder could not be opened: \"xdg-open\": No such file or directory");
}

TEST_F(OpenInEditorTest, ColumnsOfHitsFarIntoLongLinesComeFromTheFile)
{
    const std::string wide(300, 'a');
    std::string umlauts;
    for (int k = 0; k < 200; ++k)
        umlauts += "\xc3\xa4";
    m_tree.write("long.txt", "x\n" + wide + "needle\n" + umlauts + "needle\n" + std::string(254, 'b') + "needle\n");
    CResultDialog* window = searchToEnd("*.txt", "needle", m_tree.path());
    ASSERT_NE(window, nullptr);
    const FoundFile* file = window->fileList().recordAt(1);
    ASSERT_NE(file, nullptr);
    ASSERT_EQ(file->hitCount(), 3);
    std::vector<std::pair<std::int64_t, std::int64_t>> places;
    for (int n = 1; n <= 3; ++n) {
        const platform::EditorTarget target = hitTarget(*file, *file->hit(n), false);
        places.emplace_back(target.line, target.column);
        EXPECT_EQ(target.path, file->fullPath());
    }
    EXPECT_EQ(places, (std::vector<std::pair<std::int64_t, std::int64_t>>{{2, 301}, {3, 201}, {4, 255}}));
    // In DOS text every byte is a character.
    EXPECT_EQ(hitTarget(*file, *file->hit(2), true).column, 401);
}

} // namespace
} // namespace quorliner::testing

#include "platform/DesktopApps.h"
#include "platform/EditorCommand.h"
#include "platform/ProcessStart.h"

#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <thread>

#include <sys/stat.h>

namespace quorliner::platform {
namespace {

using testing::readFile;
using testing::TempDir;
using Words = std::vector<std::string>;

EditorTarget at(std::string path, std::int64_t line = 12, std::int64_t column = 3)
{
    return {std::move(path), line, column};
}

TEST(EditorCommand, CommandWordsAreSplitAsAShellSplitsThemWithoutExpandingAnything)
{
    struct Case {
        const char* command;
        Words words;
    };
    const Case cases[] = {
        {"gedit +{line} {file}", {"gedit", "+{line}", "{file}"}},
        {"  kate\t-l  {line}  ", {"kate", "-l", "{line}"}},
        {"'/opt/my editor/bin' x", {"/opt/my editor/bin", "x"}},
        {R"("a \"b\" \\ \$" c)", {R"(a "b" \ \$)", "c"}},
        {R"(e\ f g\'h)", {"e f", "g'h"}},
        {"vi $HOME;rm `id` *.c ~ |x", {"vi", "$HOME;rm", "`id`", "*.c", "~", "|x"}},
        {"a''b \"\"", {"ab", ""}},
    };
    for (const Case& c : cases) {
        const EditorCommand split = splitCommandWords(c.command);
        EXPECT_EQ(split.error, EditorCommandError::None) << c.command;
        EXPECT_EQ(split.arguments, c.words) << c.command;
    }
}

TEST(EditorCommand, TemplatesThatCannotBeRunSayWhy)
{
    struct Case {
        const char* command;
        EditorCommandError error;
    };
    const Case cases[] = {
        {"", EditorCommandError::Empty},
        {"   ", EditorCommandError::Empty},
        {"gedit '{file}", EditorCommandError::UnclosedQuote},
        {"gedit \"{file}", EditorCommandError::UnclosedQuote},
        {"{file}", EditorCommandError::PlaceholderInProgram},
        {"/usr/bin/{line}vi {file}", EditorCommandError::PlaceholderInProgram},
        {"sh -c 'vi {file}'", EditorCommandError::FileInShellScript},
        {"/bin/bash -lc {file}", EditorCommandError::FileInShellScript},
        {"sh -e -c \"exec vi '{file}'\" sh", EditorCommandError::FileInShellScript},
    };
    for (const Case& c : cases) {
        const EditorCommand command = editorCommandFor(c.command, at("/x"));
        EXPECT_EQ(command.error, c.error) << c.command;
        EXPECT_TRUE(command.arguments.empty()) << c.command;
    }
    // The file after the script is one positional argument of the shell.
    EXPECT_EQ(editorCommandFor("sh -c 'vi \"+$2\" \"$1\"' sh {file} {line}", at("/a b")).arguments,
              (Words{"sh", "-c", "vi \"+$2\" \"$1\"", "sh", "/a b", "12"}));
    EXPECT_EQ(editorCommandFor("bash {file}", at("/x")).error, EditorCommandError::None);
}

TEST(EditorCommand, EveryFileNameIsOneArgumentThatIsNeitherOptionNorCommand)
{
    const char* const names[] = {
        "plain.txt", "with blanks.txt", "it's.txt", "\"quoted\".c", "$HOME.txt", "a;rm -rf ~", "`id`.c",
        "-rf", "--help", "+10", "new\nline", "tab\there", "{line}{column}", "*.c", "back\\slash", "ä ö.txt",
    };
    for (const char* name : names) {
        const std::string path = std::string("/data/dir one/") + name;
        EXPECT_EQ(editorCommandFor("vi +{line} {file}", at(path)).arguments, (Words{"vi", "+12", path})) << name;
        EXPECT_EQ(editorCommandFor("code -g {file}:{line}:{column}", at(path)).arguments,
                  (Words{"code", "-g", path + ":12:3"}))
            << name;
        // A relative name can never start the argument.
        EXPECT_EQ(editorCommandFor("vi {file}", at(name)).arguments, (Words{"vi", std::string("./") + name})) << name;
    }
}

TEST(EditorCommand, FileWithoutPlaceholderComesLastAndNumbersFillTheirPlaces)
{
    EXPECT_EQ(editorCommandFor("mousepad", at("/a")).arguments, (Words{"mousepad", "/a"}));
    EXPECT_EQ(editorCommandFor("emacs +{line}:{column}", at("/a", 7, 1)).arguments,
              (Words{"emacs", "+7:1", "/a"}));
    EXPECT_EQ(editorCommandFor("ed --at={line},{column},{line} --file={file}", at("/a", 40, 2)).arguments,
              (Words{"ed", "--at=40,2,40", "--file=/a"}));
    // Unknown braces are text.
    EXPECT_EQ(editorCommandFor("ed {lines} {} {file}", at("/a")).arguments, (Words{"ed", "{lines}", "{}", "/a"}));
}

TEST(EditorCommand, KnownEditorsByTheirProgramsBaseName)
{
    EXPECT_EQ(lineArgumentsOf("/usr/bin/gedit"), "+{line}:{column} {file}");
    EXPECT_EQ(lineArgumentsOf("kate"), "-l {line} {file}");
    EXPECT_EQ(lineArgumentsOf("/usr/share/code/code"), "-g {file}:{line}:{column}");
    EXPECT_EQ(lineArgumentsOf("kwrite"), "--line {line} {file}");
    EXPECT_EQ(lineArgumentsOf("/usr/bin/gedit-helper"), "");
    EXPECT_EQ(lineArgumentsOf("flatpak"), "");
    EXPECT_EQ(lineArgumentsOf(""), "");
}

TEST(DesktopExec, ExecLinesAsDesktopEntriesQuoteThem)
{
    struct Case {
        const char* exec;
        std::optional<Words> words;
    };
    const Case cases[] = {
        {"gedit %U", Words{"gedit"}},
        {"\"/opt/my app/bin\" --new-window %F", Words{"/opt/my app/bin", "--new-window"}},
        {"kate -b %U %i %c %k", Words{"kate", "-b"}},
        {"tool 100%% \"say \\\"hi\\\" \\$x\"", Words{"tool", "100%", "say \"hi\" $x"}},
        {"tool --file=%f", std::nullopt},
        {"tool \"unclosed", std::nullopt},
        {"", Words{}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(parseDesktopExec(c.exec), c.words) << c.exec;
}

// A desktop's settings and applications in a temporary tree.
class DesktopFixture : public ::testing::Test {
protected:
    DesktopFixture()
    {
        directories.configHome = root.makeDirectory("config");
        directories.configDirs = {root.makeDirectory("etc-xdg")};
        directories.dataHome = root.makeDirectory("local");
        directories.dataDirs = {root.makeDirectory("usr")};
        directories.desktops = {"gnome"};
    }

    void application(const std::string& where, const std::string& id, const std::string& body)
    {
        root.write(where + "/applications/" + id, "[Desktop Entry]\nType=Application\nName=" + id + "\n" + body);
    }

    EditorCommand openText(std::vector<std::string> types = {"text/plain"})
    {
        return defaultEditorCommand(at("/src/a b.txt", 12, 3), types, directories);
    }

    TempDir root;
    DesktopDirectories directories;
    const Words opener{"xdg-open", "/src/a b.txt"};
};

TEST_F(DesktopFixture, LineAwareDefaultEditorGetsTheLineAndKeepsItsOwnOptions)
{
    application("usr", "org.gnome.gedit.desktop", "Exec=/usr/bin/gedit --new-window %U\n");
    root.write("config/mimeapps.list", "[Default Applications]\ntext/plain=org.gnome.gedit.desktop;\n");
    EXPECT_EQ(openText().arguments, (Words{"/usr/bin/gedit", "--new-window", "+12:3", "/src/a b.txt"}));
}

TEST_F(DesktopFixture, AnyOtherApplicationIsLeftToTheDesktopsOpener)
{
    // No association at all.
    EXPECT_EQ(openText().arguments, opener);
    // An application that takes no line, and a line-aware editor that
    // needs a terminal.
    application("usr", "viewer.desktop", "Exec=viewer %f\n");
    application("usr", "vim.desktop", "Exec=vim %F\nTerminal=true\n");
    root.write("config/mimeapps.list", "[Default Applications]\ntext/plain=viewer.desktop\ntext/x-c=vim.desktop\n");
    EXPECT_EQ(openText().arguments, opener);
    EXPECT_EQ(openText({"text/x-c"}).arguments, opener);
}

TEST_F(DesktopFixture, AssociationsInTheirOrderOfPrecedence)
{
    application("usr", "kate.desktop", "Exec=kate -b %U\n");
    application("usr", "gedit.desktop", "Exec=gedit %U\n");
    application("local", "code.desktop", "Exec=/usr/share/code/code %F\n");
    application("usr", "hidden.desktop", "Exec=gedit %U\nHidden=true\n");
    application("usr", "gone.desktop", "Exec=gedit %U\nTryExec=/nonexistent/gedit\n");
    const Words kate{"kate", "-b", "-l", "12", "/src/a b.txt"};
    const Words gedit{"gedit", "+12:3", "/src/a b.txt"};
    const Words code{"/usr/share/code/code", "-g", "/src/a b.txt:12:3"};

    // The installed applications' cache comes last.
    root.write("usr/applications/mimeinfo.cache", "[MIME Cache]\ntext/plain=hidden.desktop;kate.desktop;\n");
    EXPECT_EQ(openText().arguments, kate);
    // Then what the lists add, unless a list before it removes it.
    root.write("etc-xdg/mimeapps.list", "[Added Associations]\ntext/plain=gedit.desktop;\n");
    EXPECT_EQ(openText().arguments, gedit);
    root.write("config/mimeapps.list", "[Removed Associations]\ntext/plain=gedit.desktop;\n");
    EXPECT_EQ(openText().arguments, kate);
    // A default beats every added one; entries not installed, hidden or
    // without their program are passed over.
    root.write("etc-xdg/mimeapps.list",
               "[Default Applications]\ntext/plain=missing.desktop;hidden.desktop;gone.desktop;code.desktop\n");
    EXPECT_EQ(openText().arguments, code);
    // The desktop's own list comes before the common one of its directory,
    // and the user's directory before the system's.
    root.write("etc-xdg/gnome-mimeapps.list", "[Default Applications]\ntext/plain=gedit.desktop\n");
    EXPECT_EQ(openText().arguments, gedit);
    root.write("config/mimeapps.list", "[Default Applications]\ntext/plain=kate.desktop\n");
    EXPECT_EQ(openText().arguments, kate);
}

TEST_F(DesktopFixture, ADerivedTypeTakesTheDefaultOfItsParent)
{
    application("usr", "gedit.desktop", "Exec=gedit %U\n");
    application("usr", "kate.desktop", "Exec=kate %U\n");
    root.write("config/mimeapps.list", "[Default Applications]\ntext/plain=gedit.desktop\n");
    root.write("usr/applications/mimeinfo.cache", "[MIME Cache]\ntext/x-c++src=kate.desktop;\n");
    // A parent's default comes before an application that merely takes the
    // type itself.
    EXPECT_EQ(openText({"text/x-c++src", "text/plain"}).arguments.front(), "gedit");
    root.write("config/mimeapps.list",
               "[Default Applications]\ntext/plain=gedit.desktop\ntext/x-c++src=kate.desktop\n");
    EXPECT_EQ(openText({"text/x-c++src", "text/plain"}).arguments.front(), "kate");
}

TEST(DesktopDirectoriesTest, EnvironmentAndItsDefaults)
{
    const char* names[] = {"HOME", "XDG_CONFIG_HOME", "XDG_CONFIG_DIRS", "XDG_DATA_HOME", "XDG_DATA_DIRS",
                           "XDG_CURRENT_DESKTOP"};
    std::vector<std::optional<std::string>> saved;
    for (const char* name : names) {
        const char* value = std::getenv(name);
        saved.push_back(value ? std::optional<std::string>(value) : std::nullopt);
    }
    setenv("HOME", "/home/u", 1);
    setenv("XDG_CONFIG_HOME", "relative/ignored", 1);
    unsetenv("XDG_CONFIG_DIRS");
    setenv("XDG_DATA_HOME", "/d", 1);
    setenv("XDG_DATA_DIRS", "/a:relative::/b", 1);
    setenv("XDG_CURRENT_DESKTOP", "ubuntu:GNOME", 1);
    const DesktopDirectories directories = DesktopDirectories::fromEnvironment();
    for (std::size_t k = 0; k < saved.size(); ++k) {
        if (saved[k])
            setenv(names[k], saved[k]->c_str(), 1);
        else
            unsetenv(names[k]);
    }
    EXPECT_EQ(directories.configHome, "/home/u/.config");
    EXPECT_EQ(directories.configDirs, Words{"/etc/xdg"});
    EXPECT_EQ(directories.dataHome, "/d");
    EXPECT_EQ(directories.dataDirs, (Words{"/a", "/b"}));
    EXPECT_EQ(directories.desktops, (Words{"ubuntu", "gnome"}));
}

// A program that writes its arguments, each ended by a NUL, into the file
// named by its first argument (written whole, then renamed, so a reader never
// sees half of it).
std::string recordingEditor(const TempDir& dir)
{
    const std::string path = dir.write("recorder",
                                       "#!/bin/sh\nout=$1\nshift\n"
                                       "for a in \"$@\"; do printf '%s\\0' \"$a\"; done > \"$out.part\"\n"
                                       "mv \"$out.part\" \"$out\"\n");
    ::chmod(path.c_str(), 0755);
    return path;
}

Words waitForRecord(const std::string& path)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (::access(path.c_str(), F_OK) != 0 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    Words words;
    const std::string bytes = readFile(path);
    std::size_t start = 0;
    for (std::size_t end; (end = bytes.find('\0', start)) != std::string::npos; start = end + 1)
        words.push_back(bytes.substr(start, end - start));
    return words;
}

TEST(ProcessStart, TheEditorReceivesEachHostileNameAsOneArgument)
{
    TempDir dir;
    const std::string editor = recordingEditor(dir);
    const char* const names[] = {"with blanks.txt", "it's \"q\".c", "$HOME;rm -rf x", "-rf", "new\nline", "`id`"};
    int n = 0;
    for (const char* name : names) {
        const std::string record = dir.file("record" + std::to_string(n++));
        const std::string path = dir.path() + "/" + name;
        // The editor's own path is quoted: the temporary directory may hold
        // blanks too.
        const EditorCommand command =
            editorCommandFor("'" + editor + "' '" + record + "' +{line} {file}", at(path, 9, 1));
        ASSERT_EQ(command.error, EditorCommandError::None);
        ASSERT_EQ(startDetached(command.arguments), 0);
        EXPECT_EQ(waitForRecord(record), (Words{"+9", path})) << name;
    }
}

TEST(ProcessStart, AProgramThatCannotStartGivesItsError)
{
    TempDir dir;
    EXPECT_EQ(startDetached({dir.file("missing")}), ENOENT);
    EXPECT_EQ(startDetached({"quorliner-no-such-editor-anywhere"}), ENOENT);
    const std::string notExecutable = dir.write("plain", "#!/bin/sh\n");
    EXPECT_EQ(startDetached({notExecutable}), EACCES);
    EXPECT_EQ(startDetached({}), ENOENT);
}

} // namespace
} // namespace quorliner::platform

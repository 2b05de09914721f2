#include "setup/ShellLink.h"

#include "SetupTestSupport.h"

#include <sys/stat.h>

namespace quorliner::testing {
namespace {

using ShellLinkTest = SetupFixture;

int validate(const std::string& entry)
{
    return runProgram("desktop-file-validate", {entry});
}

// Directory names that must not change what an entry starts: every one is
// taken as the directory of the program and as the working directory.
TEST_F(ShellLinkTest, HostileDirectoryNamesStartTheProgramTheyName)
{
    const std::vector<std::string> names = {
        "plain",         "with blank",     "two  blanks",  "it's",         "say \"hi\"",   "$HOME",
        "${PATH}",       "100%",           "%f %U",        "back\\slash",  "trail\\",      "-leading",
        "--help",        "`uname`",        "$(uname)",     "semi;colon",   "a&b|c",        "<in>out",
        "~tilde",        "star*?",         "#hash",        "a=b",          "tab\there",    "new\nline",
        "cr\rhere",      "trailing ",      " leading",     "Größe ä",      "日本語",        "'\"\\$`%",
    };
    for (const std::string& name : names) {
        SCOPED_TRACE("directory «" + name + "»");
        const std::string directory = root.makeDirectory(name);
        const std::string linkFile = directory + "/Quorlin.desktop";
        ASSERT_TRUE(WriteShellLink(programShellLink(directory, kProgramFileName, directory), linkFile));

        EXPECT_EQ(validate(linkFile), 0) << readFile(linkFile);
        const auto keys = readDesktopEntry(linkFile);
        ASSERT_TRUE(keys.contains("Exec"));
        const auto argv = parseExec(keys.at("Exec"));
        ASSERT_TRUE(argv.has_value()) << keys.at("Exec");
        EXPECT_EQ(*argv, std::vector<std::string>{directory + "/quorlin"});
        EXPECT_EQ(keys.at("Path"), directory);
        EXPECT_EQ(keys.at("Icon"), directory + "/icons/quorlin.svg");
        EXPECT_EQ(keys.at("Type"), "Application");
        EXPECT_EQ(keys.at("Name"), "Quorliner V2.11");

        struct stat info {};
        ASSERT_EQ(::stat(linkFile.c_str(), &info), 0);
        EXPECT_NE(info.st_mode & S_IXUSR, 0u) << "desktops start only executable entries";
    }
}

TEST_F(ShellLinkTest, ArgumentsAreQuotedOnlyWhereNeeded)
{
    EXPECT_EQ(execValue({"/opt/q/quorlin"}), "/opt/q/quorlin");
    EXPECT_EQ(execValue({"/opt/q/quorlin", "-x", ""}), "/opt/q/quorlin -x \"\"");
    EXPECT_EQ(execValue({"/a b/c"}), "\"/a b/c\"");
    // The quoting escape and then the string escape double the backslash.
    EXPECT_EQ(execValue({"/a\\b"}), "\"/a\\\\\\\\b\"");
    EXPECT_EQ(execValue({"/50%"}), "/50%%");
}

TEST_F(ShellLinkTest, WhatNoEntryCanCarryIsRefusedAndNothingWritten)
{
    for (const std::string& name : {std::string("bell\x07"), std::string("del\x7f"), std::string("bad\xff\xfe")}) {
        const std::string directory = root.makeDirectory(name);
        const std::string linkFile = directory + "/Quorlin.desktop";
        EXPECT_FALSE(WriteShellLink(programShellLink(directory, kProgramFileName, directory), linkFile));
        EXPECT_FALSE(exists(linkFile));
    }
}

TEST_F(ShellLinkTest, LinksAreWrittenWholeAndCopiedOverOldOnes)
{
    const std::string directory = root.makeDirectory("app");
    const std::string linkFile = directory + "/Quorlin.desktop";

    // Into a directory that does not exist: no link, and so no entries.
    EXPECT_FALSE(WriteShellLink(programShellLink(directory + "/missing", kProgramFileName, directory),
                                directory + "/missing/Quorlin.desktop"));

    root.write("app/Quorlin.desktop", "old link");
    ASSERT_TRUE(WriteShellLink(programShellLink(directory, "quorlin2", directory), linkFile));
    EXPECT_EQ(*parseExec(readDesktopEntry(linkFile).at("Exec")), std::vector<std::string>{directory + "/quorlin2"});

    root.write("home/.local/share/applications/Quorliner V2.11.desktop", "old entry");
    copyLinkInto(linkFile, startMenuFolder());
    EXPECT_EQ(readFile(menuEntry()), readFile(linkFile));
    EXPECT_EQ(validate(menuEntry()), 0);
    copyLinkInto(linkFile, std::nullopt);  // no folder: nothing happens

    const std::string setupLink = directory + "/setup.desktop";
    ASSERT_TRUE(WriteShellLink(programShellLink(directory, kSetupFileName, directory, kSetupTitle), setupLink));
    EXPECT_EQ(validate(setupLink), 0);
    EXPECT_EQ(readDesktopEntry(setupLink).at("Name"), "Quorliner Setup");
}

TEST_F(ShellLinkTest, FoldersFollowTheUsersDirectories)
{
    EXPECT_EQ(startMenuFolder(), menu);
    EXPECT_EQ(desktopFolder(), desktop);

    const std::string data = root.makeDirectory("data/applications");
    environment.set("XDG_DATA_HOME", root / "data");
    EXPECT_EQ(startMenuFolder(), data);
    environment.set("XDG_DATA_HOME", "relative/data");  // not absolute: ignored
    EXPECT_EQ(startMenuFolder(), menu);

    const std::string configured = root.makeDirectory("home/Schreibtisch");
    root.write("config/user-dirs.dirs", "# set by the desktop\nXDG_DESKTOP_DIR=\"$HOME/Schreibtisch\"\n");
    EXPECT_EQ(desktopFolder(), configured);
    environment.set("XDG_DESKTOP_DIR", desktop);
    EXPECT_EQ(desktopFolder(), desktop);

    // A folder that does not exist is no folder: its entry is skipped.
    environment.set("XDG_DESKTOP_DIR", root / "nowhere");
    EXPECT_EQ(desktopFolder(), std::nullopt);
    environment.set("HOME", root / "nobody");
    EXPECT_EQ(startMenuFolder(), std::nullopt);
}

// A fresh account has no application-menu folder yet: a new entry makes it,
// readable by the user alone, but never a home that is not there.
TEST_F(ShellLinkTest, ANewEntryMakesTheMenuFolderOfAFreshHome)
{
    const std::string fresh = root.makeDirectory("fresh");
    environment.set("HOME", fresh);
    EXPECT_EQ(startMenuFolder(), std::nullopt);
    const std::string made = fresh + "/.local/share/applications";
    EXPECT_EQ(makeStartMenuFolder(), made);
    for (const std::string& level : {fresh + "/.local", fresh + "/.local/share", made}) {
        struct stat info {};
        ASSERT_EQ(::stat(level.c_str(), &info), 0) << level;
        EXPECT_EQ(info.st_mode & 0777, 0700u) << level;
    }
    EXPECT_EQ(makeStartMenuFolder(), made);  // already there: taken as it is

    environment.set("XDG_DATA_HOME", fresh + "/data");
    EXPECT_EQ(makeStartMenuFolder(), fresh + "/data/applications");

    environment.set("XDG_DATA_HOME", std::nullopt);
    environment.set("HOME", root / "nobody");
    EXPECT_EQ(makeStartMenuFolder(), std::nullopt);
    EXPECT_FALSE(exists(root / "nobody"));
}

} // namespace
} // namespace quorliner::testing

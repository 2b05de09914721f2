#include "setup/Installer.h"

#include "setup/FileList.h"
#include "setup/NetworkConfig.h"
#include "setup/ShellLink.h"

#include "SetupTestSupport.h"

#include <algorithm>

namespace quorliner::testing {
namespace {

class InstallerTest : public SetupFixture {
protected:
    InstallerTest()
    {
        target = root.makeDirectory("target");
        client = root.makeDirectory("client");
        makeMedium({{"quorlin", std::string(3000, 'q')},
                    {"setup", std::string(1000, 's')},
                    {"hilight.txt", "new rules"},
                    {"icons/quorlin.svg", "<svg/>"}},
                   kSingleListName, "quorlin\r\nhilight.txt\r\nicons/quorlin.svg\r\n");
        root.write("medium/network.lst", "quorlin\r\nsetup\r\nhilight.txt\r\nicons/quorlin.svg\r\n");
    }

    void install(InstallMode mode)
    {
        prepareRequest(request, mode);
        request.mediumDirectory = medium;
        request.targetPath = target;
        request.startMenu = true;
        request.desktop = true;
        request.language = LanguageEnglish;
        runInstallation(request, reporter);
    }

    std::vector<std::string> exec(const std::string& link) const
    {
        return parseExec(readDesktopEntry(link).at("Exec")).value_or(std::vector<std::string>{});
    }

    std::string target;
    std::string client;
    InstallRequest request;
    RecordingReporter reporter;
};

TEST_F(InstallerTest, SingleUserInstallationCopiesLinksAndEnters)
{
    install(InstallMode::SingleUser);
    EXPECT_FALSE(request.unsuccessful());
    EXPECT_EQ(reporter.statuses,
              (std::vector<std::string>{"Reading single.lst ...", "Copying files ...", "Creating links ..."}));
    EXPECT_TRUE(reporter.messages.empty());
    // 3000, 9 and 6 bytes of 3015: 10 + 79 + 0 + 0, then the fixed steps.
    EXPECT_EQ(reporter.bars, (std::vector<int>{5, 10, 89, 89, 89, 85, 90, 95, 100}));

    EXPECT_EQ(readFile(target + "/quorlin"), std::string(3000, 'q'));
    EXPECT_EQ(readFile(target + "/hilight.txt"), "new rules");
    EXPECT_EQ(readFile(target + "/icons/quorlin.svg"), "<svg/>");
    EXPECT_FALSE(exists(target + "/setup"));
    EXPECT_FALSE(exists(target + "/network.cfg")) << "the program writes its own settings";

    const std::string link = target + "/Quorlin.desktop";
    EXPECT_EQ(exec(link), std::vector<std::string>{target + "/quorlin"});
    EXPECT_EQ(readDesktopEntry(link).at("Path"), target);
    EXPECT_EQ(readFile(menuEntry()), readFile(link));
    EXPECT_EQ(readFile(desktopEntry()), readFile(link));
}

TEST_F(InstallerTest, IncompleteMediumCopiesNothing)
{
    struct Case {
        const char* what;
        std::string list;  // empty: no list at all
    };
    for (const Case& c : {Case{"no list", ""}, Case{"a listed file is absent", "quorlin\r\nmissing.txt\r\n"},
                          Case{"a listed directory is no file", "quorlin\r\nicons\r\n"}}) {
        SCOPED_TRACE(c.what);
        ::unlink((medium + "/single.lst").c_str());
        if (!c.list.empty())
            root.write("medium/single.lst", c.list);
        reporter = RecordingReporter();
        request.failed = false;
        install(InstallMode::SingleUser);
        EXPECT_TRUE(request.failed);
        EXPECT_EQ(reporter.messages, std::vector<std::string>{"Installation files are missing !"});
        EXPECT_EQ(reporter.bars, std::vector<int>{5});
        EXPECT_FALSE(exists(target + "/quorlin")) << "the whole list is checked before anything is copied";
    }
}

TEST_F(InstallerTest, BlanksAndEmptyLinesOfTheListAreSkipped)
{
    root.write("medium/single.lst", "\r\n   quorlin  \r\n\r\n\thilight.txt\t\r\nicons/quorlin.svg\n  \r\n");
    const std::optional<FileList> list = readFileList(medium, kSingleListName);
    ASSERT_TRUE(list.has_value());
    ASSERT_EQ(list->count(), 3u);
    EXPECT_EQ(list->entries[0].name, "quorlin");
    EXPECT_EQ(list->entries[0].source, medium + "/quorlin");
    EXPECT_EQ(list->entries[1].name, "hilight.txt");
    EXPECT_EQ(list->entries[2].name, "icons/quorlin.svg");
    EXPECT_EQ(list->totalSize, 3015u);
}

TEST_F(InstallerTest, ReadOnlyDestinationFailsWithoutAMessageOfItsOwn)
{
    root.write("target/hilight.21", "the user's");
    ::chmod((target + "/hilight.21").c_str(), 0444);
    root.write("target/hilight.txt", "the user's own");
    runAsOrdinaryUser({root.path()}, [this] {
        install(InstallMode::SingleUser);
        EXPECT_TRUE(request.failed);
        EXPECT_TRUE(reporter.messages.empty());
        EXPECT_EQ(readFile(target + "/hilight.21"), "the user's");
        EXPECT_TRUE(exists(target + "/quorlin"));
        EXPECT_FALSE(exists(target + "/Quorlin.desktop"));
    });
}

TEST_F(InstallerTest, CancelStopsBeforeTheNextFile)
{
    reporter.onBar = [this](int position) {
        if (position > 10)  // the first file is copied
            request.abort.store(1);
    };
    install(InstallMode::SingleUser);
    EXPECT_TRUE(request.unsuccessful());
    EXPECT_FALSE(request.failed) << "cancelled, not failed";
    EXPECT_TRUE(exists(target + "/quorlin"));
    EXPECT_FALSE(exists(target + "/hilight.txt"));
    EXPECT_EQ(reporter.statuses.back(), "Copying files ...");

    // Cancelled before it began: nothing at all happens.
    InstallRequest early;
    early.abort.store(1);
    prepareRequest(early, InstallMode::Network);
    RecordingReporter quiet;
    runInstallation(early, quiet);
    EXPECT_TRUE(quiet.statuses.empty());
}

TEST_F(InstallerTest, SingleUserInstallationKeepsTheUsersRulesAndSecondProgram)
{
    root.write("target/hilight.txt", "my own rules");
    root.write("target/quorlin2", "older program");
    install(InstallMode::SingleUser);
    EXPECT_FALSE(request.unsuccessful());
    EXPECT_EQ(readFile(target + "/hilight.txt"), "my own rules");
    EXPECT_EQ(readFile(target + "/hilight.21"), "new rules");
    EXPECT_EQ(readFile(target + "/quorlin2"), std::string(3000, 'q'));
    EXPECT_FALSE(exists(target + "/quorlin"));
    EXPECT_EQ(exec(target + "/Quorlin.desktop"), std::vector<std::string>{target + "/quorlin2"});
}

TEST_F(InstallerTest, EntriesAreMadeAsChosen)
{
    prepareRequest(request, InstallMode::SingleUser);
    request.mediumDirectory = medium;
    request.targetPath = target;
    request.startMenu = true;
    request.desktop = false;
    // A fresh account has no menu folder yet; the installation makes it.
    ASSERT_EQ(::rmdir(menu.c_str()), 0);
    runInstallation(request, reporter);
    EXPECT_TRUE(exists(menuEntry()));
    EXPECT_FALSE(exists(desktopEntry()));

    ::unlink(menuEntry().c_str());
    request.startMenu = false;
    request.desktop = true;
    runInstallation(request, reporter);
    EXPECT_FALSE(exists(menuEntry()));
    EXPECT_TRUE(exists(desktopEntry()));
}

TEST_F(InstallerTest, NetworkInstallationWithoutClientMakesOnlySetupLinkAndNetworkConfig)
{
    install(InstallMode::Network);
    EXPECT_FALSE(request.unsuccessful());
    EXPECT_EQ(reporter.statuses, (std::vector<std::string>{"Reading network.lst ...", "Copying files ...",
                                                           "Creating links ...", "Writing"}));
    EXPECT_EQ(reporter.bars.back(), 100);
    EXPECT_EQ(readFile(target + "/setup"), std::string(1000, 's'));
    EXPECT_EQ(readFile(target + "/network.cfg"), "network.cfg\r\npreferredLanguage=1\r\n");
    EXPECT_EQ(exec(target + "/setup.desktop"), std::vector<std::string>{target + "/setup"});
    EXPECT_FALSE(exists(target + "/Quorlin.desktop"));
    EXPECT_FALSE(exists(menuEntry())) << "entries start a client; there is none";
    EXPECT_FALSE(exists(desktopEntry()));
}

TEST_F(InstallerTest, NetworkInstallationWithClientStartsTheSharedProgramInTheClient)
{
    request.createClient = true;
    request.clientPath = client;
    install(InstallMode::Network);
    EXPECT_FALSE(request.unsuccessful());
    const std::string link = client + "/Quorlin.desktop";
    EXPECT_EQ(exec(link), std::vector<std::string>{target + "/quorlin"});
    EXPECT_EQ(readDesktopEntry(link).at("Path"), client);
    EXPECT_EQ(readFile(menuEntry()), readFile(link));
    EXPECT_EQ(readFile(desktopEntry()), readFile(link));
    EXPECT_EQ(readFile(target + "/hilight.txt"), "new rules");
}

TEST_F(InstallerTest, UnwritableNetworkConfigIsToldButTheInstallationFinishes)
{
    root.makeDirectory("target/network.cfg");  // a directory cannot be replaced by the file
    install(InstallMode::Network);
    EXPECT_FALSE(request.unsuccessful());
    EXPECT_EQ(reporter.messages, std::vector<std::string>{"Error during writing network.cfg !"});
    EXPECT_EQ(reporter.bars.back(), 100);
}

TEST_F(InstallerTest, BarNeverPassesOneHundred)
{
    struct Case {
        const char* what;
        std::vector<std::size_t> sizes;
    };
    for (const Case& c : {Case{"one file", {7}}, Case{"many small and a large one", {1, 1, 1, 1, 1, 1, 1, 5000}},
                          Case{"only empty files", {0, 0}}, Case{"equal sizes", {33, 33, 33}}}) {
        SCOPED_TRACE(c.what);
        std::string list;
        for (std::size_t i = 0; i < c.sizes.size(); ++i) {
            const std::string name = "f" + std::to_string(i);
            root.write("medium/" + name, std::string(c.sizes[i], 'x'));
            list += name + "\r\n";
        }
        root.write("medium/single.lst", list);
        reporter = RecordingReporter();
        install(InstallMode::SingleUser);
        EXPECT_FALSE(request.unsuccessful());
        EXPECT_LE(*std::max_element(reporter.bars.begin(), reporter.bars.end()), 100);
        EXPECT_EQ(reporter.bars.back(), 100);
    }
}

TEST(NetworkConfig, LanguageComesFromItsKey)
{
    struct Case {
        const char* bytes;
        int language;
    };
    for (const Case& c : {Case{"network.cfg\r\npreferredLanguage=1\r\n", 1},
                          Case{"network.cfg\r\npreferredLanguage=0\r\n", 0},
                          Case{"network.cfg\r\nother=1\r\npreferredLanguage=1", 1},
                          Case{"network.cfg\npreferredLanguage=1\n", 1},
                          Case{"network.cfg\r\npreferredLanguage=7\r\n", 1},
                          Case{"network.cfg\r\npreferredLanguage=-2\r\n", 0},
                          Case{"network.cfg\r\npreferredLanguage=99999999999999999999\r\n", 1},
                          Case{"network.cfg\r\npreferredLanguage=en\r\n", 0},
                          Case{"network.cfg\r\n", 0},
                          Case{"network.cfgpreferredLanguage=1\r\n", 0},
                          Case{"Network.cfg\r\npreferredLanguage=1\r\n", 0},
                          Case{"", 0}}) {
        EXPECT_EQ(networkConfigLanguage(c.bytes), c.language) << c.bytes;
    }
    EXPECT_EQ(networkConfigLanguage(formatNetworkConfig(1)), 1);
}

} // namespace
} // namespace quorliner::testing

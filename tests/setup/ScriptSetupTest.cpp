#include "setup/ScriptSetup.h"

#include "setup/FileList.h"
#include "setup/NetworkConfig.h"

#include "SetupTestSupport.h"

#include <csignal>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

namespace quorliner::testing {
namespace {

class ScriptSetupTest : public SetupFixture {
protected:
    ScriptSetupTest()
    {
        makeMedium({{"quorlin", "program"}, {"setup", "setup program"}, {"hilight.txt", "rules"}}, kSingleListName,
                   "quorlin\r\nhilight.txt\r\n");
        root.write("medium/network.lst", "quorlin\r\nsetup\r\nhilight.txt\r\n");
    }

    int run(const std::string& setupDirectory, const std::vector<std::string>& arguments)
    {
        out.str({});
        err.str({});
        return runScriptedSetup(setupDirectory, arguments, out, err);
    }

    std::ostringstream out;
    std::ostringstream err;
};

TEST(ScriptCommandLine, OnlyOptionsAskForIt)
{
    EXPECT_TRUE(isScriptCommandLine({"--single", "/x"}));
    EXPECT_TRUE(isScriptCommandLine({"--help"}));
    EXPECT_FALSE(isScriptCommandLine({}));
    EXPECT_FALSE(isScriptCommandLine({"d", "--single"}));
    EXPECT_FALSE(isScriptCommandLine({"/home/u/client"}));
}

TEST_F(ScriptSetupTest, SingleUserInstallationReportsAndSucceeds)
{
    const std::string target = root / "Quorlin";
    EXPECT_EQ(run(medium, {"--single", target, "--language", "en", "--no-desktop"}), ScriptSucceeded) << err.str();
    EXPECT_EQ(out.str(), "Reading single.lst ...\nCopying files ...\nCreating links ...\n"
                         "Installation successfully finished !\n");
    EXPECT_EQ(err.str(), "");
    EXPECT_EQ(readFile(target + "/quorlin"), "program");
    EXPECT_TRUE(exists(menuEntry()));
    EXPECT_FALSE(exists(desktopEntry()));

    EXPECT_EQ(run(medium, {"--single=" + (root / "Zweite"), "--language=de"}), ScriptSucceeded);
    EXPECT_EQ(out.str(), "Lese single.lst ...\nKopiere Dateien ...\nErstelle Links ...\n"
                         "Die Installation wurde erfolgreich beendet !\n");
}

TEST_F(ScriptSetupTest, FailuresAreToldAndEndNonZero)
{
    ::unlink((medium + "/single.lst").c_str());
    EXPECT_EQ(run(medium, {"--single", root / "Quorlin", "--language", "en"}), ScriptFailed);
    EXPECT_EQ(err.str(), "Installation files are missing !\nInstallation aborted !\n");

    EXPECT_EQ(run(medium, {"--single", root / "no/parent", "--language", "en"}), ScriptFailed);
    EXPECT_EQ(err.str(), "The directory " + (root / "no/parent") + " could not be created !\n");

    root.write("afile", "x");
    EXPECT_EQ(run(medium, {"--single", root / "afile", "--language", "en"}), ScriptFailed);
    EXPECT_EQ(err.str(), "There exists already a file with this name !\n");
}

// Standard output that is interrupted, as by Ctrl+C, once a status text
// has been flushed to it.
class InterruptedOutput final : public std::stringbuf {
public:
    explicit InterruptedOutput(std::string status) : m_status(std::move(status)) {}

protected:
    int sync() override
    {
        if (!m_raised && str().find(m_status) != std::string::npos) {
            m_raised = true;
            std::raise(SIGINT);
        }
        return 0;
    }

private:
    std::string m_status;
    bool m_raised = false;
};

TEST_F(ScriptSetupTest, InterruptStopsBeforeTheNextFileAndEndsAsAborted)
{
    const std::string target = root / "Quorlin";
    InterruptedOutput interrupted("Copying files ...");
    std::ostream output(&interrupted);
    EXPECT_EQ(runScriptedSetup(medium, {"--single", target, "--language", "en"}, output, err), ScriptAborted);
    EXPECT_EQ(interrupted.str(), "Reading single.lst ...\nCopying files ...\n");
    EXPECT_EQ(err.str(), "Installation aborted !\n");
    EXPECT_TRUE(std::filesystem::is_empty(target)) << "no file is copied after the interrupt";
    EXPECT_FALSE(exists(menuEntry()));

    // The interrupt belongs to the installation only: afterwards it is the
    // program's again.
    struct sigaction now {};
    sigaction(SIGINT, nullptr, &now);
    EXPECT_EQ(now.sa_handler, SIG_DFL);
}

TEST_F(ScriptSetupTest, WrongOptionsAreUsageErrors)
{
    for (const std::vector<std::string>& arguments : std::vector<std::vector<std::string>>{
             {"--single"},
             {"--frobnicate"},
             {"--single", "/a", "--network", "/b"},
             {"--single", "/a", "--client", "/c"},
             {"--language", "fr", "--single", "/a"},
             {"--no-desktop"},
             {"--no-desktop=yes", "--single", "/a"},
             {"--single", "/a", "--remove-client", "/c"},
         }) {
        EXPECT_EQ(run(medium, arguments), ScriptUsage) << arguments.front();
        EXPECT_NE(err.str(), "");
    }
    EXPECT_EQ(run(medium, {"--help"}), ScriptSucceeded);
    EXPECT_NE(out.str().find("--single DIR"), std::string::npos);
}

TEST_F(ScriptSetupTest, NetworkInstallationThenClientsFromItsDirectory)
{
    const std::string network = root / "shared";
    const std::string mine = root / "mine";
    ASSERT_EQ(run(medium, {"--network", network, "--client", mine, "--language", "en"}), ScriptSucceeded)
        << err.str();
    EXPECT_EQ(readFile(network + "/network.cfg"), formatNetworkConfig(1));
    EXPECT_TRUE(exists(mine + "/Quorlin.desktop"));
    EXPECT_TRUE(exists(menuEntry()));

    // From the network directory: the language is the installation's.
    const std::string other = root / "other";
    EXPECT_EQ(run(network, {"--client", other, "--no-start-menu"}), ScriptSucceeded) << err.str();
    EXPECT_EQ(out.str(), "Installation successfully finished !\n");
    EXPECT_EQ(*parseExec(readDesktopEntry(other + "/Quorlin.desktop").at("Exec")),
              std::vector<std::string>{network + "/quorlin"});

    EXPECT_EQ(run(medium, {"--network", network, "--client", network + "/", "--language", "en"}), ScriptFailed);
    EXPECT_EQ(err.str(), "You can't create the client in networkpath !\n");
    EXPECT_FALSE(exists(network + "/Quorlin.desktop"));
    EXPECT_EQ(run(network, {"--client", network}), ScriptFailed);
    EXPECT_EQ(err.str(), "You can't create the client in networkpath !\n");
    EXPECT_EQ(run(network, {"--single", root / "x"}), ScriptUsage);
    EXPECT_EQ(run(network, {"--client", other, "--language", "de"}), ScriptUsage);

    EXPECT_EQ(run(network, {"--remove-client", mine}), ScriptSucceeded);
    EXPECT_EQ(out.str(), "Clientpath successfully deleted !\n");
    EXPECT_FALSE(exists(mine));
    EXPECT_FALSE(exists(menuEntry()));
    EXPECT_EQ(run(network, {"--remove-client", root / "medium"}), ScriptFailed) << "no client directory";
    EXPECT_TRUE(exists(medium + "/quorlin"));
}

// The medium the build lays out: the lists name every data file, and all
// they name is there, so `setup` run from it installs a working program.
TEST(InstallationMedium, HoldsWhatItsListsName)
{
    const std::filesystem::path mediumDirectory = std::filesystem::path(QUORLINER_BIN_DIR).parent_path() / "medium";
    const std::filesystem::path data = QUORLINER_DATA_DIR;
    std::set<std::string> dataFiles;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(data)) {
        const std::string name = std::filesystem::relative(entry.path(), data).string();
        if (entry.is_regular_file() && name != "CMakeLists.txt" && !name.ends_with(".lst"))
            dataFiles.insert(name);
    }
    for (const char* listName : {kSingleListName, kNetworkListName}) {
        SCOPED_TRACE(listName);
        const std::optional<FileList> list = readFileList(mediumDirectory.string(), listName);
        ASSERT_TRUE(list.has_value()) << "every listed file is on the medium";
        std::set<std::string> listed;
        for (const InstallFileEntry& entry : list->entries)
            listed.insert(entry.name);
        for (const std::string& file : dataFiles)
            EXPECT_TRUE(listed.contains(file)) << file << " is not listed";
        EXPECT_TRUE(listed.contains("quorlin"));
        EXPECT_TRUE(listed.contains("quorlin-search"));
        EXPECT_TRUE(listed.contains("man/man1/quorlin-search.1"));
        EXPECT_EQ(listed.contains("setup"), std::string(listName) == kNetworkListName);
        EXPECT_EQ(readFile(data / listName).find("\r\n"), readFile(data / listName).find('\n') - 1) << "CR LF lines";
    }
}

TEST_F(ScriptSetupTest, BuiltSetupInstallsFromTheMediumWithoutADisplay)
{
    const std::string mediumDirectory = (std::filesystem::path(QUORLINER_BIN_DIR).parent_path() / "medium").string();
    const std::string target = root / "Installed Here";
    environment.set("DISPLAY", std::nullopt);
    environment.set("WAYLAND_DISPLAY", std::nullopt);
    EXPECT_EQ(runProgram(mediumDirectory + "/setup", {"--single", target, "--language", "en"}), 0);
    EXPECT_TRUE(std::filesystem::is_regular_file(target + "/quorlin"));
    EXPECT_TRUE(std::filesystem::is_regular_file(target + "/icons/quorlin.svg"));
    // The command line comes with its manual page, where man finds it once
    // the directory is in PATH.
    EXPECT_EQ(runProgram(target + "/quorlin-search", {"--version"}), 0);
    EXPECT_TRUE(readFile(target + "/man/man1/quorlin-search.1").starts_with(".TH QUORLIN-SEARCH 1"));
    EXPECT_EQ(runProgram("desktop-file-validate", {target + "/Quorlin.desktop"}), 0);
    EXPECT_EQ(runProgram("desktop-file-validate", {menuEntry()}), 0);
    EXPECT_EQ(runProgram(mediumDirectory + "/setup", {"--network", root / "net", "--no-such-option"}), 2);
}

} // namespace
} // namespace quorliner::testing

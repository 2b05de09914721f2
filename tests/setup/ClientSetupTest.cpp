#include "setup/ClientSetup.h"

#include "setup/NetworkConfig.h"
#include "setup/SetupPrompter.h"
#include "setup/ShellLink.h"

#include "SetupTestSupport.h"

namespace quorliner::testing {
namespace {

class ClientSetupTest : public SetupFixture {
protected:
    ClientSetupTest()
    {
        network = root.makeDirectory("net");
        root.write("net/network.cfg", formatNetworkConfig(1));
    }

    std::string network;
    RecordingPrompter prompter;
};

TEST(ClientArguments, SwitchesUntilThePath)
{
    struct Case {
        std::vector<std::string> arguments;
        bool startMenu;
        bool desktop;
        std::string path;
    };
    for (const Case& c : {
             Case{{}, false, false, ""},
             Case{{"/home/u/q"}, false, false, "/home/u/q"},
             Case{{"s", "/home/u/q"}, false, true, "/home/u/q"},
             Case{{"d", "s", "/home/u/q"}, true, true, "/home/u/q"},
             Case{{"/home/u/q", "d", "s"}, false, false, "/home/u/q"},
             Case{{"d", "s", "d"}, true, true, ""},
             Case{{"d", "d", "s", "/late"}, true, true, ""},  // only three arguments count
             Case{{"S", "x"}, false, false, "S"},             // the switches are exact
             Case{{"d", "my dir"}, true, false, "my dir"},
         }) {
        const ClientArguments parsed = parseClientArguments(c.arguments);
        EXPECT_EQ(parsed.startMenu, c.startMenu);
        EXPECT_EQ(parsed.desktop, c.desktop);
        EXPECT_EQ(parsed.path, c.path);
    }
}

TEST_F(ClientSetupTest, CheckInstallDirCreatesAsked)
{
    const std::string existing = root.makeDirectory("there");
    EXPECT_EQ(CheckInstallDir(existing, true, prompter), DirectoryCheck::Ready);
    EXPECT_TRUE(prompter.questions.empty());

    const std::string file = root.write("afile", "x");
    EXPECT_EQ(CheckInstallDir(file, true, prompter), DirectoryCheck::Failed);
    EXPECT_EQ(prompter.messages, std::vector<std::string>{"There exists already a file with this name !"});
    prompter.messages.clear();

    const std::string fresh = root / "fresh";
    prompter.answers = {PromptAnswer::No, PromptAnswer::Cancel, PromptAnswer::Yes};
    EXPECT_EQ(CheckInstallDir(fresh, true, prompter), DirectoryCheck::Declined);
    EXPECT_EQ(CheckInstallDir(fresh, true, prompter), DirectoryCheck::Failed);
    EXPECT_FALSE(exists(fresh));
    EXPECT_TRUE(prompter.messages.empty()) << "No and Cancel say nothing more";
    EXPECT_EQ(CheckInstallDir(fresh, true, prompter), DirectoryCheck::Ready);
    EXPECT_TRUE(isDirectory(fresh));
    EXPECT_EQ(prompter.questions.back(), "The directory " + fresh + " does not exist. Create it ?");

    // Only the last level is made.
    const std::string deep = root / "no/such/parent";
    prompter.answers = {PromptAnswer::Yes};
    EXPECT_EQ(CheckInstallDir(deep, true, prompter), DirectoryCheck::Failed);
    EXPECT_EQ(prompter.messages, std::vector<std::string>{"The directory " + deep + " could not be created !"});
    EXPECT_FALSE(exists(root / "no"));
}

TEST_F(ClientSetupTest, CommandLineClientWithDesktopEntryOnly)
{
    const std::string clientDirectory = root / "me";
    ASSERT_TRUE(createClientFromArguments(network, parseClientArguments({"s", clientDirectory}), prompter));
    EXPECT_TRUE(prompter.messages.empty());
    EXPECT_TRUE(prompter.questions.empty()) << "a missing directory is made without asking";
    const auto keys = readDesktopEntry(clientDirectory + "/Quorlin.desktop");
    EXPECT_EQ(*parseExec(keys.at("Exec")), std::vector<std::string>{network + "/quorlin"});
    EXPECT_EQ(keys.at("Path"), clientDirectory);
    EXPECT_TRUE(exists(desktopEntry()));
    EXPECT_FALSE(exists(menuEntry()));
    EXPECT_TRUE(isClientDirectory(clientDirectory));
}

TEST_F(ClientSetupTest, CommandLineWithOnlySwitchesTellsBothMessages)
{
    EXPECT_FALSE(createClientFromArguments(network, parseClientArguments({"d", "s"}), prompter));
    EXPECT_EQ(prompter.messages, (std::vector<std::string>{"The directory  could not be created !",
                                                           "Error during creating Quorliner directory !"}));
    EXPECT_FALSE(exists(menuEntry()));
}

TEST_F(ClientSetupTest, NetworkDirectoryNeverBecomesAClient)
{
    EXPECT_TRUE(isNetworkDirectory(network));
    EXPECT_FALSE(createClientFromArguments(network, parseClientArguments({"d", network}), prompter));
    EXPECT_EQ(prompter.messages, std::vector<std::string>{"You can't create the client in networkpath !"});
    EXPECT_FALSE(exists(network + "/Quorlin.desktop"));
}

TEST_F(ClientSetupTest, RemovalTakesTheClientsFilesAndBothEntries)
{
    struct Case {
        const char* what;
        bool otherFile;
        bool inMenu;
        bool onDesktop;
        bool desktopOfAnother;  // a later client's entry replaced this one's
    };
    for (const Case& c : {Case{"only the client's files", false, true, true, false},
                          Case{"a file of the user's stays", true, true, true, false},
                          Case{"only a desktop entry", false, false, true, false},
                          Case{"another client's desktop entry stays", false, true, true, true}}) {
        SCOPED_TRACE(c.what);
        const std::string clientDirectory = root.makeDirectory("client");
        ASSERT_TRUE(createClientLinks(network, clientDirectory, c.inMenu, c.onDesktop));
        root.write("client/Quorlin.cfg", "Quorlin.cfg\r\n");
        if (c.otherFile)
            root.write("client/notes.txt", "mine");
        const std::string anotherDirectory = root.makeDirectory("another");
        if (c.desktopOfAnother) {
            ASSERT_TRUE(createClientLinks(network, anotherDirectory, false, true));
        }

        removeClient(clientDirectory);
        EXPECT_FALSE(exists(clientDirectory + "/Quorlin.desktop"));
        EXPECT_FALSE(exists(clientDirectory + "/Quorlin.cfg"));
        EXPECT_FALSE(exists(menuEntry()));
        EXPECT_EQ(exists(desktopEntry()), c.desktopOfAnother);
        if (c.desktopOfAnother) {
            EXPECT_EQ(readFile(desktopEntry()), readFile(anotherDirectory + "/Quorlin.desktop"));
        }
        EXPECT_EQ(exists(clientDirectory), c.otherFile);
        if (c.otherFile) {
            EXPECT_EQ(readFile(clientDirectory + "/notes.txt"), "mine");
        }
        removeTree(clientDirectory);
        removeTree(anotherDirectory);
        ::unlink(desktopEntry().c_str());
    }
}

} // namespace
} // namespace quorliner::testing

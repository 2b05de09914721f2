#include "setup/Installer.h"

#include "platform/FileSystem.h"
#include "platform/Paths.h"
#include "setup/FileList.h"
#include "setup/NetworkConfig.h"
#include "setup/SetupTexts.h"
#include "setup/ShellLink.h"

#include <optional>
#include <span>

#include <sys/stat.h>

namespace quorliner {

namespace {

constexpr const char* kSecondProgramName = "quorlin2";
constexpr const char* kHighlightFileName = "hilight.txt";

bool exists(const std::string& path)
{
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0;
}

// The directories of a listed name with folders ("icons/find.svg"), made
// inside the installation directory.
void makeFoldersOf(const std::string& target, const std::string& name)
{
    for (std::size_t slash = name.find(platform::kPathSeparator); slash != std::string::npos;
         slash = name.find(platform::kPathSeparator, slash + 1)) {
        const std::string folder = platform::joinPath(target, name.substr(0, slash));
        if (!platform::directoryExists(folder))
            platform::createDirectory(folder);
    }
}

class InstallRun {
public:
    InstallRun(InstallRequest& request, InstallReporter& reporter)
        : m_request(request), m_reporter(reporter), m_single(request.mode == InstallMode::SingleUser)
    {
    }

    void run()
    {
        using Step = bool (InstallRun::*)();
        const Step single[] = {&InstallRun::readList, &InstallRun::copyFiles, &InstallRun::linkSingleUser};
        const Step network[] = {&InstallRun::readList, &InstallRun::copyFiles, &InstallRun::linkNetwork,
                                &InstallRun::writeConfiguration};
        for (const Step step : m_single ? std::span<const Step>(single) : std::span<const Step>(network)) {
            if (stopped() || !(this->*step)())
                return;
        }
    }

private:
    bool stopped() const { return m_request.abort.load() != 0; }

    bool fail()
    {
        m_request.failed = true;
        return false;
    }

    bool readList()
    {
        m_reporter.status(setupText(m_single ? TextReadingSingleList : TextReadingNetworkList));
        m_reporter.bar(5);
        m_list = readFileList(m_request.mediumDirectory, m_request.listFileName);
        if (!m_list) {
            m_reporter.message(setupText(TextFilesMissing));
            return fail();
        }
        m_reporter.bar(10);
        return true;
    }

    // Where an entry goes; a single-user installation keeps the user's own
    // "hilight.txt" and a second program file that is there already.
    std::string destinationOf(const InstallFileEntry& entry)
    {
        const std::string& target = m_request.targetPath;
        if (m_single && entry.name == kProgramFileName
            && platform::fileExists(platform::joinPath(target, kSecondProgramName))) {
            m_programName = kSecondProgramName;
            return platform::joinPath(target, kSecondProgramName);
        }
        std::string destination = platform::joinPath(target, entry.name);
        if (m_single && entry.name == kHighlightFileName && exists(destination))
            destination.replace(destination.size() - 3, 3, "21");
        return destination;
    }

    bool copyFiles()
    {
        m_reporter.status(setupText(TextCopyingFiles));
        std::uint64_t position = 10;
        for (const InstallFileEntry& entry : m_list->entries) {
            if (stopped())
                return false;
            const std::string destination = destinationOf(entry);
            makeFoldersOf(m_request.targetPath, entry.name);
            if (platform::copyFile(entry.source, destination, false) != platform::FileError::None)
                return fail();
            // Each file adds its share of 80 (rounded down on its own), so
            // the sum never passes 90.
            if (m_list->totalSize > 0)
                position += entry.size * 80 / m_list->totalSize;
            m_reporter.bar(static_cast<int>(position));
        }
        m_reporter.bar(m_single ? 85 : 80);
        return true;
    }

    bool linkSingleUser()
    {
        m_reporter.status(setupText(TextCreatingLinks));
        const std::string& target = m_request.targetPath;
        const std::string linkFile = platform::joinPath(target, kProgramLinkName);
        // A link that cannot be written ends this step, not the installation.
        if (!WriteShellLink(programShellLink(target, m_programName, target), linkFile))
            return true;
        m_reporter.bar(90);
        if (m_request.startMenu)
            copyLinkInto(linkFile, makeStartMenuFolder());
        if (m_request.desktop)
            copyLinkInto(linkFile, desktopFolder());
        m_reporter.bar(95);
        m_reporter.bar(100);
        return true;
    }

    bool linkNetwork()
    {
        m_reporter.status(setupText(TextCreatingLinks));
        const std::string& network = m_request.targetPath;
        const ShellLink setupLink = programShellLink(network, kSetupFileName, network, kSetupTitle);
        if (!WriteShellLink(setupLink, platform::joinPath(network, kSetupLinkName)))
            return true;
        const std::string clientLink = platform::joinPath(m_request.clientPath, kProgramLinkName);
        if (m_request.createClient && !WriteShellLink(programShellLink(network, kProgramFileName, m_request.clientPath), clientLink))
            return true;
        if (m_request.startMenu && m_request.createClient)
            copyLinkInto(clientLink, makeStartMenuFolder());
        m_reporter.bar(95);
        if (m_request.desktop && m_request.createClient)
            copyLinkInto(clientLink, desktopFolder());
        m_reporter.bar(98);
        return true;
    }

    bool writeConfiguration()
    {
        m_reporter.status(setupText(TextWritingConfiguration));
        // A missing "network.cfg" is told, but the programs are in place.
        if (!writeNetworkConfig(m_request.targetPath, m_request.language))
            m_reporter.message(setupText(TextNetworkConfigFailed));
        m_reporter.bar(100);
        return true;
    }

    InstallRequest& m_request;
    InstallReporter& m_reporter;
    const bool m_single;
    std::optional<FileList> m_list;
    std::string m_programName = kProgramFileName;
};

} // namespace

void prepareRequest(InstallRequest& request, InstallMode mode)
{
    request.mode = mode;
    request.listFileName = mode == InstallMode::SingleUser ? kSingleListName : kNetworkListName;
}

void runInstallation(InstallRequest& request, InstallReporter& reporter)
{
    InstallRun(request, reporter).run();
}

} // namespace quorliner

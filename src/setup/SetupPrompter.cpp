#include "setup/SetupPrompter.h"

#include "platform/FileSystem.h"
#include "setup/SetupTexts.h"

#include <sys/stat.h>

namespace quorliner {

DirectoryCheck CheckInstallDir(const std::string& path, bool ask, SetupPrompter& prompter)
{
    struct stat info {};
    if (::stat(path.c_str(), &info) == 0) {
        if (S_ISDIR(info.st_mode))
            return DirectoryCheck::Ready;
        prompter.message(setupText(TextFileWithThisName));
        return DirectoryCheck::Failed;
    }
    if (ask) {
        switch (prompter.ask(setupText(TextTheDirectory) + path + setupText(TextCreateQuestion))) {
        case PromptAnswer::Cancel:
            return DirectoryCheck::Failed;
        case PromptAnswer::No:
            return DirectoryCheck::Declined;
        case PromptAnswer::Yes:
            break;
        }
    }
    if (platform::createDirectory(path) == platform::FileError::None)
        return DirectoryCheck::Ready;
    prompter.message(setupText(TextTheDirectory) + path + setupText(TextNotCreated));
    return DirectoryCheck::Failed;
}

} // namespace quorliner

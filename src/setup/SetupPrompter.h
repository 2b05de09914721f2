#pragma once

// How the set-up tells the user something and asks its questions: message
// boxes in the dialogs, lines on the terminal for scripts, a recorder in
// tests. Used on the thread that runs the set-up's windows.

#include <string>

namespace quorliner {

enum class PromptAnswer { Yes, No, Cancel };

class SetupPrompter {
public:
    virtual ~SetupPrompter() = default;
    // A message with an OK button.
    virtual void message(const std::string& text) = 0;
    // A question with Yes, No and Cancel.
    virtual PromptAnswer ask(const std::string& text) = 0;
};

// The result of `CheckInstallDir`.
enum class DirectoryCheck : int {
    Ready = 1,     // the directory exists or was created
    Declined = 2,  // the user did not want it created
    Failed = 3,    // it cannot be used; a message was shown
};

// Whether `path` can take an installation: an existing directory is ready;
// something else of that name is refused; a missing directory is created
// (its last level only), after asking when `ask` is set.
DirectoryCheck CheckInstallDir(const std::string& path, bool ask, SetupPrompter& prompter);

} // namespace quorliner

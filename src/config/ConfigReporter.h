#pragma once

#include <string>

namespace quorliner {

// Where the configuration tells the user about a settings file it cannot
// read or write; the application shows each text in a message box.
class ConfigReporter {
public:
    virtual ~ConfigReporter();
    virtual void reportMessage(const std::string& text) = 0;
};

} // namespace quorliner

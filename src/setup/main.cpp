#include "platform/Paths.h"
#include "setup/QuorUpApp.h"
#include "setup/ScriptSetup.h"

#include <QApplication>

#include <algorithm>
#include <iostream>
#include <string>
#include <vector>

int main(int argc, char* argv[])
{
    const std::vector<std::string> given(argv + std::min(argc, 1), argv + argc);
    // Scripts need no display: their set-up opens no window.
    if (quorliner::isScriptCommandLine(given))
        return quorliner::runScriptedSetup(quorliner::platform::programDirectory(), given, std::cout, std::cerr);

    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("setup"));
    // What is left once Qt has taken its own options.
    const std::vector<std::string> arguments(argv + std::min(argc, 1), argv + argc);

    quorliner::CQuorUpApp setup;
    if (setup.InitInstance(arguments) == 0)
        return 0;
    return QApplication::exec();
}

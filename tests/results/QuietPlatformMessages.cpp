#include <QtGlobal>
#include <QString>

namespace {

// The offscreen platform says on every call that it cannot raise windows or
// grab the mouse; the windows ask for both, and the tests do not need them.
QtMessageHandler g_standardHandler = nullptr;

void quietHandler(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (message.startsWith(QLatin1String("This plugin does not support")))
        return;
    if (g_standardHandler != nullptr)
        g_standardHandler(type, context, message);
}

// Installed before main, so before the application object exists.
struct QuietInstaller {
    QuietInstaller() { g_standardHandler = qInstallMessageHandler(quietHandler); }
} g_quietInstaller;

} // namespace

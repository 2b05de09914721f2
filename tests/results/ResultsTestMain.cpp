#include <QApplication>

#include <gtest/gtest.h>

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

} // namespace

int main(int argc, char** argv)
{
    // Runs without a display unless the caller chose a platform.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    ::testing::InitGoogleTest(&argc, argv);
    g_standardHandler = qInstallMessageHandler(quietHandler);
    QApplication application(argc, argv);
    return RUN_ALL_TESTS();
}

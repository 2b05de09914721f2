#include "app/QvApp.h"
#include "results/ResultDialog.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("quorlin"));

    quorliner::CQvApp app;
    app.setResultWindowFactory(quorliner::CResultDialog::factory());
    if (app.InitInstance() == 0)
        return 0;
    QApplication::exec();
    return app.ExitInstance();
}

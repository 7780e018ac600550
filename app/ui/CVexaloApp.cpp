#include "app/ui/CVexaloApp.h"

#include "app/MainIds.h"
#include "app/ui/CVexaloDlg.h"
#include "platform/sys/AppDir.h"
#include "platform/sys/FileTypes.h"
#include "platform/sys/LocalEndpoint.h"
#include "hardware/AccessCodes.h"
#include "platform/sys/SingleInstance.h"
#include "platform/win/MessageWindow.h"

#include <QApplication>
#include <QMessageBox>

#include <cstdlib>
#include <ctime>

CVexaloApp::CVexaloApp()
{
    notice = [](const QString& text, const QString& caption) {
        QMessageBox box(QMessageBox::Information, caption, text, QMessageBox::Ok);
        box.exec();
    };
}

int CVexaloApp::InitInstance(const QStringList& arguments)
{
    if (!arguments.isEmpty())
        return 0;
    RegisterProgramFileTypes(CurrentExecutablePath(), GetAppDir(), true);
    std::srand(unsigned(std::time(nullptr)));

    SingleInstance instance(QString::fromLatin1(kInstanceName));
    if (!instance.Refused().isEmpty()) {
        // Without a private folder for the lock another user could hold it, or the program's
        // endpoint: the start ends with the reason.
        notice(instance.Refused(), QStringLiteral("LED Vexalo"));
        return 0;
    }
    if (!instance.IsFirst()) {
        notice(QStringLiteral("该程序已经运行了!"), QStringLiteral("提示:"));
        return 0;
    }
    // Access codes an administrator wrote in clear do not stay in the file until the next check.
    SecureAccessCodes();

    CVexaloDlg window(makeParts());
    // The updater asks a running program to end through the program's own endpoint; only
    // programs of the same user reach it.
    LocalEndpoint endpoint(QString::fromLatin1(kMainEndpointName), {WM_EXIT_FOR_UPDATE},
                           [&window](UINT message, WPARAM wParam, LPARAM lParam) {
                               PostMessage(window.Handle(), message, wParam, lParam);
                           });
    window.show();
    window.OnInitDialog();
    if (started)
        started(window);
    const int code = QApplication::exec();
    window.OnDestroy();
    return code;
}

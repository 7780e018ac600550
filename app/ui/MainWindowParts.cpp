#include "app/ui/MainWindowParts.h"

#include "hardware/DeviceApi.h"
#include "app/ExternalTools.h"
#include "app/MainIds.h"
#include "platform/win/ui/MessageBox.h"
#include "hardware/ui/CTimerBrightnessSetDialog.h"
#include "platform/sys/ProgramLauncher.h"
#include "playback/PageRenderer.h"

#include <QApplication>
#include <QFileDialog>

namespace {

// "Programs(*.lpgm;*.dat)|*.lpgm;*.dat||" -> "Programs(*.lpgm;*.dat)"
QString QtFilter(const QString& filter)
{
    return filter.section('|', 0, 0);
}

} // namespace

MainWindowParts DefaultMainWindowParts()
{
    MainWindowParts parts;
    parts.deviceApi = &QuendoDeviceApi();
    parts.dialogs[ModalDialog::TimerBrightness] = [](QWidget* parent, int&) {
        CTimerBrightnessSetDialog dialog(parent);
        return dialog.exec() == QDialog::Accepted ? IDOK : IDCANCEL;
    };
    parts.prompts.messageBox = ShowMessageBox;
    parts.prompts.openFile = [](QWidget* parent, const QString& filter) {
        return QFileDialog::getOpenFileName(parent, QString(), QString(), QtFilter(filter));
    };
    parts.prompts.saveFile = [](QWidget* parent, const QString& filter, const QString& proposed) {
        return QFileDialog::getSaveFileName(parent, QString(), proposed, QtFilter(filter));
    };
    parts.endProcess = [](int code) { QCoreApplication::exit(code); };
    // One renderer for the program's life: the caches go under the program folder.
    static vx::CTextPageRenderer renderer;
    renderer.SetMessageHandler([](const QString& text) {
        ShowMessageBox(QApplication::activeWindow(), text, QString(), MB_OK | MB_ICONERROR);
    });
    parts.pageRenderer = &renderer;
    parts.startUpdater = [](bool) {
        const QString name = QString::fromLatin1(kUpdaterProgram);
        return !ProgramFolderExecutable(name).isEmpty() && StartProgramFromAppDir(name);
    };
    return parts;
}

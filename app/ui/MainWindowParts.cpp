#include "app/ui/MainWindowParts.h"

#include "app/ui/EditorPanels.h"
#include "playback/VideoPlayer.h"
#include "program/ui/PanelDialogs.h"

#include "app/DeviceApi.h"
#include "app/ExternalTools.h"
#include "app/MainIds.h"
#include "devicelink/QuendoDll.h"
#include "hardware/ui/CTimerBrightnessSetDialog.h"
#include "platform/sys/ProgramLauncher.h"
#include "playback/PageRenderer.h"

#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>

namespace {

// "Programs(*.lpgm;*.dat)|*.lpgm;*.dat||" -> "Programs(*.lpgm;*.dat)"
QString QtFilter(const QString& filter)
{
    return filter.section('|', 0, 0);
}

} // namespace

int ShowMessageBox(QWidget* parent, const QString& text, const QString& caption, int flags)
{
    QMessageBox box(parent);
    box.setText(text);
    box.setWindowTitle(caption);
    if (flags & MB_ICONERROR)
        box.setIcon(QMessageBox::Critical);
    else if (flags & MB_ICONINFORMATION)
        box.setIcon(QMessageBox::Information);
    switch (flags & 0xF) {
    case MB_OKCANCEL:
        box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel);
        break;
    case MB_YESNOCANCEL:
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        break;
    case MB_YESNO:
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        break;
    default:
        box.setStandardButtons(QMessageBox::Ok);
        break;
    }
    switch (box.exec()) {
    case QMessageBox::Ok:
        return IDOK;
    case QMessageBox::Yes:
        return IDYES;
    case QMessageBox::No:
        return IDNO;
    default:
        return (flags & 0xF) == MB_YESNO ? IDNO : IDCANCEL;
    }
}

MainWindowParts DefaultMainWindowParts()
{
    MainWindowParts parts;
    parts.device.open = [](const char* name, int timeoutMs) -> void* { return QN_OPenCap(name, timeoutMs); };
    parts.device.close = [](void* handle) { QN_CloseCap(static_cast<CWinpcap*>(handle)); };
    parts.device.initUplink = [](void* handle, bool apply) {
        return QN_InitUplink(static_cast<CWinpcap*>(handle), apply);
    };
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
    // The panels' dialogs and renderer, for the program's life.
    static vx::PanelServices panelServices = vx::MakePanelServices(&renderer, vx::ProgramFolder());
    // Video and audio files are probed by the video player for their length.
    panelServices.probeMedia = [](const QString& path) {
        vx::MediaProbe probe;
        vx::CVideoPlayer player;
        if (player.CreateGraph() && player.BuildGraph(path, 0, 0) == 0) {
            probe.opened = true;
            if (const int d = player.GetDuration(); d >= 0)
                probe.duration = d;
        }
        player.ReleaseGraph();
        return probe;
    };
    parts.createPanel = [](PanelKind kind, QWidget* parent) {
        return CreateEditorPanel(kind, parent, panelServices, vx::ProgramFolder());
    };
    parts.startUpdater = [](bool) {
        const QString name = QString::fromLatin1(kUpdaterProgram);
        return !ProgramFolderExecutable(name).isEmpty() && StartProgramFromAppDir(name);
    };
    return parts;
}

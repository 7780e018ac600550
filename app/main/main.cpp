// Vexalo: the LED screen control program.
#include "app/ui/CVexaloApp.h"
#include "platform/gdi/FontAliases.h"
#include "platform/privilege/LinkPrivilege.h"
#include "platform/privilege/SecureEnvironment.h"
#include "platform/sys/AppDir.h"
#include "playback/content/VideoPlayer.h"
#include "program/SoftwareSettings.h"

#include <QApplication>
#include <QStyleFactory>

int main(int argc, char** argv)
{
    // Before any thread or anything of Qt exists: CAP_NET_RAW stays permitted only (the device
    // library raises it while it opens an adapter), and a start in secure mode loads no code
    // from folders the environment names.
    vxpriv::KeepOnlyRawLinkPermitted();
    vxpriv::DropCodePathVariables(vxpriv::InSecureMode());
    // A start with any argument (a file passed by an open command included) ends at once.
    if (argc > 1)
        return 0;
    // The faces projects name (Arial, 宋体, ...) map to installed fonts before any font is made.
    vx::LoadFontAliases(ResolveProgramPath(QString::fromLatin1(vx::kFontAliasFile)));
    QApplication app(argc, argv);
    app.setApplicationName(QStringLiteral("Vexalo"));
    app.setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    g_softwareSettings.LoadSoftwareSettings();
    // Video pictures are scaled smoothly when the settings ask for it.
    vx::CVideoPlayer::SetVideoEffect(g_softwareSettings.VideoEffect);
    CVexaloApp vexalo;
    return vexalo.InitInstance(app.arguments().mid(1));
}

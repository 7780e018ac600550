#include "program/ProgramPagePanel.h"

#include "hardware/OutputWindowMessages.h"
#include "hardware/MainWindowMessages.h"
#include "program/PanelMessages.h"
#include "platform/ini/LangText.h"
#include "platform/win/MessageWindow.h"
#include "program/EditGlobals.h"

namespace vx {

namespace {
const QString kSection = QStringLiteral("DIALOG_PROGRAM");
}

LRESULT ProgramPagePanel::HandleMessage(UINT message, WPARAM, LPARAM)
{
    if (message == WM_REFRESH_PANEL)
        OnRefreshPanel();
    return 0;
}

void ProgramPagePanel::OnRefreshPanel()
{
    ProgramRecord* p = CurrentProgram();
    if (!p)
        return;
    ProgramPageControls& c = controls_;
    c.name = p->Name.q();
    c.backColor = p->BackColor;
    c.picture = p->BackPicture.q();
    c.pictureIndex = c.picture.isEmpty() ? 0 : 2;
    c.musics.clear();
    for (const auto& m : p->Musics)
        c.musics.append(QString::fromStdU16String(m));
    c.musicSelected = -1;
    if (p->StopType > 1 || p->StopType < 0)
        p->StopType = 0;
    c.stopType = p->StopType;
    c.playTimeEnabled = p->StopType != 0;
    c.playTime = QString::number(p->PlayTime);
    c.realTime = QString::number(p->RealTime / 10);
    Changed();
}

void ProgramPagePanel::ShowBackground()
{
    const ProgramRecord* p = CurrentProgram();
    if (HWND out = OutputOf(p ? p->Screen : nullptr))
        SendMessage(out, WM_SET_OUTPUT_MODE, OUTPUT_PROGRAM_BACKGROUND, 0);
}

void ProgramPagePanel::SetName(const QString& name)
{
    ProgramRecord* p = CurrentProgram();
    if (!p)
        return;
    controls_.name = name.left(kMaxName);
    p->Name = controls_.name;
    Modified();
    if (g_mainWnd)
        PostMessage(g_mainWnd, WM_NODE_RENAMED, 0, 0);
}

void ProgramPagePanel::SetBackColor(Colour c)
{
    ProgramRecord* p = CurrentProgram();
    if (!p)
        return;
    controls_.backColor = c;
    if (p->BackColor != c) {
        p->BackColor = c;
        Modified();
    }
    ShowBackground();
}

bool ProgramPagePanel::RefuseLongPath(const QString& path)
{
    if (path.size() <= kMaxPath)
        return false;
    if (services_.messageBox)
        services_.messageBox(QStringLiteral("\"%1\"\n%2").arg(path, LoadLangText(g_langText, kSection, 1017)),
                             LoadLangText(g_langText, QStringLiteral("DIALOG_VEXALO"), 1021), MB_OK | MB_ICONERROR);
    return true;
}

void ProgramPagePanel::SelectPicture(int index)
{
    ProgramRecord* p = CurrentProgram();
    if (!p)
        return;
    if (index == 0) {
        controls_.pictureIndex = 0;
        if (!controls_.picture.isEmpty()) {
            controls_.picture.clear();
            p->BackPicture = u"";
            Modified();
            ShowBackground();
        }
    } else if (index == 1) {
        controls_.pictureIndex = 1;
        const QString path = services_.openFile
            ? services_.openFile(
                  QStringLiteral("Picture Files(*.bmp;*.jpg;*.jpeg;*.gif;*.png)|*.bmp;*.jpg;*.jpeg;*.gif;*.png||"))
            : QString();
        if (path.isEmpty() || RefuseLongPath(path)) {
            Changed();
            return;
        }
        controls_.picture = path;
        controls_.pictureIndex = 2;
        p->BackPicture = path;
        Modified();
        ShowBackground();
    } else {
        controls_.pictureIndex = index;
    }
    Changed();
}

void ProgramPagePanel::AddMusic()
{
    ProgramRecord* p = CurrentProgram();
    if (!p || !services_.openFiles)
        return;
    const QStringList paths = services_.openFiles(QStringLiteral("音乐文件(*.mp3;*.wma;*.wav)|*.mp3;*.wma;*.wav||"));
    if (paths.isEmpty())
        return;
    for (const QString& path : paths) {
        // Paths are kept as given; one too long for the program file's field is refused.
        if (RefuseLongPath(path))
            continue;
        controls_.musics.append(path);
        p->Musics.push_back(path.toStdU16String());
        Modified();
    }
    controls_.musicSelected = int(controls_.musics.size()) - 1;
    Changed();
}

void ProgramPagePanel::DeleteMusic()
{
    ProgramRecord* p = CurrentProgram();
    const int s = controls_.musicSelected;
    if (!p || s < 0 || s >= int(p->Musics.size()))
        return;
    controls_.musics.removeAt(s);
    p->Musics.erase(p->Musics.begin() + s);
    controls_.musicSelected = -1;
    Modified();
    Changed();
}

void ProgramPagePanel::MoveMusicUp()
{
    ProgramRecord* p = CurrentProgram();
    const int s = controls_.musicSelected;
    if (!p || s <= 0 || s >= int(p->Musics.size()))
        return;
    std::swap(p->Musics[size_t(s)], p->Musics[size_t(s - 1)]);
    controls_.musics.swapItemsAt(s, s - 1);
    controls_.musicSelected = s - 1;
    Modified();
    Changed();
}

void ProgramPagePanel::MoveMusicDown()
{
    ProgramRecord* p = CurrentProgram();
    const int s = controls_.musicSelected;
    if (!p || s < 0 || s >= int(p->Musics.size()) - 1)
        return;
    std::swap(p->Musics[size_t(s)], p->Musics[size_t(s + 1)]);
    controls_.musics.swapItemsAt(s, s + 1);
    controls_.musicSelected = s + 1;
    Modified();
    Changed();
}

void ProgramPagePanel::ClearMusic()
{
    ProgramRecord* p = CurrentProgram();
    if (!p)
        return;
    if (!p->Musics.empty())
        Modified();
    p->Musics.clear();
    controls_.musics.clear();
    controls_.musicSelected = -1;
    Changed();
}

void ProgramPagePanel::SetStopType(int type)
{
    ProgramRecord* p = CurrentProgram();
    if (!p)
        return;
    controls_.stopType = type;
    controls_.playTimeEnabled = type != 0;
    if (type == 1) {
        controls_.playTime = QString::number(p->RealTime / 10);
        p->PlayTime = p->RealTime / 10;
    }
    p->StopType = type;
    Modified();
    Changed();
}

void ProgramPagePanel::SetPlayTimeText(const QString& text)
{
    ProgramRecord* p = CurrentProgram();
    controls_.playTime = text;
    bool ok = false;
    const uint value = text.trimmed().toUInt(&ok);
    if (!p || !ok || value > uint(INT32_MAX))
        return;
    if (p->PlayTime != int32_t(value)) {
        p->PlayTime = int32_t(value);
        Modified();
    }
}

} // namespace vx

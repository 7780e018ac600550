/*
 * Connects the program panel's controls to the ProgramRecord of the current program.
 * OnRefreshPanel copies the record into m_controls when the panel is refreshed. Each setter then
 * changes m_controls and the record together, calls Modified when the record changed, and several
 * also call Changed. Background changes are sent to the output window of the program's screen, and
 * a rename is posted to the main window. The music list in m_controls and the record's Musics are
 * kept in the same order, so musicSelected indexes both.
 */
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
    // Every other message is ignored and answered with 0.
    if (message == WM_REFRESH_PANEL)
        OnRefreshPanel();
    return 0;
}

void ProgramPagePanel::OnRefreshPanel()
{
    ProgramRecord* p = CurrentProgram();
    if (!p)
        return;
    ProgramPageControls& c = m_controls;
    c.name = p->Name.q();
    c.backColor = p->BackColor;
    c.picture = p->BackPicture.q();
    c.pictureIndex = c.picture.isEmpty() ? 0 : 2;
    c.musics.clear();
    for (const auto& m : p->Musics)
        c.musics.append(QString::fromStdU16String(m));
    c.musicSelected = -1;
    // A stop type outside 0..1 is reset to 0 in the record itself, without marking the program
    // modified.
    if (p->StopType > 1 || p->StopType < 0)
        p->StopType = 0;
    c.stopType = p->StopType;
    // The play time is editable only for a non-zero stop type.
    c.playTimeEnabled = p->StopType != 0;
    c.playTime = QString::number(p->PlayTime);
    // RealTime is shown divided by ten with integer division, so 125 shows as "12".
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
    // Names are cut to kMaxName UTF-16 units, so a 35-character name keeps its first 30, and the
    // record holds the same cut text as the control.
    m_controls.name = name.left(kMaxName);
    p->Name = m_controls.name;
    Modified();
    if (g_mainWnd)
        PostMessage(g_mainWnd, WM_NODE_RENAMED, 0, 0);
}

void ProgramPagePanel::SetBackColor(Colour c)
{
    ProgramRecord* p = CurrentProgram();
    if (!p)
        return;
    m_controls.backColor = c;
    // The record is marked modified only on a real change, but the output is asked to show the
    // background either way.
    if (p->BackColor != c) {
        p->BackColor = c;
        Modified();
    }
    ShowBackground();
}

bool ProgramPagePanel::RefuseLongPath(const QString& path)
{
    // kMaxPath counts UTF-16 units. A longer path is refused in every case, and it is also
    // reported when a message box service is available.
    if (path.size() <= kMaxPath)
        return false;
    if (m_services.messageBox)
        m_services.messageBox(QStringLiteral("\"%1\"\n%2").arg(path, LoadLangText(g_langText, kSection, 1017)),
                              LoadLangText(g_langText, QStringLiteral("DIALOG_VEXALO"), 1021), MB_OK | MB_ICONERROR);
    return true;
}

void ProgramPagePanel::SelectPicture(int index)
{
    ProgramRecord* p = CurrentProgram();
    if (!p)
        return;
    // Index 0 clears the picture, 1 opens the file chooser, and any other index is only stored.
    if (index == 0) {
        m_controls.pictureIndex = 0;
        if (!m_controls.picture.isEmpty()) {
            m_controls.picture.clear();
            p->BackPicture = u"";
            Modified();
            ShowBackground();
        }
    } else if (index == 1) {
        m_controls.pictureIndex = 1;
        const QString path = m_services.openFile
            ? m_services.openFile(
                  QStringLiteral("Picture Files(*.bmp;*.jpg;*.jpeg;*.gif;*.png)|*.bmp;*.jpg;*.jpeg;*.gif;*.png||"))
            : QString();
        // A cancelled choice or a path that is too long leaves the record's picture as it was.
        if (path.isEmpty() || RefuseLongPath(path)) {
            Changed();
            return;
        }
        m_controls.picture = path;
        m_controls.pictureIndex = 2;
        p->BackPicture = path;
        Modified();
        ShowBackground();
    } else {
        m_controls.pictureIndex = index;
    }
    Changed();
}

void ProgramPagePanel::AddMusic()
{
    ProgramRecord* p = CurrentProgram();
    if (!p || !m_services.openFiles)
        return;
    const QStringList paths = m_services.openFiles(QStringLiteral("音乐文件(*.mp3;*.wma;*.wav)|*.mp3;*.wma;*.wav||"));
    if (paths.isEmpty())
        return;
    // Each chosen path is checked on its own, so one long path does not stop the others from being
    // added.
    for (const QString& path : paths) {
        // Paths are kept as given; one too long for the program file's field is refused.
        if (RefuseLongPath(path))
            continue;
        m_controls.musics.append(path);
        p->Musics.push_back(path.toStdU16String());
        Modified();
    }
    // The last row of the list is selected afterwards, or -1 when the list is still empty.
    m_controls.musicSelected = int(m_controls.musics.size()) - 1;
    Changed();
}

void ProgramPagePanel::DeleteMusic()
{
    ProgramRecord* p = CurrentProgram();
    const int s = m_controls.musicSelected;
    // The bounds are checked against the record's list, which has the same rows as the control
    // list.
    if (!p || s < 0 || s >= int(p->Musics.size()))
        return;
    m_controls.musics.removeAt(s);
    p->Musics.erase(p->Musics.begin() + s);
    m_controls.musicSelected = -1;
    Modified();
    Changed();
}

void ProgramPagePanel::MoveMusicUp()
{
    ProgramRecord* p = CurrentProgram();
    const int s = m_controls.musicSelected;
    // The first row cannot move up, so an s of 0 returns.
    if (!p || s <= 0 || s >= int(p->Musics.size()))
        return;
    std::swap(p->Musics[size_t(s)], p->Musics[size_t(s - 1)]);
    m_controls.musics.swapItemsAt(s, s - 1);
    m_controls.musicSelected = s - 1;
    Modified();
    Changed();
}

void ProgramPagePanel::MoveMusicDown()
{
    ProgramRecord* p = CurrentProgram();
    const int s = m_controls.musicSelected;
    // With three entries, only rows 0 and 1 can move down.
    if (!p || s < 0 || s >= int(p->Musics.size()) - 1)
        return;
    std::swap(p->Musics[size_t(s)], p->Musics[size_t(s + 1)]);
    m_controls.musics.swapItemsAt(s, s + 1);
    m_controls.musicSelected = s + 1;
    Modified();
    Changed();
}

void ProgramPagePanel::ClearMusic()
{
    ProgramRecord* p = CurrentProgram();
    if (!p)
        return;
    // Only a list that was not already empty marks the program modified.
    if (!p->Musics.empty())
        Modified();
    p->Musics.clear();
    m_controls.musics.clear();
    m_controls.musicSelected = -1;
    Changed();
}

void ProgramPagePanel::SetStopType(int type)
{
    ProgramRecord* p = CurrentProgram();
    if (!p)
        return;
    m_controls.stopType = type;
    m_controls.playTimeEnabled = type != 0;
    // Stop type 1 sets the play time to the shown real time, RealTime / 10, in both the control
    // and the record.
    if (type == 1) {
        m_controls.playTime = QString::number(p->RealTime / 10);
        p->PlayTime = p->RealTime / 10;
    }
    p->StopType = type;
    Modified();
    Changed();
}

void ProgramPagePanel::SetPlayTimeText(const QString& text)
{
    ProgramRecord* p = CurrentProgram();
    m_controls.playTime = text;
    bool ok = false;
    // The text is kept in the control as typed. The record takes it only when the trimmed text is
    // an unsigned number up to INT32_MAX, so " 42 " sets 42, while "-1" or "abc" leaves PlayTime
    // as it was.
    const uint value = text.trimmed().toUInt(&ok);
    if (!p || !ok || value > uint(INT32_MAX))
        return;
    if (p->PlayTime != int32_t(value)) {
        p->PlayTime = int32_t(value);
        Modified();
    }
}

} // namespace vx

#include "program/MirrorAreaPanel.h"

#include "hardware/MainWindowMessages.h"
#include "program/PanelMessages.h"
#include "platform/win/MessageWindow.h"
#include "program/EditGlobals.h"

namespace vx {

LRESULT MirrorAreaPanel::HandleMessage(UINT message, WPARAM, LPARAM)
{
    if (message == WM_REFRESH_PANEL)
        OnRefreshPanel();
    return 0;
}

MirrorRecord* MirrorAreaPanel::Record() const
{
    AreaRecord* a = CurrentArea();
    return a ? a->Mirror() : nullptr;
}

void MirrorAreaPanel::ShowGroup(int type)
{
    if (type >= 0 && type <= 2)
        controls_.group = type;
}

void MirrorAreaPanel::ShowRect()
{
    const MirrorRecord* r = Record();
    controls_.x = QString::number(r->Left);
    controls_.y = QString::number(r->Top);
    controls_.width = QString::number(r->Right - r->Left);
    controls_.height = QString::number(r->Bottom - r->Top);
}

void MirrorAreaPanel::OnRefreshPanel()
{
    MirrorRecord* r = Record();
    if (!r)
        return;
    controls_.windowText = r->WindowText.q();
    ShowRect();
    sources_.clear();
    if (g_mainWnd)
        if (auto* list =
                reinterpret_cast<std::vector<AreaRecord*>*>(SendMessage(g_mainWnd, WM_GET_MIRROR_SOURCES, 0, 0)))
            sources_ = *list;
    controls_.sources.clear();
    controls_.sourceSelected = -1;
    for (size_t i = 0; i < sources_.size(); ++i) {
        controls_.sources.append(sources_[i]->Name.q());
        if (controls_.sourceSelected < 0 && sources_[i]->ID == r->MirrorAreaNo)
            controls_.sourceSelected = int(i);
    }
    ShowGroup(r->MirrorType);
    Changed();
}

void MirrorAreaPanel::SetMirrorType(int index)
{
    MirrorRecord* r = Record();
    if (!r)
        return;
    r->MirrorType = index;
    ShowGroup(index);
    SendOutput(OUTPUT_PLAY_AREA, kNoItemChosen);
    Modified();
    Changed();
}

void MirrorAreaPanel::SelectSource(int index)
{
    MirrorRecord* r = Record();
    if (!r || index < 0 || size_t(index) >= sources_.size())
        return;
    controls_.sourceSelected = index;
    r->MirrorAreaNo = sources_[size_t(index)]->ID;
    SendOutput(OUTPUT_PLAY_AREA, kNoItemChosen);
    Modified();
}

void MirrorAreaPanel::PickWindow()
{
    if (!Record() || !services_.pickWindow)
        return;
    uint32_t window = 0;
    QString title;
    if (services_.pickWindow(window, title) != IDOK)
        return;
    MirrorRecord* r = Record();
    if (!r)
        return;
    // The id only serves this run; the player finds the window again by its title.
    r->hWnd = int32_t(window);
    r->WindowText = title.left(255);
    controls_.windowText = r->WindowText.q();
    Modified();
    Changed();
}

void MirrorAreaPanel::PickRectangle()
{
    if (!Record() || !services_.pickRectangle)
        return;
    int left = -1, top = -1, right = -1, bottom = -1;
    if (services_.pickRectangle(left, top, right, bottom) != IDOK || left < 0)
        return;
    MirrorRecord* r = Record();
    if (!r)
        return;
    r->Left = left;
    r->Top = top;
    r->Right = right;
    r->Bottom = bottom;
    ShowRect();
    Modified();
    Changed();
}

void MirrorAreaPanel::SetXText(const QString& text)
{
    MirrorRecord* r = Record();
    if (!r)
        return;
    controls_.x = text;
    r->Left = text.toInt();
    r->Right = r->Left + controls_.width.toInt();
    Modified();
}

void MirrorAreaPanel::SetYText(const QString& text)
{
    MirrorRecord* r = Record();
    if (!r)
        return;
    controls_.y = text;
    r->Top = text.toInt();
    r->Bottom = r->Top + controls_.height.toInt();
    Modified();
}

void MirrorAreaPanel::SetWidthText(const QString& text)
{
    MirrorRecord* r = Record();
    if (!r)
        return;
    controls_.width = text;
    r->Right = controls_.x.toInt() + text.toInt();
    Modified();
}

void MirrorAreaPanel::SetHeightText(const QString& text)
{
    MirrorRecord* r = Record();
    if (!r)
        return;
    controls_.height = text;
    r->Bottom = controls_.y.toInt() + text.toInt();
    Modified();
}

} // namespace vx

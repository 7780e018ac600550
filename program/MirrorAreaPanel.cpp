/*
 * Keeps the mirror panel's controls in step with the MirrorRecord of the selected area and writes
 * edits back to it. On WM_REFRESH_PANEL, OnRefreshPanel loads the record into m_controls and
 * fetches the source areas from the main window. The setters and pickers change the record, clear
 * the saved flag through Modified, and some tell the view through Changed or switch the output
 * window to play the area. Each entry point looks the record up again through Record, so when no
 * area is selected it does nothing.
 */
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
    // A type outside 0 to 2 leaves the shown group as it was.
    if (type >= 0 && type <= 2)
        m_controls.group = type;
}

void MirrorAreaPanel::ShowRect()
{
    // The caller must already have checked Record for null. Width and height are the differences
    // of the edges, so Left 10 and Right 110 show x 10 and width 100.
    const MirrorRecord* r = Record();
    m_controls.x = QString::number(r->Left);
    m_controls.y = QString::number(r->Top);
    m_controls.width = QString::number(r->Right - r->Left);
    m_controls.height = QString::number(r->Bottom - r->Top);
}

void MirrorAreaPanel::OnRefreshPanel()
{
    MirrorRecord* r = Record();
    if (!r)
        return;
    m_controls.windowText = r->WindowText.q();
    ShowRect();
    // The sources are fetched again on each refresh. The main window's answer is a pointer to its
    // list, which is copied here. A zero answer, or no main window, leaves the list empty.
    m_sources.clear();
    if (g_mainWnd)
        if (auto* list =
                reinterpret_cast<std::vector<AreaRecord*>*>(SendMessage(g_mainWnd, WM_GET_MIRROR_SOURCES, 0, 0)))
            m_sources = *list;
    m_controls.sources.clear();
    m_controls.sourceSelected = -1;
    for (size_t i = 0; i < m_sources.size(); ++i) {
        m_controls.sources.append(m_sources[i]->Name.q());
        // The first area whose ID equals MirrorAreaNo is selected. If no area matches, the
        // selection stays -1.
        if (m_controls.sourceSelected < 0 && m_sources[i]->ID == r->MirrorAreaNo)
            m_controls.sourceSelected = int(i);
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
    // The output window switches to playing the area with no item chosen, so the new type shows at
    // once.
    SendOutput(OUTPUT_PLAY_AREA, kNoItemChosen);
    Modified();
    Changed();
}

void MirrorAreaPanel::SelectSource(int index)
{
    MirrorRecord* r = Record();
    // An index outside the list fetched by the last refresh is ignored.
    if (!r || index < 0 || size_t(index) >= m_sources.size())
        return;
    m_controls.sourceSelected = index;
    r->MirrorAreaNo = m_sources[size_t(index)]->ID;
    SendOutput(OUTPUT_PLAY_AREA, kNoItemChosen);
    Modified();
}

void MirrorAreaPanel::PickWindow()
{
    if (!Record() || !m_services.pickWindow)
        return;
    uint32_t window = 0;
    QString title;
    if (m_services.pickWindow(window, title) != IDOK)
        return;
    // The record is fetched again after the dialog returns, so a selection that is no longer an
    // area makes the pick do nothing.
    MirrorRecord* r = Record();
    if (!r)
        return;
    // The id only serves this run; the player finds the window again by its title.
    r->hWnd = int32_t(window);
    // At most 255 characters are taken; the field's own assignment may cut the title further.
    r->WindowText = title.left(255);
    m_controls.windowText = r->WindowText.q();
    Modified();
    Changed();
}

void MirrorAreaPanel::PickRectangle()
{
    if (!Record() || !m_services.pickRectangle)
        return;
    int left = -1, top = -1, right = -1, bottom = -1;
    // The edges start at -1, so a negative left edge after OK counts as no rectangle and nothing
    // changes.
    if (m_services.pickRectangle(left, top, right, bottom) != IDOK || left < 0)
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
    m_controls.x = text;
    // toInt gives 0 for text that is not a number. Right follows from the shown width, so x 20
    // with width 100 makes Right 120 and the width is kept.
    r->Left = text.toInt();
    r->Right = r->Left + m_controls.width.toInt();
    Modified();
}

void MirrorAreaPanel::SetYText(const QString& text)
{
    MirrorRecord* r = Record();
    if (!r)
        return;
    m_controls.y = text;
    r->Top = text.toInt();
    r->Bottom = r->Top + m_controls.height.toInt();
    Modified();
}

void MirrorAreaPanel::SetWidthText(const QString& text)
{
    MirrorRecord* r = Record();
    if (!r)
        return;
    m_controls.width = text;
    // Only the right edge moves, and it is computed from the shown x, not from the record.
    r->Right = m_controls.x.toInt() + text.toInt();
    Modified();
}

void MirrorAreaPanel::SetHeightText(const QString& text)
{
    MirrorRecord* r = Record();
    if (!r)
        return;
    m_controls.height = text;
    r->Bottom = m_controls.y.toInt() + text.toInt();
    Modified();
}

} // namespace vx

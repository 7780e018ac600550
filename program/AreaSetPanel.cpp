/*
 * Holds the settings panel of the current area. m_controls mirrors the fields of its AreaRecord.
 * OnRefreshPanel fills the controls from the record; a full refresh also sets the look fields and
 * which controls are enabled or shown. Each setter writes both the control value and the record,
 * then calls Modified, often Changed, and LookChanged or GeometryChanged. Those two, by area type,
 * ask the file-area window to render again or the output window to play the area again. Position
 * and size edits are kept inside the screen less the border thickness. Every setter but Align
 * returns at once when there is no current area.
 */
#include "program/AreaSetPanel.h"

#include "hardware/OutputWindowMessages.h"
#include "hardware/MainWindowMessages.h"
#include "program/PanelMessages.h"
#include "platform/sys/AppDir.h"
#include "platform/win/MessageWindow.h"
#include "program/EditGlobals.h"

#include <algorithm>

namespace vx {

namespace {

// Thickness per border style 0 to 12; for example style 6 gives 4.
const int kThickness[13] = {0, 0, 0, 0, 1, 1, 4, 4, 4, 1, 2, 2, 4};

bool BorderColourShown(int style)
{
    // The colour control is hidden for style 0 and styles 9 to 12; every other value, even outside
    // 0 to 12, shows it.
    return !(style == 0 || (style >= 9 && style <= 12));
}

} // namespace

int BorderThickness(int style)
{
    // Styles outside 0 to 12 give -1, and SetBorderStyle then keeps the area's current thickness.
    return style >= 0 && style <= 12 ? kThickness[style] : -1;
}

QString ParticlePicturePath(int index)
{
    // For example index 3 names data\src\par\3.bmp, resolved by ResolveProgramPath.
    return ResolveProgramPath(QStringLiteral("data\\src\\par\\%1.bmp").arg(index));
}

LRESULT AreaSetPanel::HandleMessage(UINT message, WPARAM wParam, LPARAM)
{
    // A wParam of 1 asks for the full refresh; timer messages count only for kResizeTimer, and
    // every message returns 0.
    if (message == WM_REFRESH_PANEL)
        OnRefreshPanel(wParam == 1);
    else if (message == WM_TIMER && wParam == kResizeTimer)
        OnResizeTimer();
    return 0;
}

void AreaSetPanel::ApplyBackModeVisibility(int mode)
{
    // Mode 0 shows only the transparent box, 1 to 6 show both colours, and modes outside 0 to 6
    // show none of them.
    m_controls.backColourShown = mode >= 0 && mode <= 6;
    m_controls.backColour2Shown = mode >= 1 && mode <= 6;
    m_controls.transparentShown = mode == 0;
}

void AreaSetPanel::OnRefreshPanel(bool full)
{
    AreaRecord* a = CurrentArea();
    if (!a)
        return;
    AreaSetControls& c = m_controls;
    // 0 means no edit is marked; the move and size handlers set it to the id of a field they
    // corrected.
    c.selectedEdit = 0;
    c.x = QString::number(a->Left);
    c.y = QString::number(a->Top);
    c.width = QString::number(a->Right - a->Left);
    c.height = QString::number(a->Bottom - a->Top);
    if (full) {
        const bool mirror = a->Type == AREA_MIRROR;
        c.alphaEnabled = c.backModeEnabled = c.backColourEnabled = c.transparentEnabled = !mirror;
        if (a->Type == AREA_GRID)
            c.backColourEnabled = c.transparentEnabled = false;
        // Back mode is then enabled by type alone: only single-line text, multi-line text and grid
        // areas have it.
        c.backModeEnabled = a->Type == AREA_SINGLE_LINE_TEXT || a->Type == AREA_MULTI_TEXT || a->Type == AREA_GRID;
        c.name = a->Name.q();
        c.borderStyle = a->BorderWidth;
        c.borderColor = a->BorderColor;
        c.backColor = a->BackColor;
        c.backColor2 = a->BackColor2;
        c.transparent = a->IsTransparent;
        c.alpha = a->AlphaValue;
        c.backMode = a->BackMode;
        ApplyBackModeVisibility(a->BackMode);
        c.borderColourShown = BorderColourShown(a->BorderWidth);
    }
    // The particle fields are refreshed on both full and partial refreshes.
    c.particleValue = a->ParticleValue;
    c.particlePicIndex = a->ParticlePicIndex;
    c.particleColor = a->ParticleColor;
    Changed();
}

void AreaSetPanel::LookChanged()
{
    const AreaRecord* a = CurrentArea();
    if (!a)
        return;
    switch (a->Type) {
    case AREA_SINGLE_LINE_TEXT:
    case AREA_MULTI_TEXT:
    case AREA_FILE:
    case AREA_GRID:
        // Text, file and grid areas are rendered again by the file-area window, when one exists;
        // clock areas are played again on the output; other types need nothing.
        if (g_fileAreaWnd)
            SendMessage(g_fileAreaWnd, WM_RENDER_ITEM, 0, 0);
        break;
    case AREA_CLOCK:
        SendOutput(OUTPUT_PLAY_AREA, kNoItemChosen);
        break;
    default:
        break;
    }
}

void AreaSetPanel::GeometryChanged()
{
    const AreaRecord* a = CurrentArea();
    if (!a)
        return;
    if (a->Type == AREA_MIRROR)
        SendOutput(OUTPUT_PLAY_AREA, kNoItemChosen);
    else
        LookChanged();
}

void AreaSetPanel::SetName(const QString& name)
{
    AreaRecord* a = CurrentArea();
    if (!a)
        return;
    // The name is cut to 58 characters before it goes into the record.
    m_controls.name = name.left(58);
    a->Name = m_controls.name;
    if (g_mainWnd)
        SendMessage(g_mainWnd, WM_NODE_RENAMED, 0, 0);
    Modified();
}

void AreaSetPanel::MoveEdge(bool horizontal, const QString& text)
{
    AreaRecord* a = CurrentArea();
    if (!a || !a->Screen)
        return;
    QString& edit = horizontal ? m_controls.x : m_controls.y;
    const QString& sizeText = horizontal ? m_controls.width : m_controls.height;
    edit = text;
    m_controls.selectedEdit = 0;
    if (edit.isEmpty())
        edit = QStringLiteral("0");
    // toLongLong yields 0 for text that is no number. The unsigned compare also catches a negative
    // far edge. Example: screen 128, border 4, width 64, x 70: 70 + 64 + 4 = 138 > 128, so x
    // becomes 60. With x 2 instead, x is raised to the border, 4.
    long long x = edit.toLongLong();
    const long long w = sizeText.toLongLong();
    const long long t = a->WaterBorderWidth;
    const long long s = horizontal ? a->Screen->Width : a->Screen->Height;
    bool corrected = false;
    if (uint32_t(x + w + t) > uint32_t(s)) {
        x = std::max(0LL, s - t - w);
        corrected = true;
    } else if (x < t) {
        x = t;
        corrected = true;
    }
    if (corrected) {
        edit = QString::number(x);
        // Marks the corrected field: 1005 for x, 1006 for y.
        m_controls.selectedEdit = horizontal ? 1005 : 1006;
    }
    // The far edge is set from the width text, so moving never changes the size.
    if (horizontal) {
        a->Left = int32_t(x);
        a->Right = int32_t(x + w);
    } else {
        a->Top = int32_t(x);
        a->Bottom = int32_t(x + w);
    }
    Modified();
    Changed();
}

void AreaSetPanel::SizeEdge(bool horizontal, const QString& text)
{
    AreaRecord* a = CurrentArea();
    if (!a || !a->Screen)
        return;
    QString& edit = horizontal ? m_controls.width : m_controls.height;
    edit = text;
    m_controls.selectedEdit = 0;
    const int id = horizontal ? 1007 : 1008;
    long long w = edit.toLongLong();
    // Zero, negative and non-numeric widths all become 1, and the field is marked.
    if (w <= 0) {
        w = 1;
        edit = QStringLiteral("1");
        m_controls.selectedEdit = id;
    }
    const long long origin = horizontal ? a->Left : a->Top;
    const long long t = a->WaterBorderWidth;
    const long long s = horizontal ? a->Screen->Width : a->Screen->Height;
    // Example: screen 128, left 100, border 4, width 50: 154 > 128, so the width becomes 24 and
    // the right edge 124. If nothing fits, the width is still at least 1.
    if (uint32_t(origin + t + w) > uint32_t(s)) {
        w = s - origin - t;
        if (w <= 0)
            w = 1;
        edit = QString::number(w);
        m_controls.selectedEdit = id;
    }
    if (horizontal)
        a->Right = int32_t(origin + w);
    else
        a->Bottom = int32_t(origin + w);
    if (m_self) {
        // The timer is restarted on each size edit, so the redraw comes only after 2000 ms without
        // another one; the record and controls change at once.
        KillTimer(m_self, kResizeTimer);
        SetTimer(m_self, kResizeTimer, 2000);
    }
    Modified();
    Changed();
}

void AreaSetPanel::SetXText(const QString& text)
{
    MoveEdge(true, text);
}
void AreaSetPanel::SetYText(const QString& text)
{
    MoveEdge(false, text);
}
void AreaSetPanel::SetWidthText(const QString& text)
{
    SizeEdge(true, text);
}
void AreaSetPanel::SetHeightText(const QString& text)
{
    SizeEdge(false, text);
}

void AreaSetPanel::OnResizeTimer()
{
    // Killing the timer here makes it fire once for each series of size edits.
    if (m_self)
        KillTimer(m_self, kResizeTimer);
    GeometryChanged();
}

void AreaSetPanel::SetBorderStyle(int style)
{
    AreaRecord* a = CurrentArea();
    if (!a || !a->Screen || style == a->BorderWidth)
        return;
    m_controls.borderStyle = style;
    a->BorderWidth = style;
    m_controls.borderColourShown = BorderColourShown(style);
    // Only styles 0 to 12 change the thickness; the edges are then clamped to it.
    if (BorderThickness(style) >= 0)
        a->WaterBorderWidth = BorderThickness(style);
    const int t = a->WaterBorderWidth;
    const int sw = a->Screen->Width, sh = a->Screen->Height;
    // Edges move inward to at least the border. Example: screen 128, border 4, right edge 126
    // becomes 124.
    a->Left = std::max(a->Left, t);
    a->Top = std::max(a->Top, t);
    if (uint32_t(a->Right) > uint32_t(sw - t))
        a->Right = sw - t;
    if (uint32_t(a->Bottom) > uint32_t(sh - t))
        a->Bottom = sh - t;
    // Keep at least one pixel between the margins: pull the near edge back inside them.
    if (a->Right - a->Left < 1) {
        // Example: screen 128, border 4, left 126, right 124: the left edge becomes min(126, 123)
        // = 123 and the right edge 124.
        a->Left = std::max(0, std::min(a->Left, sw - t - 1));
        a->Right = a->Left + 1;
    }
    if (a->Bottom - a->Top < 1) {
        a->Top = std::max(0, std::min(a->Top, sh - t - 1));
        a->Bottom = a->Top + 1;
    }
    // A partial refresh shows the clamped position and size without resetting the look controls.
    OnRefreshPanel(false);
    GeometryChanged();
    Modified();
}

void AreaSetPanel::SetBackMode(int mode)
{
    AreaRecord* a = CurrentArea();
    if (!a)
        return;
    // Unlike the colour setters, this always notifies, even when the mode has not changed.
    m_controls.backMode = mode;
    ApplyBackModeVisibility(mode);
    a->BackMode = mode;
    LookChanged();
    Modified();
    Changed();
}

void AreaSetPanel::SetBorderColor(Colour c)
{
    AreaRecord* a = CurrentArea();
    if (!a || a->BorderColor == c)
        return;
    m_controls.borderColor = c;
    a->BorderColor = c;
    LookChanged();
    Modified();
}

void AreaSetPanel::SetBackColor(Colour c)
{
    AreaRecord* a = CurrentArea();
    if (!a || a->BackColor == c)
        return;
    m_controls.backColor = c;
    a->BackColor = c;
    LookChanged();
    Modified();
}

void AreaSetPanel::SetBackColor2(Colour c)
{
    AreaRecord* a = CurrentArea();
    if (!a || a->BackColor2 == c)
        return;
    m_controls.backColor2 = c;
    a->BackColor2 = c;
    LookChanged();
    Modified();
}

void AreaSetPanel::SetParticleColor(Colour c)
{
    AreaRecord* a = CurrentArea();
    if (!a)
        return;
    // The particle setters notify even when the value is unchanged.
    m_controls.particleColor = c;
    a->ParticleColor = c;
    LookChanged();
    Modified();
}

void AreaSetPanel::SetParticleValue(int index)
{
    AreaRecord* a = CurrentArea();
    if (!a)
        return;
    m_controls.particleValue = index;
    a->ParticleValue = index;
    LookChanged();
    Modified();
}

void AreaSetPanel::SetParticlePicIndex(int index)
{
    AreaRecord* a = CurrentArea();
    if (!a)
        return;
    m_controls.particlePicIndex = index;
    a->ParticlePicIndex = index;
    LookChanged();
    Modified();
}

void AreaSetPanel::SetTransparent(bool on)
{
    AreaRecord* a = CurrentArea();
    if (!a)
        return;
    // Only the record and the control change here; no redraw is asked for.
    m_controls.transparent = on;
    a->IsTransparent = on;
    Modified();
}

void AreaSetPanel::SetAlphaText(const QString& text)
{
    AreaRecord* a = CurrentArea();
    if (!a)
        return;
    // Non-numeric text gives 0; Modified runs only on a real change, but Changed always does, so
    // the shown text takes the clamped value.
    const int value = std::clamp(text.toInt(), 0, 100);
    m_controls.alpha = value;
    if (a->AlphaValue != value) {
        a->AlphaValue = value;
        Modified();
    }
    Changed();
}

void AreaSetPanel::StepAlpha(int delta)
{
    // The step is subtracted: alpha 50 with delta 5 becomes 45, and the result stays within 0 to
    // 100.
    const int value = std::clamp(m_controls.alpha - delta, 0, 100);
    SetAlphaText(QString::number(value));
}

void AreaSetPanel::Align(int code)
{
    const AreaRecord* a = CurrentArea();
    // The output window of the area's screen does the alignment. The panel marks the project
    // modified even when there is no such window.
    if (HWND out = OutputOf(a ? a->Screen : nullptr))
        SendMessage(out, WM_ALIGN_AREA, WPARAM(code), 0);
    Modified();
}

} // namespace vx

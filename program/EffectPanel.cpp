/*
 * Edits the entry, stay and exit effect fields of the item at m_position in the current area's
 * list, plus the scrolling fields when that item is a single-line text item, keeping m_controls in
 * step. OnRefreshPanel takes a new position and refills the controls; a negative position hides
 * the panel. CurrentFields gives pointers into whichever item list the area's Content variant
 * holds, provided its items have InStyle; CurrentLine gives single-line items. Each stored edit
 * calls Modified and then asks the file-area window to render again with WM_RENDER_ITEM or
 * WM_RENDER_TEXT_ITEM.
 */
#include "program/EffectPanel.h"

#include "program/PanelMessages.h"
#include "platform/sys/MediaKind.h"
#include "platform/win/MessageWindow.h"
#include "program/EditGlobals.h"

#include <algorithm>
#include <optional>

namespace vx {

namespace {

// Trims the text, then accepts only an unsigned number no larger than INT32_MAX; e.g. " 42 " gives
// 42, while "3000000000" and "x" give nullopt.
std::optional<int32_t> ParseUnsigned(const QString& text)
{
    bool ok = false;
    const uint value = text.trimmed().toUInt(&ok);
    if (!ok || value > uint(INT32_MAX))
        return std::nullopt;
    return int32_t(value);
}

} // namespace

// Half a pixel is index 9; any other step is 9 - step, truncated and clamped: 3 gives 6, 2.5 gives
// int(6.5)=6, 12 gives -3, which is clamped to 0.
int SpeedIndexOf(float stepPixel)
{
    if (stepPixel == 0.5f)
        return 9;
    return std::clamp(int(9.0f - stepPixel), 0, 9);
}

float StepPixelOf(int index)
{
    // The inverse mapping for indices 0-9, e.g. index 6 gives 3 pixels.
    return index == 9 ? 0.5f : float(9 - index);
}

LRESULT EffectPanel::HandleMessage(UINT message, WPARAM wParam, LPARAM)
{
    if (message == WM_REFRESH_PANEL)
        OnRefreshPanel(int(intptr_t(wParam)));
    return 0;
}

bool EffectPanel::CurrentFields(Fields& f) const
{
    AreaRecord* a = CurrentArea();
    // False for no area, a negative position, a position past the end of the list, or a content
    // type whose items lack InStyle.
    if (!a || m_position < 0)
        return false;
    bool found = false;
    std::visit(
        [&](auto& c) {
            // Evaluated at compile time for each variant alternative; alternatives without InStyle
            // leave found false.
            if constexpr (requires { c[0].InStyle; }) {
                if (size_t(m_position) < c.size()) {
                    auto& it = c[size_t(m_position)];
                    f = Fields{&it.InStyle,   &it.DelayStyle, &it.OutStyle, &it.InTime,
                               &it.DelayTime, &it.OutTime,    it.FileType};
                    found = true;
                }
            }
        },
        a->Content);
    return found;
}

SingleLineTextItem* EffectPanel::CurrentLine() const
{
    AreaRecord* a = CurrentArea();
    auto* items = a ? a->SingleLineItems() : nullptr;
    // Null also when the area holds no single-line items.
    if (!items || m_position < 0 || size_t(m_position) >= items->size())
        return nullptr;
    return &(*items)[size_t(m_position)];
}

void EffectPanel::Render()
{
    if (g_fileAreaWnd)
        SendMessage(g_fileAreaWnd, WM_RENDER_ITEM, 0, 0);
}

void EffectPanel::RenderText()
{
    if (g_fileAreaWnd)
        SendMessage(g_fileAreaWnd, WM_RENDER_TEXT_ITEM, 0, 0);
}

void EffectPanel::ShowMoveState(int isLeftMove)
{
    // 1 checks left, 2 checks right; any nonzero value shows the scrolling rows instead of the
    // effect rows.
    m_controls.moveLeft = isLeftMove == 1;
    m_controls.moveRight = isLeftMove == 2;
    m_controls.effectRowsShown = isLeftMove == 0;
    m_controls.scrollingShown = isLeftMove != 0;
}

void EffectPanel::ApplyRadio(int index, bool store)
{
    // Stop type 0 enables the move time and 1 enables the play count; with store false (as in a
    // refresh) only the controls change.
    m_controls.stopType = index;
    m_controls.moveTimeEnabled = index == 0;
    m_controls.playCountEnabled = index == 1;
    SingleLineTextItem* it = CurrentLine();
    // Writes and renders only when the stored type differs.
    if (!store || !it || it->StopType == index)
        return;
    it->StopType = index;
    Modified();
    RenderText();
}

void EffectPanel::OnRefreshPanel(int position)
{
    m_position = position;
    EffectControls& c = m_controls;
    // A negative position restores the default layout and hides the panel.
    if (position < 0) {
        c.visible = false;
        c.moveBoxesShown = false;
        c.effectRowsShown = true;
        c.scrollingShown = false;
        c.delayTimeEnabled = true;
        Changed();
        return;
    }
    c.visible = true;
    Fields f{};
    AreaRecord* a = CurrentArea();
    // The panel is shown, but the previous control values stay when there is no item.
    if (!a || !CurrentFields(f)) {
        Changed();
        return;
    }
    c.inStyle = *f.inStyle;
    c.delayStyle = *f.delayStyle;
    c.outStyle = *f.outStyle;
    c.inTime = QString::number(*f.inTime);
    c.delayTime = QString::number(*f.delayTime);
    c.outTime = QString::number(*f.outTime);
    // The time edits are enabled only while an effect style (nonzero) is chosen.
    c.inTimeEnabled = *f.inStyle != 0;
    c.outTimeEnabled = *f.outStyle != 0;
    c.moveBoxesShown = false;
    c.effectRowsShown = true;
    c.scrollingShown = false;
    if (a->Type == AREA_SINGLE_LINE_TEXT) {
        const SingleLineTextItem* it = CurrentLine();
        c.speedIndex = SpeedIndexOf(it->StepPixel);
        c.isContinue = it->IsContinue;
        c.moveTime = QString::number(it->LeftMoveTime);
        c.playCount = QString::number(it->PlayCount);
        ApplyRadio(it->StopType, false);
        c.moveBoxesShown = true;
        // An IsLeftMove other than 1 or 2 is shown as no scrolling.
        ShowMoveState(it->IsLeftMove == 1 || it->IsLeftMove == 2 ? it->IsLeftMove : 0);
    } else if (a->Type == AREA_FILE) {
        // A video's stay time is disabled because SetInTimeText derives it.
        c.delayTimeEnabled = f.fileType != MEDIA_VIDEO;
    }
    Changed();
}

void EffectPanel::SetInStyle(int index)
{
    Fields f{};
    if (m_position < 0 || !CurrentFields(f))
        return;
    const int previous = *f.inStyle;
    // Turning the effect off zeroes the entry time, and turning it on from none sets it to 5, both
    // before the new style is stored.
    if (previous > 0 && index == 0) {
        m_controls.inTimeEnabled = false;
        SetInTimeText(QStringLiteral("0"));
    } else if (previous == 0 && index > 0) {
        m_controls.inTimeEnabled = true;
        SetInTimeText(QStringLiteral("5"));
    }
    CurrentFields(f);
    *f.inStyle = index;
    m_controls.inStyle = index;
    Modified();
    Render();
    Changed();
}

void EffectPanel::SetOutStyle(int index)
{
    Fields f{};
    if (m_position < 0 || !CurrentFields(f))
        return;
    const int previous = *f.outStyle;
    if (previous > 0 && index == 0) {
        m_controls.outTimeEnabled = false;
        SetOutTimeText(QStringLiteral("0"));
    } else if (previous == 0 && index > 0) {
        m_controls.outTimeEnabled = true;
        SetOutTimeText(QStringLiteral("5"));
    }
    CurrentFields(f);
    *f.outStyle = index;
    m_controls.outStyle = index;
    Modified();
    Render();
    Changed();
}

void EffectPanel::SetInTimeText(const QString& text)
{
    Fields f{};
    if (m_position < 0 || !CurrentFields(f))
        return;
    m_controls.inTime = text;
    const auto value = ParseUnsigned(text);
    if (!value)
        return;
    int32_t v = *value;
    const AreaRecord* a = CurrentArea();
    // Example: in 3 and stay 7 give a sum of 10; a new entry of 4 gives stay 7+3-4=6, while 12 is
    // capped to 10 and leaves stay 0.
    if (a->Type == AREA_FILE && f.fileType == MEDIA_VIDEO) {
        // A video's entry and stay add up to its length: the stay time gives what entry takes.
        const int64_t sum = int64_t(*f.inTime) + *f.delayTime;
        if (v > sum) {
            v = int32_t(sum);
            m_controls.inTime = QString::number(v);
        }
        *f.delayTime = int32_t(std::max<int64_t>(0, int64_t(*f.delayTime) + *f.inTime - v));
        m_controls.delayTime = QString::number(*f.delayTime);
    }
    *f.inTime = v;
    Modified();
    Render();
    Changed();
}

void EffectPanel::SetDelayTimeText(const QString& text)
{
    Fields f{};
    if (m_position < 0 || !CurrentFields(f))
        return;
    // The typed text is kept in the control even when it is refused; this edit does not call
    // Changed.
    m_controls.delayTime = text;
    if (const auto value = ParseUnsigned(text)) {
        *f.delayTime = *value;
        Modified();
        Render();
    }
}

void EffectPanel::SetOutTimeText(const QString& text)
{
    Fields f{};
    if (m_position < 0 || !CurrentFields(f))
        return;
    m_controls.outTime = text;
    if (const auto value = ParseUnsigned(text)) {
        *f.outTime = *value;
        Modified();
        Render();
    }
}

void EffectPanel::ClickMoveLeft(bool checked)
{
    SingleLineTextItem* it = CurrentLine();
    if (!it)
        return;
    // Checking sets 1 and unchecking sets 0, so checking left replaces a right move (2).
    it->IsLeftMove = checked ? 1 : 0;
    ShowMoveState(it->IsLeftMove);
    Modified();
    RenderText();
    Changed();
}

void EffectPanel::ClickMoveRight(bool checked)
{
    SingleLineTextItem* it = CurrentLine();
    if (!it)
        return;
    it->IsLeftMove = checked ? 2 : 0;
    ShowMoveState(it->IsLeftMove);
    Modified();
    RenderText();
    Changed();
}

void EffectPanel::SetStopType(int index)
{
    ApplyRadio(index, true);
    Changed();
}

void EffectPanel::SetSpeedIndex(int index)
{
    SingleLineTextItem* it = CurrentLine();
    if (!it)
        return;
    m_controls.speedIndex = index;
    // E.g. index 9 stores 0.5 pixels.
    it->StepPixel = StepPixelOf(index);
    Modified();
    RenderText();
}

void EffectPanel::SetContinue(bool on)
{
    SingleLineTextItem* it = CurrentLine();
    if (!it)
        return;
    m_controls.isContinue = on;
    it->IsContinue = on;
    Modified();
    RenderText();
}

void EffectPanel::SetMoveTimeText(const QString& text)
{
    SingleLineTextItem* it = CurrentLine();
    // The control text follows the edit even when there is no current line.
    m_controls.moveTime = text;
    const auto value = ParseUnsigned(text);
    if (!it || !value)
        return;
    it->LeftMoveTime = *value;
    Modified();
    RenderText();
}

void EffectPanel::SetPlayCountText(const QString& text)
{
    SingleLineTextItem* it = CurrentLine();
    m_controls.playCount = text;
    const auto value = ParseUnsigned(text);
    if (!it || !value)
        return;
    it->PlayCount = *value;
    Modified();
    RenderText();
}

} // namespace vx

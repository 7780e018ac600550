// The effect panel's logic: entry, stay and exit of the current item of a list area, and the
// continuous scrolling of single-line text items. The item-list panel tells it which item is
// current; every edit asks the item-list panel to render the item again.
#pragma once

#include "program/PanelBase.h"

#include <QString>

namespace vx {

// Speed list index <-> StepPixel: index 0-8 is 9 - index pixels, index 9 is half a pixel.
int SpeedIndexOf(float stepPixel);
float StepPixelOf(int index);

struct EffectControls {
    bool visible = false;
    int inStyle = 0, delayStyle = 0, outStyle = 0;
    QString inTime, delayTime, outTime;
    bool inTimeEnabled = true, delayTimeEnabled = true, outTimeEnabled = true;
    bool moveLeft = false, moveRight = false;
    bool moveBoxesShown = false;
    bool effectRowsShown = true;
    bool scrollingShown = false;
    int speedIndex = 0;
    int isContinue = 0;
    int stopType = 0;
    QString moveTime, playCount;
    bool moveTimeEnabled = true, playCountEnabled = false;
};

class EffectPanel : public PanelBase {
public:
    using PanelBase::PanelBase;

    LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam);
    void OnRefreshPanel(int position);

    void SetInStyle(int index);
    void SetOutStyle(int index);
    // The time edits take unsigned integers; other text is refused and the record kept.
    void SetInTimeText(const QString& text);
    void SetDelayTimeText(const QString& text);
    void SetOutTimeText(const QString& text);
    void ClickMoveLeft(bool checked);
    void ClickMoveRight(bool checked);
    void SetStopType(int index);
    void SetSpeedIndex(int index);
    void SetContinue(bool on);
    void SetMoveTimeText(const QString& text);
    void SetPlayCountText(const QString& text);

    int Position() const { return m_position; }
    const EffectControls& Controls() const { return m_controls; }

private:
    // The current item's common effect fields; null when there is none.
    struct Fields {
        int32_t *inStyle, *delayStyle, *outStyle, *inTime, *delayTime, *outTime;
        int32_t fileType;
    };
    bool CurrentFields(Fields& f) const;
    SingleLineTextItem* CurrentLine() const;
    void Render();
    void RenderText();
    void ShowMoveState(int isLeftMove);
    void ApplyRadio(int index, bool store);

    int m_position = -1;
    EffectControls m_controls;
};

} // namespace vx

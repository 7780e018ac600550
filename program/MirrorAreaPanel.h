// The mirror panel's logic: what the mirror area of g_curNode copies (another area of its
// program, a window found by its title, or a rectangle of the desktop).
#pragma once

#include "program/PanelBase.h"

#include <QString>
#include <QStringList>

#include <vector>

namespace vx {

struct MirrorControls {
    int group = 0;       // the control group shown: 0 areas, 1 window, 2 rectangle
    QStringList sources; // names of the areas that can be copied
    int sourceSelected = -1;
    QString windowText;
    QString x, y, width, height;
};

class MirrorAreaPanel : public PanelBase {
public:
    using PanelBase::PanelBase;

    LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam);
    void OnRefreshPanel();

    void SetMirrorType(int index);
    void SelectSource(int index);
    void PickWindow();
    void PickRectangle();
    void SetXText(const QString& text);
    void SetYText(const QString& text);
    void SetWidthText(const QString& text);
    void SetHeightText(const QString& text);

    MirrorRecord* Record() const;
    const MirrorControls& Controls() const { return m_controls; }

private:
    void ShowGroup(int type);
    void ShowRect();

    std::vector<AreaRecord*> m_sources;
    MirrorControls m_controls;
};

} // namespace vx

// The area panel's logic: name, rectangle, border, background, transparency and particle
// border of the area of g_curNode, kept on the screen and inside the border's thickness.
#pragma once

#include "program/PanelBase.h"

#include <QString>

namespace vx {

// Border thickness in pixels of border style 0-12; -1 for another style.
int BorderThickness(int style);

// The particle pictures the panel offers (ParticlePicIndex 0 to 14) and the file of picture i
// in the program folder, data/src/par/<i>.bmp, drawn with cyan (0xFFFF00) as transparent.
inline constexpr int kParticlePictureCount = 15;
inline constexpr Colour kParticlePictureMask = 0xFFFF00;
QString ParticlePicturePath(int index);

struct AreaSetControls {
    QString name;
    QString x, y, width, height;
    int selectedEdit = 0; // the edit whose corrected value is shown selected (1005-1008), or 0
    int borderStyle = 0;
    Colour borderColor = 0, backColor = 0, backColor2 = 0, particleColor = 0;
    int backMode = 0;
    int transparent = 0;
    int alpha = 0;
    int particleValue = 0, particlePicIndex = 0;
    bool borderColourShown = true;
    bool backColourShown = true, backColour2Shown = false, transparentShown = true;
    bool alphaEnabled = true, backModeEnabled = true, backColourEnabled = true, transparentEnabled = true;
};

class AreaSetPanel : public PanelBase {
public:
    using PanelBase::PanelBase;

    LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam);
    void OnRefreshPanel(bool full);

    void SetName(const QString& name);
    void SetXText(const QString& text);
    void SetYText(const QString& text);
    void SetWidthText(const QString& text);
    void SetHeightText(const QString& text);
    void OnResizeTimer();
    void SetBorderStyle(int style);
    void SetBackMode(int mode);
    void SetBorderColor(Colour c);
    void SetBackColor(Colour c);
    void SetBackColor2(Colour c);
    void SetParticleColor(Colour c);
    void SetParticleValue(int index);
    void SetParticlePicIndex(int index);
    void SetTransparent(bool on);
    void SetAlphaText(const QString& text);
    // The up-down control: +1 lowers the value, -1 raises it.
    void StepAlpha(int delta);
    // A layout button: WM_ALIGN_AREA with the code to the output window.
    void Align(int code);

    const AreaSetControls& Controls() const { return m_controls; }

    static constexpr UINT_PTR kResizeTimer = 1;

private:
    void LookChanged();
    void GeometryChanged();
    void ApplyBackModeVisibility(int mode);
    void MoveEdge(bool horizontal, const QString& text);
    void SizeEdge(bool horizontal, const QString& text);

    AreaSetControls m_controls;
};

} // namespace vx

// The grid test: lines in one of four colours over a background from the colour picker, at a
// spacing, moved by one pixel at the speed's period and, when asked, recoloured every two
// seconds. Its logic is vx::GridTest.
#pragma once

#include "hardware/ui/CTestPatternDialog.h"

class CColorPicker;
class QCheckBox;
class QLineEdit;

class CGridTestDialog : public CTestPatternDialog {
    Q_OBJECT
public:
    enum : int {
        IDD = 282,
        IDC_SPACING = 1004,
        IDC_SPEED = 1005,
        IDC_BACKGROUND = 1078,
        IDC_RETURN = 1079,
        IDC_RED = 1198,
        IDC_GREEN = 1199,
        IDC_BLUE = 1200,
        IDC_WHITE = 1201,
        IDC_HORIZONTAL = 1202,
        IDC_VERTICAL = 1203,
        IDC_RISING = 1204,
        IDC_FALLING = 1205,
        IDC_AUTO_COLOUR = 1206,
        IDC_BACKGROUND_LABEL = 1292,
        IDC_SPACING_LABEL = 1293,
        IDC_SPEED_LABEL = 1294,
    };

    // `output`: the output window (g_previewWnd).
    explicit CGridTestDialog(HWND output, QWidget* parent = nullptr);

    const GridTestParams& Params() const { return m_test.Params(); }

private:
    void OnColour(int index);
    void OnTimer(int id) override;
    void ShowColours();
    // Shows the text an edit handler put in place of the user's.
    static void Replace(QLineEdit* edit, const std::optional<QString>& text);

    vx::GridTest m_test{*this};
    QPushButton* m_colours[4] = {};
    QLineEdit* m_spacing = nullptr;
    QLineEdit* m_speed = nullptr;
};
